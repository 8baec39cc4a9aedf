#include "LaunchedWindow.h"
#include "FakeServices.h"
#include "Heartbeat.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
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

// The remote values that send a style to a route, as a fetched configuration would.
void choose(int route)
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
bool generate(LaunchedWindow &window, const QString &prompt)
{
    GeneratorViewController &screen = window.generator();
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

LaunchedWindow *g_window = nullptr;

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
    choose(route);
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
        const bool ok = generate(*g_window, QStringLiteral("a lighthouse on a cliff at dawn %1").arg(++generation));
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
    return LaunchedWindow::runBenchmarks(
        argc, argv, {"bench_window_stalls", QSize(), "phone", {}}, [] { choose(0); },
        [](LaunchedWindow *window) { g_window = window; });
}
