#include "BenchMain.h"
#include "GenerationRig.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// GUI-thread stalls while generations and their storing run: a 1 ms heartbeat timer on the main
// thread records the gaps between its ticks. Budget: no gap over 16 ms, p99 under 8 ms. The idle
// heartbeat is the reference.

namespace {

FakeServices &services()
{
    return FakeServices::sharedWithLargePictures();
}

class Heartbeat final
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gaps.push_back(double(now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }

    void report(benchmark::State &state)
    {
        m_timer.stop();
        std::vector<double> gaps = m_gaps;
        std::sort(gaps.begin(), gaps.end());
        auto at = [&gaps](double share) { return gaps.empty() ? 0.0 : gaps[std::min(gaps.size() - 1, size_t(share * double(gaps.size())))]; };
        state.counters["max_gap_ms"] = gaps.empty() ? 0.0 : gaps.back();
        state.counters["p99_gap_ms"] = at(0.99);
        state.counters["p50_gap_ms"] = at(0.50);
        state.counters["over_16ms"] = double(std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 16.0; }));
        state.counters["ticks"] = double(gaps.size());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};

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
