
#include "LaunchedWindow.h"
#include "app/AnimatedTabBarController.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>

// Switching between the light and the dark colours while the real window is shown: the real window under
// a real X server (a Xvfb of the benchmark's own), wired as the application wires it. Each iteration is
// one switch, as the desktop announces it (a new application palette), and the repaint of the whole
// window that follows; both are timed, and their sum is the frame. Budget: no frame over 16 ms.
// Reference: repainting the window without a switch.

namespace {

LaunchedWindow *g_window = nullptr;

void settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The screen under test: 0 the feed tab, 1 the generator tab.
bool show(benchmark::State &state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return false;
    }
    g_window->tabs().setSelectedIndex(int(state.range(0)));
    settle();
    state.SetLabel(state.range(0) == 0 ? "feed" : "generator");
    return true;
}

void report(benchmark::State &state, const QList<double> &frames)
{
    if (frames.isEmpty())
        return;
    QList<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double frame : sorted)
        sum += frame;
    state.counters["mean_ms"] = sum / double(sorted.size());
    state.counters["max_ms"] = sorted.last();
    state.counters["over_16ms"] = double(std::count_if(sorted.begin(), sorted.end(), [](double frame) { return frame > 16.0; }));
}

void BM_RepaintOnly(benchmark::State &state)
{
    if (!show(state))
        return;
    QList<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        g_window->window().repaint();
        frames.append(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    report(state, frames);
}

void BM_SchemeSwitch(benchmark::State &state)
{
    if (!show(state))
        return;
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2E, 0x32));
    dark.setColor(QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC));
    QList<double> frames;
    QList<double> switches;
    bool toDark = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QApplication::setPalette(toDark ? dark : light);
        const double switched = double(timer.nsecsElapsed()) / 1e6;
        if (Palette::isDark() != toDark) {
            state.SkipWithError("the scheme did not follow the desktop");
            return;
        }
        // What the switch queued (style sheets polished, layouts) is part of the frame.
        QCoreApplication::processEvents();
        g_window->window().repaint();
        frames.append(double(timer.nsecsElapsed()) / 1e6);
        switches.append(switched);
        toDark = !toDark;
        QCoreApplication::processEvents();
    }
    QApplication::setPalette(light);
    report(state, frames);
    state.counters["switch_max_ms"] = *std::max_element(switches.begin(), switches.end());
}

} // namespace

// Argument: the tab shown (0 feed, 1 generator). Each iteration: one frame.
BENCHMARK(BM_RepaintOnly)->ArgName("tab")->DenseRange(0, 1)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchemeSwitch)->ArgName("tab")->DenseRange(0, 1)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    // Following the desktop's scheme, as a user who never set one.
    return LaunchedWindow::runBenchmarks(
        argc, argv, {"bench_colorscheme", QSize(), "phone", {{"PIXOVERA_UI_COLOR_SCHEME", "auto"}}},
        [] { RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::shouldShowOnboarding, QStringLiteral("false")}}); },
        [](LaunchedWindow *window) { g_window = window; });
}
