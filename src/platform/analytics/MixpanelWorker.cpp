/*
 * Runs the Mixpanel client's storage and uploads on one thread. Other threads only append finished
 * payloads to m_pending under a mutex. writePending moves them into the AnalyticsQueue, and
 * trackOwn, drain and stop call it first so events keep their order. The timer and flush start
 * drain, which peeks batches, posts them and removes each one the server answered; backOff spaces
 * out retries after failures, and settle resolves the flush promises. initialize must run first on
 * the thread, and after stop any handed-over payloads are discarded.
 */
#include "platform/analytics/MixpanelWorker.h"

#include "platform/Log.h"
#include "platform/analytics/MixpanelWire.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace {

// Meta keys in the queue storage, so the identity and the last seen version outlive the process.
const QString kDistinctIdKey = QStringLiteral("distinctId");
const QString kAppVersionKey = QStringLiteral("appVersion");

} // namespace

MixpanelWorker::MixpanelWorker(MixpanelClient::Options options)
    : m_options(std::move(options))
    , m_queue(m_options.queueCapacity)
    , m_timer(new QTimer(this))
{
    m_session.start();
    connect(m_timer, &QTimer::timeout, this, &MixpanelWorker::onTimer);
}

MixpanelWorker::~MixpanelWorker() = default;

void MixpanelWorker::enqueue(QByteArray payload)
{
    // Only the payload that finds m_pending empty posts a writePending call, so a burst of
    // enqueues costs one queued call, which runs on the worker's thread.
    bool schedule = false;
    {
        QMutexLocker lock(&m_pendingMutex);
        schedule = m_pending.isEmpty();
        m_pending.append(std::move(payload));
    }
    if (schedule)
        QMetaObject::invokeMethod(this, &MixpanelWorker::writePending, Qt::QueuedConnection);
}

void MixpanelWorker::initialize()
{
    const Status opened = m_queue.open(MixpanelClient::queueFile(m_options.dataDirectory));
    if (!opened) {
        Log::line(QStringLiteral("Analytics queue kept in memory only:"), opened.error().describe());
        // Falls back to an in-memory queue, so events are still batched and sent during this run.
        m_queue.open(QStringLiteral(":memory:"));
    }
    m_distinctId = m_queue.meta(kDistinctIdKey).value_or(QString());
    // A missing or empty stored id gets a new random UUID, saved so that later launches report the
    // same distinct_id.
    if (m_distinctId.isEmpty()) {
        m_distinctId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_queue.setMeta(kDistinctIdKey, m_distinctId);
    }
    if (m_options.automaticEvents) {
        const std::optional<QString> previous = m_queue.meta(kAppVersionKey);
        if (!previous)
            trackOwn(QStringLiteral("$ae_first_open"), {});
        else if (*previous != m_options.appVersion)
            trackOwn(QStringLiteral("$ae_updated"), {{QStringLiteral("$ae_updated_version"), m_options.appVersion}});
        // True when no version was stored or when it differs, so the stored version is written
        // only when it changes.
        if (previous != m_options.appVersion)
            m_queue.setMeta(kAppVersionKey, m_options.appVersion);
    }
    m_timer->start(m_options.flushInterval);
}

void MixpanelWorker::trackOwn(const QString &name, const AnalyticsProperties &properties)
{
    // Payloads handed over earlier go into the queue first, so the library's own event comes after
    // them.
    writePending();
    const auto written = m_queue.append({MixpanelWire::queuedEvent(name, properties, m_options.appVersion)});
    if (!written)
        Log::line(QStringLiteral("Analytics event lost:"), written.error().describe());
}

void MixpanelWorker::writePending()
{
    QList<QByteArray> events;
    {
        QMutexLocker lock(&m_pendingMutex);
        // Swapping under the lock and appending after it keeps enqueue from waiting on the queue's
        // writes.
        events.swap(m_pending);
    }
    // After stop, the swapped-out payloads are discarded.
    if (events.isEmpty() || m_stopped)
        return;
    const Result<qsizetype> dropped = m_queue.append(events);
    if (!dropped) {
        Log::line(QStringLiteral("Analytics events lost:"), dropped.error().describe());
    } else if (dropped.value() > 0 && !m_reportedFull) {
        m_reportedFull = true;
        Log::line(QStringLiteral("Analytics queue full: the oldest events are dropped"));
    }
}

void MixpanelWorker::endSession()
{
    // restart both reads the elapsed time and starts the next session, even when this one is too
    // short to report.
    const qint64 elapsed = m_session.restart();
    if (m_stopped || !m_options.automaticEvents || elapsed < m_options.minimumSessionLength.count())
        return;
    // Milliseconds are rounded to whole seconds: 1499 ms reports 1, and 1500 ms reports 2.
    trackOwn(QStringLiteral("$ae_session"), {{QStringLiteral("$ae_session_length"), qRound64(double(elapsed) / 1000.0)}});
}

void MixpanelWorker::flush(std::shared_ptr<QPromise<bool>> done)
{
    if (m_stopped) {
        done->addResult(false);
        done->finish();
        return;
    }
    // While an upload is running, the waiter is only added; the running drain settles it when it
    // ends.
    m_waiters.append(std::move(done));
    if (!m_uploading)
        drain();
}

void MixpanelWorker::onTimer()
{
    // m_retryAt stays unexpired during a backoff, so timer ticks do nothing then, while flush
    // still drains at once.
    if (!m_uploading && m_retryAt.hasExpired())
        drain();
}

void MixpanelWorker::stop()
{
    // Handed-over payloads are written before m_stopped is set, because once it is set
    // writePending discards them.
    writePending();
    m_stopped = true;
    m_timer->stop();
    // This thread is ours alone, so every request on its network manager is an upload of ours.
    const auto replies = HttpClient::manager().findChildren<QNetworkReply *>();
    // Aborting makes the awaited send finish; drain then sees m_stopped and returns, and the
    // waiters are settled with false below.
    for (QNetworkReply *reply : replies)
        reply->abort();
    settle(false);
}

QCoro::Task<> MixpanelWorker::drain()
{
    m_uploading = true;
    // Tells drain whether the worker was destroyed while it awaited the upload.
    QPointer<MixpanelWorker> self(this);
    bool drained = false;
    for (;;) {
        writePending();
        const auto batch = m_queue.peek(m_options.batchSize);
        if (!batch) {
            Log::line(QStringLiteral("Analytics queue unreadable:"), batch.error().describe());
            break;
        }
        if (batch.value().isEmpty()) {
            drained = true;
            break;
        }
        const qint64 lastId = batch.value().constLast().id;
        QList<QByteArray> payloads;
        for (const AnalyticsQueue::Entry &entry : batch.value())
            payloads.append(entry.payload);
        // When no valid event remains, the body is empty; such a batch is removed below without
        // being sent.
        const QByteArray body = MixpanelWire::batchBody(payloads, m_options.token, m_distinctId);
        if (!body.isEmpty()) {
            QNetworkRequest request(MixpanelWire::trackUrl(m_options.serverUrl));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            request.setRawHeader("Accept", "text/plain");
            const auto answer = co_await HttpClient::send(request, "POST", body, m_options.http);
            if (!self || m_stopped)
                co_return;
            const MixpanelWire::Verdict verdict = MixpanelWire::judge(answer);
            // Failed leaves the batch in the queue for the next attempt, while Accepted and
            // Rejected both remove it below.
            if (verdict.outcome == MixpanelWire::Outcome::Failed) {
                backOff(verdict.reason);
                break;
            }
            // Any verdict other than Failed resets the backoff and expires m_retryAt, so the timer
            // may drain again.
            m_backoff = std::chrono::milliseconds(0);
            m_retryAt = QDeadlineTimer();
            if (verdict.outcome == MixpanelWire::Outcome::Rejected) {
                Log::line(QStringLiteral("Analytics batch of %1 events dropped:").arg(payloads.size()), verdict.reason);
            }
        }
        if (const Status removed = m_queue.removeThrough(lastId); !removed) {
            // Sending the batch again and again would only duplicate it.
            Log::line(QStringLiteral("Analytics queue unwritable:"), removed.error().describe());
            break;
        }
    }
    // drained is true only when the queue was read empty; a failed upload or an unreadable or
    // unwritable queue gives false.
    m_uploading = false;
    settle(drained);
}

void MixpanelWorker::backOff(const QString &reason)
{
    using namespace std::chrono;
    // The first failure waits initialBackoff, and each later one waits twice the last, capped at
    // maxBackoff. With 5 s and 60 s, the waits are 5, 10, 20, 40, 60, 60 s.
    m_backoff = std::min(m_backoff.count() == 0 ? m_options.initialBackoff : m_backoff * 2, m_options.maxBackoff);
    m_retryAt = QDeadlineTimer(m_backoff);
    // The wait is rounded up to whole seconds for the log, so 1500 ms shows as 2 s.
    Log::line(QStringLiteral("Analytics upload failed, next attempt in %1 s:").arg(ceil<seconds>(m_backoff).count()),
              reason);
}

void MixpanelWorker::settle(bool drained)
{
    // The list is taken out first, so each waiter gets the result once and m_waiters is left
    // empty.
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &done : waiters) {
        done->addResult(drained);
        done->finish();
    }
}
