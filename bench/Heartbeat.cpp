/*
 * Measures how long the event loop is held up: a 1 ms precise timer records the elapsed time
 * between its ticks, and report sorts a copy of these gaps into percentiles and counts for the
 * benchmark's counters.
 */
#include "Heartbeat.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// PIXOVERA_BENCH_GAPS=<ms>: every longer gap is printed with the moment it ended (CLOCK_MONOTONIC), to
// find what ran in it in a profile taken with `perf record -k CLOCK_MONOTONIC`.
const double kReportedGap = qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_GAPS") ? 0.0 : qEnvironmentVariable("PIXOVERA_BENCH_GAPS").toDouble();

} // namespace

Heartbeat::Heartbeat()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // The first gap is measured from start(), because start resets m_last to 0.
        const qint64 now = m_clock.nsecsElapsed();
        const double gap = double(now - m_last) / 1e6;
        m_gaps.push_back(gap);
        if (kReportedGap > 0 && gap > kReportedGap) {
            timespec ended{};
            clock_gettime(CLOCK_MONOTONIC, &ended);
            std::fprintf(stderr, "gap %.2f ms ended %.6f\n", gap, double(ended.tv_sec) + double(ended.tv_nsec) / 1e9);
        }
        m_last = now;
    });
    start();
}

void Heartbeat::start()
{
    // Restarting resets the clock and m_last but keeps the gaps recorded before.
    m_clock.start();
    m_last = 0;
    m_timer.start();
}

void Heartbeat::stop()
{
    m_timer.stop();
}

void Heartbeat::report(benchmark::State &state) const
{
    std::vector<double> gaps = m_gaps;
    std::sort(gaps.begin(), gaps.end());
    // Nearest-rank index: with 200 gaps, 0.99 gives index 198 and 0.50 gives index 100; the min
    // keeps a share of 1.0 inside the vector.
    auto at = [&gaps](double share) { return gaps.empty() ? 0.0 : gaps[std::min(gaps.size() - 1, size_t(share * double(gaps.size())))]; };
    state.counters["max_gap_ms"] = gaps.empty() ? 0.0 : gaps.back();
    state.counters["p99_gap_ms"] = at(0.99);
    state.counters["p50_gap_ms"] = at(0.50);
    // Counts the gaps strictly above 16 ms.
    state.counters["over_16ms"] = double(std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 16.0; }));
    state.counters["ticks"] = double(gaps.size());
}
