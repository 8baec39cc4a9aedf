#pragma once

#include "engagement/ReviewScheduler.h"

#include <QObject>

// Review steps as single-shot timers on the thread that made the scheduler (the main thread).
class TimerReviewScheduler final : public ReviewScheduler
{
public:
    TimerReviewScheduler() = default;

    std::unique_ptr<Task> schedule(double seconds, std::function<void()> work) override;

private:
    // Owns the pending timers: they go with the scheduler.
    QObject m_context;
};
