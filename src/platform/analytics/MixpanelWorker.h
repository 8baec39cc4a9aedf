#pragma once

#include "platform/analytics/AnalyticsQueue.h"
#include "platform/analytics/MixpanelClient.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPromise>

#include <QCoroTask>

#include <memory>

class QTimer;

// The inside of MixpanelClient, on the client's own thread: the queue, the timer and the uploads.
// enqueue() is the one call made from other threads.
class MixpanelWorker final : public QObject
{
    Q_OBJECT

public:
    explicit MixpanelWorker(MixpanelClient::Options options);
    ~MixpanelWorker() override;

    // Any thread: hands over one queued event (MixpanelWire::queuedEvent).
    void enqueue(QByteArray payload);

    // The worker's thread only.
    void initialize();
    void endSession();
    void flush(std::shared_ptr<QPromise<bool>> done);
    void stop();

private:
    void writePending();
    void trackOwn(const QString &name, const AnalyticsProperties &properties);
    void onTimer();
    QCoro::Task<> drain();
    void backOff(const QString &reason);
    void settle(bool drained);

    MixpanelClient::Options m_options;
    AnalyticsQueue m_queue;
    QString m_distinctId;
    QTimer *m_timer;
    QElapsedTimer m_session;

    QMutex m_pendingMutex;
    QList<QByteArray> m_pending; // handed over, not yet in the queue

    bool m_uploading = false;
    bool m_stopped = false;
    bool m_reportedFull = false;
    std::chrono::milliseconds m_backoff{0};
    QDeadlineTimer m_retryAt; // expired while uploads may run on the timer
    QList<std::shared_ptr<QPromise<bool>>> m_waiters;
};
