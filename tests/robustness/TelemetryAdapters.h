/*
 * Fault-matrix adapters for analytics uploads and feedback rows. MixpanelAdapter queues three
 * events in a temporary data directory and flushes once. Its outcome comes from the flush result
 * and the captured log, and verifyLocalData reopens the on-disk queue to count what is still
 * waiting. AirtableAdapter writes one feedback row through a callback API. It bridges the callback
 * into a QFuture so the coroutine can await it, then checks how many rows the fake accepted.
 */
#pragma once

#include "FaultMatrix.h"

#include "fakes/FakeAirtable.h"
#include "fakes/FakeMixpanel.h"
#include "platform/analytics/AnalyticsQueue.h"
#include "platform/analytics/MixpanelClient.h"
#include "engagement/FeedbackRecords.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTemporaryDir>

// Analytics uploads and feedback rows.
namespace FaultMatrix {

// Three events queued in a data directory of their own, then one flush. What the service did not
// take must still be queued afterwards, on disk.
class MixpanelAdapter final : public ServiceAdapter
{
public:
    // Shared by the run, the expected log text and the queue counts, so all three stay consistent.
    static constexpr int kEvents = 3;

    FakeHttpServer &fake() override { return m_fake; }
    // Matches /track with or without a trailing slash.
    QString faultedPath() const override { return QStringLiteral("/track/?"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &log) override
    {
        MixpanelClient::Options options;
        options.serverUrl = base;
        options.token = Secret(canary());
        options.dataDirectory = m_directory.path();
        options.automaticEvents = false;
        // With automatic events off and an hour-long interval, only the explicit flush below sends
        // the three queued events, so the counts are exact.
        options.flushInterval = std::chrono::hours(1);
        // The body cap for this client is 64 KiB, not kBodyCap.
        options.http = {timeout, timeout, 64 * 1024};
        auto client = std::make_unique<MixpanelClient>(options);
        for (int i = 0; i < kEvents; ++i)
            client->track(QStringLiteral("Generate Pressed"), {{QStringLiteral("prompt"), QStringLiteral("prompt %1").arg(i)}});
        // Waits up to ten seconds and reports whether the flush finished.
        const bool flushed = co_await client->flush(std::chrono::seconds(10));
        // The client is released before the log is scanned and before verifyLocalData reopens its
        // queue file.
        client.reset();
        if (!flushed)
            co_return Outcome::failure(Error(QStringLiteral("flush"), 0, QStringLiteral("not flushed")));
        // A logged drop line means the batch was given up on purpose, which is distinct from a
        // failure.
        for (const QString &line : log.lines()) {
            if (line.startsWith(QStringLiteral("Analytics batch of")))
                co_return Outcome::dropped();
        }
        co_return Outcome::success();
    }
    Expectation expected(Fault fault) const override
    {
        if (fault == Fault::None)
            return Expectation::success();
        // A refusal for a wrong token would be repeated for ever: the batch is given up, and said so.
        if (fault == Fault::Unauthorized)
            return {Outcome::Kind::Dropped, {}, QStringLiteral("Analytics batch of %1 events dropped:").arg(kEvents)};
        // Other faults leave the events queued and schedule a retry.
        return Expectation::failure(QStringLiteral("Analytics upload failed, next attempt in"));
    }
    void verifyLocalData(Fault fault) override
    {
        AnalyticsQueue queue;
        QVERIFY(queue.open(MixpanelClient::queueFile(m_directory.path())));
        // After a 401 the batch is dropped, so the queue is empty as it is after a delivery.
        const bool delivered = fault == Fault::None || fault == Fault::Unauthorized;
        QCOMPARE(queue.count(), delivered ? 0 : kEvents);
        // Only the healthy run can have put events into the fake.
        if (fault == Fault::None)
            QCOMPARE(m_fake.acceptedEvents().size(), kEvents);
    }

private:
    FakeMixpanel m_fake;
    QTemporaryDir m_directory;
};

class AirtableAdapter final : public ServiceAdapter
{
public:
    FakeHttpServer &fake() override { return m_fake; }
    QString faultedPath() const override { return QStringLiteral("/v0/[^/]+/[^/]+"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        // Held by shared_ptr so the callback keeps the promise alive for as long as it exists,
        // independent of this coroutine frame.
        auto promise = std::make_shared<QPromise<std::optional<Error>>>();
        QFuture<std::optional<Error>> written = promise->future();
        // The promise is started before the write so its future is in the running state when the
        // callback arrives.
        promise->start();
        const FeedbackRecords records({base.toString(), QString::fromLatin1(kBaseId), Secret(canary())}, {timeout, timeout, kBodyCap});
        records.writeFeedback(QStringLiteral("more styles, please"), [promise](std::optional<Error> error) {
            promise->addResult(error);
            // Adding the result and finishing resolves the future the coroutine awaits.
            promise->finish();
        });
        const std::optional<Error> error = co_await written;
        co_return error ? Outcome::failure(*error) : Outcome::success();
    }
    void verifyLocalData(Fault fault) override
    {
        // Exactly one row on a healthy run, none under any fault.
        QCOMPARE(m_fake.acceptedRecords(QStringLiteral("feedback")).size(), fault == Fault::None ? 1 : 0);
    }

private:
    static constexpr auto kBaseId = "appFaultMatrix001";
    // The fake is built with the same base id and the canary as its expected key, matching the
    // records set up in run.
    FakeAirtable m_fake{QString::fromLatin1(kBaseId), canary()};
};

} // namespace FaultMatrix
