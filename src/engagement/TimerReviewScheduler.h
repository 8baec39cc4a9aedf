#pragma once

#include "engagement/ReviewScheduler.h"

#include <QList>
#include <QObject>

class QTimer;

// Review steps as single-shot timers on the thread that made the scheduler (the main thread).
class TimerReviewScheduler final : public ReviewScheduler
{
public:
    TimerReviewScheduler() = default;

    std::unique_ptr<Task> schedule(double seconds, std::function<void()> work) override;

    // The timers of the steps still waiting, oldest first: when each falls due can be read from outside.
    QList<const QTimer *> pendingTimers() const;

private:
    // Owns the pending timers: they go with the scheduler.
    QObject m_context;
};
