/*
 * Each step is a single-shot QTimer parented to the scheduler's context object and wrapped in a
 * TimerTask, whose cancel or destruction stops the timer and deletes it later. A timer that fires
 * also schedules its own deletion before running the work. The task's QPointer then reads null, so
 * cancelling afterwards does nothing.
 */
#include "engagement/TimerReviewScheduler.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

class TimerTask final : public ReviewScheduler::Task
{
public:
    explicit TimerTask(QTimer *timer) : m_timer(timer) {}
    ~TimerTask() override { cancel(); }

    void cancel() override
    {
        if (!m_timer)
            return;
        m_timer->stop();
        // Later: cancel may come from the very work this timer is running.
        m_timer->deleteLater();
        m_timer = nullptr;
    }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

std::unique_ptr<ReviewScheduler::Task> TimerReviewScheduler::schedule(double seconds, std::function<void()> work)
{
    auto *timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)] {
        timer->deleteLater();
        work();
    });
    // Negative delays clamp to 0, and delays round to the nearest millisecond: 1.0 gives 1000 ms
    // and 0.0004 gives 0.
    timer->start(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0)));
    return std::make_unique<TimerTask>(timer);
}

QList<const QTimer *> TimerReviewScheduler::pendingTimers() const
{
    QList<const QTimer *> pending;
    for (const QTimer *timer : m_context.findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive())
            pending.append(timer);
    }
    return pending;
}
