#include "BenchMain.h"

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "ui/common/ImageAssets.h"
#include "ui/feed/FeedGenerationCell.h"
#include "ui/feed/FeedViewController.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// Scrolling the feed screen through 10 cards whose pictures are in the memory cache (1024 × 1024, as
// the services draw them). A frame is one scroll step: the list moves 12 points (720 points a second
// at 60 frames a second, a brisk scroll) and the window is painted at once (QWidget::repaint,
// synchronous, into the offscreen platform's raster backing store). Budget: no frame over 16 ms.
// Phone: a 390 × 844 window; tablet: 820 × 1180. Run with QT_SCALE_FACTOR=2 for HiDPI.
// Reference: painting the same window without moving the list.

namespace {

constexpr int kCards = 10;
constexpr qreal kStep = 12;

const char *const kPictures[kCards] = {
    "birdgarden_watercolor.jpg", "tokyo_cinema.jpg",        "shipsea_tarot.jpg",   "ancientrome_anime.jpg",
    "oilpainting_chatgpt.jpg",   "birdgarden_lego.jpg",     "tokyo_comic.jpg",     "shipsea_watercolor.jpg",
    "ancientrome_pixar.jpg",     "oilpainting_albumart.jpg",
};

// The feed screen over an embedded store of 10 cards, every picture already in the memory cache.
struct Feed
{
    explicit Feed(bool tablet)
    {
        DeviceClass::overrideForTesting(tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
        auto store = std::make_shared<EmbeddedFeedStore>(directory.filePath(QStringLiteral("feed")));
        images.policy().allowDirectory(store->pictureDirectory());
        db = std::make_unique<FirestoreDB>(store, [] { return QStringLiteral("BENCH-DEVICE"); });
        for (int i = 0; i < kCards; ++i) {
            const QImage picture = ImageAssets::image(QString::fromLatin1(kPictures[i]));
            const auto stored = QCoro::waitFor(db->uploadImage(picture));
            if (!stored || !stored.value())
                return;
            FeedGeneration item = FeedGeneration::ofStoredPicture(*stored.value(), QStringLiteral("A card to scroll past"),
                                                                  QStringLiteral("Watercolor"), false);
            item.region = QStringLiteral("GB");
            if (!QCoro::waitFor(db->writeGeneration(item)).ok() || !QCoro::waitFor(images.load(*stored.value())))
                return;
        }
        feed = new FeedViewController(*db, images);
        const DeviceClass::Size size = DeviceClass::windowSize();
        window.resize(size.width, size.height);
        window.setRootViewController(feed);
        window.makeKeyAndVisible();
        ready = QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([this] {
                    if (feed->feedTableView->numberOfRows() != kCards)
                        return false;
                    for (int row = 0; row < kCards; ++row) {
                        auto *card = static_cast<FeedGenerationCell *>(feed->feedTableView->cellForRow(row));
                        if (!card->photoImageView->hasImage())
                            return false;
                    }
                    return true;
                });
    }
    ~Feed() { DeviceClass::overrideForTesting(std::nullopt); }

    // One frame: the list moves a step (back and forth over its whole length) and the window paints.
    void frame()
    {
        TableView *table = feed->feedTableView;
        qreal next = table->contentOffset() + m_direction * kStep;
        if (next > table->maximumContentOffset() || next < 0) {
            m_direction = -m_direction;
            next = table->contentOffset() + m_direction * kStep;
        }
        table->setContentOffset(next, false);
        window.repaint();
    }
    int framesPerPass() const { return int(feed->feedTableView->maximumContentOffset() / kStep); }

    QTemporaryDir directory;
    ImageDownloader images;
    std::unique_ptr<FirestoreDB> db;
    Window window;
    FeedViewController *feed = nullptr;
    bool ready = false;

private:
    qreal m_direction = 1;
};

struct FrameTimes
{
    std::vector<double> ms;

    void report(benchmark::State &state) const
    {
        if (ms.empty())
            return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["max_ms"] = sorted.back();
        state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, size_t(sorted.size() * 0.99))];
        state.counters["p50_ms"] = sorted[sorted.size() / 2];
        state.counters["over_16ms"] = double(std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 16.0; }));
    }
};

// Frames of a list that has been scrolled through once (every picture drawn before).
void BM_FeedScrollFrame(benchmark::State &state)
{
    Feed feed(state.range(0) == 1);
    if (!feed.ready) {
        state.SkipWithError("the feed did not come up");
        return;
    }
    for (int i = 0; i < 2 * feed.framesPerPass(); ++i)
        feed.frame();
    FrameTimes times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        feed.frame();
        times.ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    times.report(state);
    state.counters["dpr"] = feed.window.devicePixelRatioF();
}
BENCHMARK(BM_FeedScrollFrame)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first pass through a list just published: each card's picture is drawn for the first time as
// it comes into view. An iteration reloads the list and scrolls through it; its time is the pass's
// slowest frame.
void BM_FeedFirstPass(benchmark::State &state)
{
    Feed feed(state.range(0) == 1);
    if (!feed.ready) {
        state.SkipWithError("the feed did not come up");
        return;
    }
    FrameTimes times;
    for (auto _ : state) {
        feed.feed->feedTableView->setContentOffset(0, false);
        feed.feed->feedTableView->reloadData();
        feed.window.repaint();
        double slowest = 0;
        for (int i = 0; i < feed.framesPerPass(); ++i) {
            QElapsedTimer clock;
            clock.start();
            feed.frame();
            const double ms = clock.nsecsElapsed() / 1e6;
            times.ms.push_back(ms);
            slowest = std::max(slowest, ms);
        }
        state.SetIterationTime(slowest / 1000.0);
    }
    times.report(state);
}
BENCHMARK(BM_FeedFirstPass)->ArgName("tablet")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The whole list laid out again from the memory cache, as when a refresh publishes: reload and paint.
void BM_FeedReload(benchmark::State &state)
{
    Feed feed(state.range(0) == 1);
    if (!feed.ready) {
        state.SkipWithError("the feed did not come up");
        return;
    }
    for (auto _ : state) {
        feed.feed->feedTableView->reloadData();
        feed.window.repaint();
    }
}
BENCHMARK(BM_FeedReload)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FeedPaintOnly(benchmark::State &state)
{
    Feed feed(state.range(0) == 1);
    if (!feed.ready) {
        state.SkipWithError("the feed did not come up");
        return;
    }
    feed.feed->feedTableView->setContentOffset(250, false);
    for (auto _ : state)
        feed.window.repaint();
}
BENCHMARK(BM_FeedPaintOnly)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

PIXOVERA_WIDGET_BENCHMARK_MAIN()
