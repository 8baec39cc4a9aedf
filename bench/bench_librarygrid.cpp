#include "BenchMain.h"

#include "feed/PictureLibrary.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Window.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryViewController.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Scrolling the library screen's grid from its top to its bottom over 10,000 pictures, by wheel
// notches or by scroll bar pages. The grid loads its pages as it goes and makes thumbnails on the
// background pool. A frame is one step (the event and a synchronous repaint of the window) or one
// turn of the event loop in between, where pages and thumbnails arrive and are painted; the figure is
// the worst frame of the pass. Budget: no frame over 16 ms. The library (PNG files of 256 × 256) is
// made once in build-bench/bench-librarygrid. Phone: a 390 × 844 window; tablet: 820 × 1180.

namespace {

constexpr int kPictures = 10000;
constexpr int kSide = 256;

QString libraryDirectory()
{
    // Beside the benchmarks (build-bench/), wherever they are started from.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bench-librarygrid"));
}

QByteArray picture(int i)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kSide, kSide);
    gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool seeded()
{
    PictureLibrary library(libraryDirectory());
    const auto count = library.count();
    if (!count)
        return false;
    const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = count.value(); i < kPictures; ++i) {
        LibraryEntry entry;
        entry.prompt = QStringLiteral("A picture to scroll past, number %1").arg(i);
        entry.style = QStringLiteral("Watercolor");
        entry.model = QStringLiteral("fal-ai/flux-1/schnell");
        entry.route = QStringLiteral("fal");
        entry.createdAt = start.addSecs(qint64(i) * 600);
        if (!library.add(entry, picture(i)))
            return false;
    }
    return true;
}

struct Grid
{
    explicit Grid(bool tablet)
    {
        DeviceClass::overrideForTesting(tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
        library = new LibraryViewController(libraryDirectory());
        const DeviceClass::Size size = DeviceClass::windowSize();
        window.resize(size.width, size.height);
        window.setRootViewController(library);
        window.makeKeyAndVisible();
        ready = QTest::qWaitForWindowExposed(&window)
                && QTest::qWaitFor([this] { return library->model()->hasLoaded() && library->model()->rowCount() > 0; }, 20000);
    }
    ~Grid() { DeviceClass::overrideForTesting(std::nullopt); }

    Window window;
    LibraryViewController *library = nullptr;
    bool ready = false;
};

double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// One pass from the top to the bottom; every frame's time goes into `frames`. False when it did not
// reach the bottom.
bool pass(Grid &grid, bool wheel, std::vector<double> &frames)
{
    QListView *view = grid.library->gridView;
    QScrollBar *bar = view->verticalScrollBar();
    LibraryListModel *model = grid.library->model();
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 10 * 60 * 1000) {
        const bool atEnd = bar->value() >= bar->maximum();
        if (atEnd && !model->canFetchMore({}) && !model->isLoading() && model->rowCount() >= kPictures)
            return true;
        QElapsedTimer clock;
        if (!atEnd) {
            clock.start();
            if (wheel) {
                const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
                QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &event);
            } else {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }
            grid.window.repaint();
            frames.push_back(elapsedMs(clock));
        } else {
            // Waiting for the next page at the bottom, as a person would.
            QThread::msleep(1);
        }
        clock.start();
        QCoreApplication::processEvents();
        frames.push_back(elapsedMs(clock));
    }
    return false;
}

void BM_LibraryGridScroll(benchmark::State &state)
{
    if (!seeded()) {
        state.SkipWithError("the library could not be made");
        return;
    }
    const bool wheel = state.range(0) == 1;
    std::vector<double> frames;
    for (auto _ : state) {
        Grid grid(state.range(1) == 1);
        if (!grid.ready) {
            state.SkipWithError("the grid did not come up");
            return;
        }
        std::vector<double> passFrames;
        if (!pass(grid, wheel, passFrames)) {
            state.SkipWithError("the pass did not reach the bottom");
            return;
        }
        state.SetIterationTime(*std::max_element(passFrames.begin(), passFrames.end()) / 1000.0);
        frames.insert(frames.end(), passFrames.begin(), passFrames.end());
    }
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    state.counters["max_ms"] = frames.back();
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, size_t(frames.size() * 0.99))];
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["over_16ms"] = double(std::count_if(frames.begin(), frames.end(), [](double t) { return t > 16.0; }));
    state.counters["frames"] = double(frames.size());
}
BENCHMARK(BM_LibraryGridScroll)
    ->ArgNames({"wheel", "tablet"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

PIXOVERA_WIDGET_BENCHMARK_MAIN()
