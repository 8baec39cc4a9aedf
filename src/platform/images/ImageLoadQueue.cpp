/*
 * Bookkeeping with three maps kept in step: jobs by id, a URL's current job so that new waiters
 * can join it, and each waiter's job so that withdraw finds it. Job ids only grow. m_running
 * counts the jobs taken and not yet finished, including dropped ones.
 */
#include "platform/images/ImageLoadQueue.h"

ImageLoadQueue::Added ImageLoadQueue::add(const QUrl &url, ImagePriority priority, WaiterId waiter)
{
    if (const auto found = m_byUrl.constFind(url); found != m_byUrl.constEnd()) {
        Job &job = m_jobs[*found];
        job.waiters.append(waiter);
        // A job takes the highest priority of its waiters: a Low job joined by a High waiter
        // becomes High.
        job.priority = std::max(job.priority, priority);
        m_waiters.insert(waiter, *found);
        return {*found, false};
    }
    const JobId id = m_nextJob++;
    m_jobs.insert(id, Job{url, priority, false, {waiter}});
    m_byUrl.insert(url, id);
    m_waiters.insert(waiter, id);
    return {id, true};
}

// A linear scan over all jobs on every call. Example: waiting jobs 3 (High), 5 (High) and 2
// (Normal) give 3.
std::optional<ImageLoadQueue::JobId> ImageLoadQueue::takeNext()
{
    std::optional<JobId> best;
    for (auto it = m_jobs.constBegin(); it != m_jobs.constEnd(); ++it) {
        if (it->running)
            continue;
        // Ids grow with age, so the smaller id of equal priority is the older job.
        if (!best || it->priority > m_jobs[*best].priority
            || (it->priority == m_jobs[*best].priority && it.key() < *best))
            best = it.key();
    }
    if (best) {
        m_jobs[*best].running = true;
        ++m_running;
    }
    return best;
}

std::optional<ImageLoadQueue::Withdrawn> ImageLoadQueue::withdraw(WaiterId waiter)
{
    const auto found = m_waiters.constFind(waiter);
    if (found == m_waiters.constEnd())
        return std::nullopt;
    const JobId id = *found;
    m_waiters.erase(found);
    Job &job = m_jobs[id];
    job.waiters.removeAll(waiter);
    if (!job.waiters.isEmpty())
        return std::nullopt;
    const bool wasRunning = job.running;
    // A dropped running job still counts as running until it is finished.
    m_byUrl.remove(job.url);
    if (!wasRunning)
        m_jobs.remove(id);
    else
        job.waiters.clear();
    return Withdrawn{id, wasRunning};
}

QList<ImageLoadQueue::WaiterId> ImageLoadQueue::finish(JobId id)
{
    const auto found = m_jobs.find(id);
    // An unknown or not-yet-started job gives nothing and leaves the running count alone.
    if (found == m_jobs.end() || !found->running)
        return {};
    const QList<WaiterId> waiters = found->waiters;
    for (WaiterId waiter : waiters)
        m_waiters.remove(waiter);
    // After a withdrawal the URL may already point to a newer job, which must keep its entry.
    if (m_byUrl.value(found->url) == id)
        m_byUrl.remove(found->url);
    m_jobs.erase(found);
    --m_running;
    return waiters;
}

QUrl ImageLoadQueue::url(JobId job) const
{
    // An unknown id gives a default Job: an empty URL and Normal priority.
    return m_jobs.value(job).url;
}

ImagePriority ImageLoadQueue::priority(JobId job) const
{
    return m_jobs.value(job).priority;
}

bool ImageLoadQueue::hasPending() const
{
    for (const Job &job : m_jobs) {
        if (!job.running)
            return true;
    }
    return false;
}
