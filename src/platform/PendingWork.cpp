/*
 * Tracks pieces of work through tokens on a shared PendingWork. Each live Token adds one to the
 * count and takes it away exactly once in end(). The last one to end emits allEnded. settled()
 * waits for that signal against a single deadline.
 */
#include "platform/PendingWork.h"

#include <QCoroSignal>
#include <QDeadlineTimer>

PendingWork::Token::Token(std::shared_ptr<PendingWork> work)
    : m_work(std::move(work))
{
    if (m_work)
        ++m_work->m_count;
}

PendingWork::Token &PendingWork::Token::operator=(Token &&other) noexcept
{
    // The token's own piece ends first; otherwise its count would never drop.
    if (this != &other) {
        end();
        m_work = std::move(other.m_work);
    }
    return *this;
}

PendingWork::Token::~Token()
{
    end();
}

void PendingWork::Token::end()
{
    // Emptying m_work makes a second end(), or the destructor of a moved-from token, do nothing.
    const std::shared_ptr<PendingWork> work = std::exchange(m_work, {});
    if (work && --work->m_count == 0)
        Q_EMIT work->allEnded();
}

std::shared_ptr<PendingWork> PendingWork::create()
{
    return std::shared_ptr<PendingWork>(new PendingWork());
}

PendingWork::Token PendingWork::start(const std::shared_ptr<PendingWork> &work)
{
    return Token(work);
}

QCoro::Task<bool> PendingWork::settled(std::shared_ptr<PendingWork> work, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    while (work->m_count > 0) {
        // Recomputed on each pass, so waits repeated after new work starts all share the one
        // bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (left.count() <= 0)
            co_return false;
        // Work that starts while this waits is waited for too.
        if (!co_await qCoro(work.get(), &PendingWork::allEnded, left))
            co_return work->m_count == 0;
    }
    co_return true;
}
