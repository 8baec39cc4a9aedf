
#include "LaunchedWindow.h"
#include "app/AnimatedTabBarController.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Frame times while the desktop window is resized: the real window of the desktop class under a real X
// server (a Xvfb of the benchmark's own, 2600 × 1700), wired as the application wires it, against the
// loopback fakes. One frame is one step of a drag: the new size, the layouts it sets off and the paint
// of the whole window, done at once. A drag goes from 720 × 560 to 1920 × 1080 and back in 24-point
// steps, through the generator's change from one column to two. Budget: no frame over 16 ms.

namespace {

LaunchedWindow *g_window = nullptr;

// The sizes one drag passes through, there and back.
std::vector<QSize> dragSizes()
{
    std::vector<QSize> sizes;
    for (int step = 0; step <= 50; ++step)
        sizes.emplace_back(720 + step * 24, 560 + step * 104 / 10);
    std::vector<QSize> back(sizes.rbegin() + 1, sizes.rend());
    sizes.insert(sizes.end(), back.begin(), back.end());
    return sizes;
}

// One step: resize, lay out and paint, timed as one frame.
double frameMilliseconds(Window &window, QSize size)
{
    QElapsedTimer frame;
    frame.start();
    window.resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
    return double(frame.nsecsElapsed()) / 1e6;
}

void BM_ResizeDrag(benchmark::State &state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return;
    }
    g_window->tabs().setSelectedIndex(int(state.range(0)));
    QCoreApplication::processEvents();
    const std::vector<QSize> sizes = dragSizes();
    std::vector<double> frames;
    for (auto _ : state) {
        for (const QSize &size : sizes) {
            frames.push_back(frameMilliseconds(g_window->window(), size));
            // What the X server sends back (expose, configure) between two steps of a drag.
            QCoreApplication::processEvents();
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["worst_frame_ms"] = frames.back();
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
    state.counters["p99_frame_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.SetLabel(state.range(0) == 0 ? "feed" : "generator");
}

} // namespace

// Argument: the tab shown, 0 the feed, 1 the generator. Each iteration is one drag.
BENCHMARK(BM_ResizeDrag)->ArgName("tab")->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    return LaunchedWindow::runBenchmarks(
        argc, argv, {"bench_window_resize", QSize(2600, 1700), "desktop", {}},
        [] { RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::shouldShowOnboarding, QStringLiteral("false")}}); },
        [](LaunchedWindow *window) { g_window = window; });
}
