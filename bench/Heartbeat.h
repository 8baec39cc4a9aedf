#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <vector>

// A 1 ms precise timer on the calling thread that records the gaps between its ticks: a gap longer
// than a few milliseconds is a time the thread's event loop was held up.
class Heartbeat final
{
public:
    Heartbeat();

    void start();
    void stop();
    // max, p99 and p50 gap, the gaps over 16 ms and the tick count, as the benchmark's counters.
    void report(benchmark::State &state) const;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};
