#include "FakeServices.h"
#include "XvfbServer.h"

#include "app/AnimatedTabBarController.h"
#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/Log.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>

// Switching between the light and the dark colours while the real window is shown: the real window under
// a real X server (a Xvfb of the benchmark's own), wired as the application wires it. Each iteration is
// one switch, as the desktop announces it (a new application palette), and the repaint of the whole
// window that follows; both are timed, and their sum is the frame. Budget: no frame over 16 ms.
// Reference: repainting the window without a switch.

namespace {

class WindowUnderTest final
{
public:
    WindowUnderTest()
    {
        QApplication::setFont(Fonts::system(13));
        m_appDelegate.didFinishLaunching();
        m_sceneDelegate.sceneWillConnect(m_appDelegate);
        if (Window *window = m_sceneDelegate.window()) {
            window->activateWindow();
            m_shown = QTest::qWaitForWindowExposed(window);
        }
    }

    bool isShown() const { return m_shown; }
    Window *window() const { return m_sceneDelegate.window(); }
    AnimatedTabBarController *tabs() const { return m_sceneDelegate.tabBarController(); }

private:
    AppDelegate m_appDelegate;
    SceneDelegate m_sceneDelegate;
    bool m_shown = false;
};

WindowUnderTest *g_window = nullptr;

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
    g_window->tabs()->setSelectedIndex(int(state.range(0)));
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
        g_window->window()->repaint();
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
        g_window->window()->repaint();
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))
        Log::setSink([](const QString &) {});
    XvfbServer xServer;
    if (!xServer.isRunning()) {
        std::fprintf(stderr, "bench_colorscheme: %s\n", qPrintable(xServer.error()));
        return 1;
    }
    qputenv("DISPLAY", xServer.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Settings, data and the services' addresses before anything reads them; an installation that was
    // launched before (no onboarding, no first-launch prompts), following the desktop's scheme.
    QTemporaryDir installation;
    const QProcessEnvironment environment = FakeServices::sharedWithLargePictures().environment(installation.path());
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("PIXOVERA_")) || name.startsWith(QLatin1String("FIRE")))
            qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
    }
    qputenv("PIXOVERA_PICTURES_DIR", installation.filePath(QStringLiteral("Pictures")).toUtf8());
    qputenv("PIXOVERA_DEVICE_CLASS", "phone");
    qputenv("PIXOVERA_UI_COLOR_SCHEME", "auto");
    qputenv("XDG_RUNTIME_DIR", installation.path().toUtf8());
    {
        Preferences seeded(installation.filePath(QStringLiteral("data/preferences.ini")));
        seeded.setValues({{PreferenceKeys::appLoaded, QStringLiteral("true")},
                          {PreferenceKeys::appOpenCount, 10},
                          {PreferenceKeys::hasShownPostUpdateNativeReview_v1, true}});
    }
    RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::shouldShowOnboarding, QStringLiteral("false")}});
    WindowUnderTest window;
    if (window.isShown())
        g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
