#include "BenchMain.h"
#include "GenerationRig.h"
#include "Heartbeat.h"

#include <QElapsedTimer>

// GUI-thread stalls while generations and their storing run: a 1 ms heartbeat timer on the main
// thread records the gaps between its ticks. Budget: no gap over 16 ms, p99 under 8 ms. The idle
// heartbeat is the reference.

namespace {

FakeServices &services()
{
    return FakeServices::sharedWithLargePictures();
}

void BM_IdleHeartbeat(benchmark::State &state)
{
    Heartbeat heartbeat;
    for (auto _ : state) {
        QElapsedTimer waited;
        waited.start();
        spinUntil([&waited] { return waited.elapsed() >= 100; });
    }
    heartbeat.report(state);
}

void BM_GenerationAndStoring(benchmark::State &state)
{
    const auto route = GenerationRig::Route(state.range(0));
    GenerationRig rig(services());
    rig.choose(route);
    Heartbeat heartbeat;
    for (auto _ : state) {
        if (rig.generate() != GeneratorStatus::success) {
            state.SkipWithError("the generation failed");
            break;
        }
        rig.waitForStoring();
        services().nextTogetherPicture();
    }
    heartbeat.report(state);
    state.SetLabel(GenerationRig::name(route));
}

} // namespace

BENCHMARK(BM_IdleHeartbeat)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 Together AI, 1 fal queue, 2 OpenAI. Each iteration: one generation and its storing.
BENCHMARK(BM_GenerationAndStoring)->ArgName("route")->DenseRange(0, 2)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
