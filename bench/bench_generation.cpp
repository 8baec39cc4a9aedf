#include "BenchMain.h"
#include "BenchPictures.h"
#include "GenerationRig.h"

#include "engine/OpenAIRoute.h"
#include "platform/images/ImageDecoder.h"

#include <QJsonArray>

// Client overhead of one generation against zero-latency loopback fakes: from the send action to
// the published result, per route, against a bare QNetworkAccessManager making the same exchanges
// (same bytes, same fakes) one after another. Budget: ≤ 20 ms over the bare exchanges.

namespace {

FakeServices &services()
{
    return FakeServices::sharedWithLargePictures();
}

using Route = GenerationRig::Route;

void BM_Generation(benchmark::State &state)
{
    const auto route = Route(state.range(0));
    GenerationRig rig(services());
    rig.choose(route);
    for (auto _ : state) {
        if (rig.generate() != GeneratorStatus::success) {
            state.SkipWithError("the generation failed");
            break;
        }
        state.PauseTiming();
        rig.waitForStoring();
        services().nextTogetherPicture();
        state.ResumeTiming();
    }
    state.SetLabel(GenerationRig::name(route));
}

void BM_BareExchanges(benchmark::State &state)
{
    const auto route = Route(state.range(0));
    GenerationRig rig(services());
    const auto exchanges = rig.routeExchanges(route);
    for (auto _ : state) {
        if (!rig.replay(exchanges)) {
            state.SkipWithError("a bare exchange failed");
            break;
        }
    }
    state.counters["exchanges"] = double(exchanges.size());
    state.SetLabel(GenerationRig::name(route));
}

// The picture work of the OpenAI route: the base64 of the answer, decoded before anything else can
// happen (step 0), and the decoding of the PNG that proves it a picture, which runs while the bytes
// are being stored (step 1).
void BM_OpenAIPictureWork(benchmark::State &state)
{
    const QByteArray png = FakePictures::encoded(BenchPictures::noisy(), "PNG");
    const QJsonValue answer = QJsonObject{
        {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("b64_json"), QString::fromLatin1(png.toBase64())}}}}};
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(OpenAIRoute::pictureBytes(answer));
        else
            benchmark::DoNotOptimize(ImageDecoder::decode(png));
    }
    state.SetLabel(state.range(0) == 0 ? "base64" : "PNG decoding");
}

} // namespace

BENCHMARK(BM_OpenAIPictureWork)->ArgName("step")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 Together AI, 1 fal queue, 2 OpenAI (picture stored before it is published).
BENCHMARK(BM_BareExchanges)->ArgName("route")->DenseRange(0, 2)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each iteration waits (untimed) for the storing of the previous result.
BENCHMARK(BM_Generation)->ArgName("route")->DenseRange(0, 2)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
