#include "FakeServices.h"
#include "Heartbeat.h"
#include "XvfbServer.h"

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/Log.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

// GUI-thread stalls in the window itself while it generates: the real window under a real X server (a
// Xvfb of the benchmark's own), wired as the application wires it, against the loopback fakes (served
// from a thread of their own, 1024 × 1024 pictures). From the send (the generator screen's generate
// action with a prompt in its field) to the stored feed document, a 1 ms heartbeat on the GUI thread
// records the gaps between its ticks. Budget: none over 16 ms, p99 under 8 ms. Reference: the heartbeat
// with the window shown and nothing to do.

namespace {

constexpr std::chrono::seconds kStoringWait{60};

FakeServices &services()
{
    return FakeServices::sharedWithLargePictures();
}

// The window of the process, launched once as the application launches it.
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
    GeneratorViewController &generator() { return *m_sceneDelegate.generatorViewController(); }

    // The remote values that send a style to a route, as a fetched configuration would.
    static void choose(int route)
    {
        RemoteConfigManager::shared().config.activate(
            {{RemoteConfigKeys::shouldUseFalAI, route == 1 ? QStringLiteral("true") : QStringLiteral("false")},
             {RemoteConfigKeys::shouldUseOpenAI, route == 2 ? QStringLiteral("true") : QStringLiteral("false")},
             {RemoteConfigKeys::openAIAPIKey, QStringLiteral("bench-openai")},
             {RemoteConfigKeys::maxPremiumDailyGenerations, QStringLiteral("100000")},
             {RemoteConfigKeys::shouldThrottleMaxPremiumLimit, QStringLiteral("false")},
             {RemoteConfigKeys::shouldShowOnboarding, QStringLiteral("false")}});
    }

    // One send, through to the stored document; false when it did not succeed.
    bool generate(const QString &prompt)
    {
        GeneratorViewController &screen = generator();
        screen.promptInputBar->setText(prompt);
        screen.generate(prompt);
        GeneratorViewModel &coordinator = screen.generatorViewModel;
        while (coordinator.generatorStatus.value() == GeneratorStatus::loading)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (coordinator.generatorStatus.value() != GeneratorStatus::success)
            return false;
        bool settled = false;
        bool stored = false;
        [](GeneratorViewModel &model, bool &done, bool &ok) -> QCoro::Task<> {
            ok = co_await model.storingSettled(kStoringWait);
            done = true;
        }(coordinator, settled, stored);
        while (!settled)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return stored;
    }

private:
    AppDelegate m_appDelegate;
    SceneDelegate m_sceneDelegate;
    bool m_shown = false;
};

WindowUnderTest *g_window = nullptr;

void spinFor(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void BM_WindowIdle(benchmark::State &state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return;
    }
    Heartbeat heartbeat;
    for (auto _ : state)
        spinFor(100);
    heartbeat.stop();
    heartbeat.report(state);
}

void BM_WindowGeneration(benchmark::State &state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return;
    }
    const int route = int(state.range(0));
    WindowUnderTest::choose(route);
    // "Normal" goes to the FLUX routes; "Logo" to OpenAI while its switch is on.
    g_window->generator().selectedIndex = route == 2 ? 1 : 0;
    Heartbeat heartbeat;
    heartbeat.stop();
    int generation = 0;
    for (auto _ : state) {
        services().nextTogetherPicture();
        // The moment a person takes to read the result and write the next prompt, outside the
        // measurement: what the last one wrote to the preferences has reached the disk by then.
        spinFor(500);
        heartbeat.start();
        const bool ok = g_window->generate(QStringLiteral("a lighthouse on a cliff at dawn %1").arg(++generation));
        heartbeat.stop();
        if (!ok) {
            state.SkipWithError("the generation did not succeed and get stored");
            return;
        }
    }
    heartbeat.report(state);
    static const char *const names[] = {"together", "fal", "openai"};
    state.SetLabel(names[route]);
}

} // namespace

BENCHMARK(BM_WindowIdle)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 Together AI, 1 fal queue, 2 OpenAI (the Logo style). Each iteration: one send to its stored
// feed document.
BENCHMARK(BM_WindowGeneration)->ArgName("route")->DenseRange(0, 2)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))
        Log::setSink([](const QString &) {});
    XvfbServer xServer;
    if (!xServer.isRunning()) {
        std::fprintf(stderr, "bench_window_stalls: %s\n", qPrintable(xServer.error()));
        return 1;
    }
    qputenv("DISPLAY", xServer.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Settings, data and the services' addresses before anything reads them; an installation that was
    // launched before (no onboarding, no first-launch prompts).
    QTemporaryDir installation;
    const QProcessEnvironment environment = services().environment(installation.path());
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("PIXOVERA_")) || name.startsWith(QLatin1String("FIRE")))
            qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
    }
    qputenv("PIXOVERA_PICTURES_DIR", installation.filePath(QStringLiteral("Pictures")).toUtf8());
    qputenv("PIXOVERA_DEVICE_CLASS", "phone");
    qputenv("XDG_RUNTIME_DIR", installation.path().toUtf8());
    {
        Preferences seeded(installation.filePath(QStringLiteral("data/preferences.ini")));
        seeded.setValues({{PreferenceKeys::appLoaded, QStringLiteral("true")},
                          {PreferenceKeys::appOpenCount, 10},
                          {PreferenceKeys::hasShownPostUpdateNativeReview_v1, true}});
    }
    WindowUnderTest::choose(0);
    WindowUnderTest window;
    if (window.isShown())
        g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
