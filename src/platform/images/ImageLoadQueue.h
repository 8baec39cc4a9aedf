#pragma once

#include "platform/images/ImagePriority.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <optional>

// The bookkeeping of the picture loads: one job per URL shared by every waiter asking for it,
// jobs started by priority (then by age), and waiters that withdraw. No I/O here.
class ImageLoadQueue final
{
public:
    using WaiterId = quint64;
    using JobId = quint64;

    struct Added
    {
        JobId job;
        bool created; // false: joined a job already waiting or running
    };
    Added add(const QUrl &url, ImagePriority priority, WaiterId waiter);

    // The next job to start (highest priority, then oldest); it counts as running from now on.
    std::optional<JobId> takeNext();

    struct Withdrawn
    {
        JobId job;
        bool wasRunning;
    };
    // Removes the waiter. When its job has no waiter left, the job is dropped and returned, so a
    // running one can be stopped; a later add for the URL makes a new job.
    std::optional<Withdrawn> withdraw(WaiterId waiter);

    // Ends a running job; its waiters (none when it had been dropped).
    QList<WaiterId> finish(JobId job);

    QUrl url(JobId job) const;
    ImagePriority priority(JobId job) const;
    int runningCount() const { return m_running; }
    bool hasPending() const;

private:
    struct Job
    {
        QUrl url;
        ImagePriority priority = ImagePriority::Normal;
        bool running = false;
        QList<WaiterId> waiters;
    };

    QHash<JobId, Job> m_jobs;
    QHash<QUrl, JobId> m_byUrl;
    QHash<WaiterId, JobId> m_waiters;
    JobId m_nextJob = 1;
    int m_running = 0;
};
