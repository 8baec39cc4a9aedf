/*
 * Fronts a MixpanelWorker that runs on a thread the client owns. The constructor starts the thread
 * and queues initialize, and later calls are posted to the worker. The destructor blocks until the
 * worker has stopped, then ends the thread. Without a token neither the thread nor the worker is
 * made, and every call returns at once. flush() bounds requestFlush with a wait on the caller's
 * event loop.
 */
#include "platform/analytics/MixpanelClient.h"

#include "platform/analytics/MixpanelWire.h"
#include "platform/analytics/MixpanelWorker.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <QCoroTimer>

MixpanelClient::MixpanelClient(Options options)
{
    if (options.appVersion.isEmpty())
        options.appVersion = QCoreApplication::applicationVersion();
    // Resolved once here, so every tracked event carries the same version.
    m_appVersion = options.appVersion;
    if (options.token.isEmpty())
        return; // events are dropped quietly

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("analytics"));
    m_worker = new MixpanelWorker(std::move(options));
    m_worker->moveToThread(m_thread.get());
    // The worker goes with its thread, on that thread.
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &MixpanelWorker::initialize, Qt::QueuedConnection);
}

MixpanelClient::~MixpanelClient()
{
    if (!m_worker)
        return;
    // Blocks until stop has run on the worker's thread. Only then is the thread told to quit, and
    // its finished signal deletes the worker.
    QMetaObject::invokeMethod(m_worker, &MixpanelWorker::stop, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void MixpanelClient::track(const QString &event, const AnalyticsProperties &properties)
{
    if (!m_worker)
        return;
    // The event is built on the calling thread with the version fixed at construction and then
    // handed to enqueue.
    m_worker->enqueue(MixpanelWire::queuedEvent(event, properties, m_appVersion));
}

void MixpanelClient::endSession()
{
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, &MixpanelWorker::endSession, Qt::QueuedConnection);
}

QFuture<bool> MixpanelClient::requestFlush()
{
    auto done = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = done->future();
    done->start();
    if (!m_worker) {
        // With no worker there is nothing queued, so the flush reports success at once.
        done->addResult(true);
        done->finish();
        return future;
    }
    // Should the worker be gone before this runs, the promise ends cancelled, which reads as false.
    MixpanelWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, done] { worker->flush(done); }, Qt::QueuedConnection);
    return future;
}

QCoro::Task<bool> MixpanelClient::flush(std::chrono::milliseconds maxWait)
{
    const QFuture<bool> done = requestFlush();
    // One timer on this thread wakes us at the deadline or, restarted at 0, when the flush ends.
    QTimer wake;
    wake.setSingleShot(true);
    QFutureWatcher<bool> watcher;
    // The watcher signals on this thread and restarts the timer at 0, so a flush that ends early
    // wakes the wait at once.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &wake, [&wake] { wake.start(0); });
    watcher.setFuture(done);
    wake.start(maxWait);
    // A flush that has already finished skips the wait entirely.
    if (!done.isFinished())
        co_await qCoro(wake).waitForTimeout();
    // A flush still running at the deadline counts as false, as does a cancelled future with no
    // result.
    co_return done.isFinished() && done.resultCount() > 0 && done.result();
}

QString MixpanelClient::queueFile(const QString &dataDirectory)
{
    return dataDirectory + QStringLiteral("/analytics.sqlite");
}
