#pragma once

#include "platform/Secret.h"
#include "platform/analytics/AnalyticsValue.h"
#include "platform/net/HttpClient.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

class MixpanelWorker;
class QThread;

// A Mixpanel client: an anonymous device identity, automatic events (first open, session, app
// updated), a persistent queue in the data directory, uploads to /track in batches on a timer with
// back-off after failures. A batch leaves the queue only once the server has accepted or refused it.
// The work runs on a thread of the client's own; every call is safe from any thread and returns at
// once. Without a token nothing is queued or sent.
class MixpanelClient final
{
public:
    struct Options
    {
        QUrl serverUrl;
        Secret token; // goes into the event properties on the wire, nowhere else
        QString dataDirectory;
        QString appVersion; // empty: the application's version
        std::chrono::milliseconds flushInterval = std::chrono::seconds(60);
        std::chrono::milliseconds initialBackoff = std::chrono::seconds(60); // doubles after each failure
        std::chrono::milliseconds maxBackoff = std::chrono::minutes(10);
        std::chrono::milliseconds minimumSessionLength = std::chrono::seconds(10); // shorter ones go untracked
        qsizetype batchSize = 50;
        qsizetype queueCapacity = 5000;
        bool automaticEvents = true;
        HttpClient::Options http{std::chrono::seconds(30), std::chrono::seconds(60), 64 * 1024};
    };

    explicit MixpanelClient(Options options);
    // Stops the work: queued events stay on disk, an upload in flight is abandoned (its batch is
    // sent again by the next run).
    ~MixpanelClient();
    MixpanelClient(const MixpanelClient &) = delete;
    MixpanelClient &operator=(const MixpanelClient &) = delete;

    // False without a token.
    bool isEnabled() const { return m_worker != nullptr; }

    void track(const QString &event, const AnalyticsProperties &properties = {});
    // Ends the current session ("$ae_session" with its length in seconds) and starts a new one.
    void endSession();

    // Uploads everything queued, whatever the back-off. True once the queue is empty; false when an
    // upload failed or the client stopped first.
    QFuture<bool> requestFlush();
    // The same, waiting at most maxWait on the calling thread's event loop.
    QCoro::Task<bool> flush(std::chrono::milliseconds maxWait);

    // Where the queue of a data directory is kept.
    static QString queueFile(const QString &dataDirectory);

private:
    QString m_appVersion;
    std::unique_ptr<QThread> m_thread;
    MixpanelWorker *m_worker = nullptr; // lives on m_thread
};
