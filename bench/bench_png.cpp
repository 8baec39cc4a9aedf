#include "BenchMain.h"
#include "BenchPictures.h"

#include "platform/BackgroundPool.h"
#include "platform/images/PngEncoder.h"

#include <QThreadPool>

// PNG encoding of a 1024 × 1024 picture for the file store: our encoder (on 1, 2 and all threads)
// against Qt's default QImage::save. Budget: ≤ 60 ms, ≤ 1.25 × the default size.

namespace {

QImage picture(int which)
{
    return which == 0 ? BenchPictures::smooth() : BenchPictures::noisy();
}

qsizetype defaultSize(int which)
{
    static const qsizetype sizes[] = {FakePictures::encoded(picture(0), "PNG").size(),
                                      FakePictures::encoded(picture(1), "PNG").size()};
    return sizes[which];
}

void BM_QtDefaultPng(benchmark::State &state)
{
    const QImage image = picture(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = FakePictures::encoded(image, "PNG");
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
    state.counters["vs_default"] = 1.0;
}

void BM_PngEncoder(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int threads = int(state.range(1));
    const QImage image = picture(which);
    // The strips run on the background pool; the calling thread waits for them.
    QThreadPool &pool = *BackgroundPool::instance();
    const int previous = pool.maxThreadCount();
    if (threads > 0)
        pool.setMaxThreadCount(threads);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = PngEncoder::encode(image);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    pool.setMaxThreadCount(previous);
    state.counters["bytes"] = double(size);
    state.counters["vs_default"] = double(size) / double(defaultSize(which));
    if (size == 0)
        state.SkipWithError("the encoder produced nothing");
}

} // namespace

// Argument 0: 0 smooth, 1 noisy. Argument 1: background pool threads (0: all the machine has).
BENCHMARK(BM_QtDefaultPng)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncoder)
    ->ArgNames({"noisy", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
