/*
 * Tests the image load queue: jobs start by priority and then by the order they were added,
 * waiters on one URL share a single job that takes the highest priority among them, and
 * withdrawing waiters drops a job once none are left. Each test adds waiters with add, starts jobs
 * with takeNext until it returns nothing, and ends them with finish, which hands back the waiters
 * that were served.
 */
#include "TestSupport.h"

#include "platform/images/ImageLoadQueue.h"

namespace {

// Builds absolute https URLs from a short name, so equal names give equal URLs and the queue can
// match them to one job.
QUrl url(const char *name)
{
    return QUrl(QStringLiteral("https://example.com/") + QString::fromLatin1(name));
}

} // namespace

class TestImageLoadQueue : public QObject
{
    Q_OBJECT

private slots:
    void startsByPriorityThenAge()
    {
        ImageLoadQueue queue;
        const auto a = queue.add(url("a"), ImagePriority::Normal, 1).job;
        const auto b = queue.add(url("b"), ImagePriority::Low, 2).job;
        const auto c = queue.add(url("c"), ImagePriority::High, 3).job;
        const auto d = queue.add(url("d"), ImagePriority::Normal, 4).job;
        QList<ImageLoadQueue::JobId> order;
        while (auto next = queue.takeNext())
            order.append(*next);
        // c is High, a and d are Normal with a added first, and b is Low, so the order is c, a, d,
        // b; once all four are taken, all four count as running.
        QCOMPARE(order, (QList<ImageLoadQueue::JobId>{c, a, d, b}));
        QCOMPARE(queue.runningCount(), 4);
        QVERIFY(!queue.hasPending());
    }

    void waitersOfOneUrlShareAJob()
    {
        ImageLoadQueue queue;
        const auto first = queue.add(url("a"), ImagePriority::Low, 1);
        queue.add(url("b"), ImagePriority::Normal, 2);
        const auto second = queue.add(url("a"), ImagePriority::High, 3);
        QVERIFY(first.created);
        QVERIFY(!second.created);
        QCOMPARE(second.job, first.job);
        // The shared job takes the highest priority of its waiters.
        QCOMPARE(queue.takeNext(), std::optional(first.job));
        QCOMPARE(queue.url(first.job), url("a"));
        // Joining a running job does not start it again.
        QCOMPARE(queue.add(url("a"), ImagePriority::Low, 4).created, false);
        // finish returns waiters 1, 3 and 4 in the order they joined, including 4, which joined
        // after the job had started.
        QCOMPARE(queue.finish(first.job), (QList<ImageLoadQueue::WaiterId>{1, 3, 4}));
        QCOMPARE(queue.runningCount(), 0);
    }

    void withdrawnWaitersLeaveTheirJob()
    {
        ImageLoadQueue queue;
        const auto waiting = queue.add(url("a"), ImagePriority::Normal, 1).job;
        queue.add(url("a"), ImagePriority::Normal, 2);
        QVERIFY(!queue.withdraw(1)); // one waiter left
        const auto dropped = queue.withdraw(2);
        QVERIFY(dropped);
        QCOMPARE(dropped->job, waiting);
        QVERIFY(!dropped->wasRunning);
        // With its last waiter gone, the job leaves the pending set, so nothing is left to start.
        QVERIFY(!queue.takeNext());

        const auto running = queue.add(url("b"), ImagePriority::Normal, 3).job;
        QCOMPARE(queue.takeNext(), std::optional(running));
        const auto stopped = queue.withdraw(3);
        QVERIFY(stopped && stopped->wasRunning);
        // The URL asked for again while the dropped job still runs gets a job of its own.
        const auto again = queue.add(url("b"), ImagePriority::Normal, 4);
        QVERIFY(again.created);
        QVERIFY(again.job != running);
        // The withdrawn running job has no waiters left, so finishing it serves nobody and leaves
        // the new job for the same URL untouched.
        QCOMPARE(queue.finish(running), QList<ImageLoadQueue::WaiterId>{});
        QCOMPARE(queue.takeNext(), std::optional(again.job));
        QCOMPARE(queue.finish(again.job), QList<ImageLoadQueue::WaiterId>{4});
        // withdraw returns nothing for a waiter id it never saw.
        QVERIFY(!queue.withdraw(99));
    }
};

PIXOVERA_TEST_MAIN(TestImageLoadQueue)
#include "tst_imageloadqueue.moc"
