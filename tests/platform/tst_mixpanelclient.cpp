/*
 * Exercises the analytics client against a fake Mixpanel server: the shape of each tracked event
 * on the wire, automatic events across runs, batching, how failed, refused and abandoned uploads
 * are kept in or dropped from the on-disk queue, timer uploads with back-off, tracking from
 * threads, capacity, and keeping the token off the disk and out of the logs. init gives every test
 * a fresh server and data folder and cleanup destroys both, so no queue carries over between
 * tests. A test ends a client by closing its scope and opens a new one on the same folder to stand
 * for a restart, then reads the count left behind straight from the queue file.
 */
#include "TestSupport.h"

#include "fakes/FakeMixpanel.h"
#include "platform/analytics/AnalyticsQueue.h"
#include "platform/analytics/MixpanelClient.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDirIterator>
#include <QThread>

#include <memory>

using namespace std::chrono_literals;
using Answer = FakeMixpanel::Answer;

// Registers the answer enum as a metatype so that it can serve as a column in data-driven tests.
Q_DECLARE_METATYPE(FakeMixpanel::Answer)

namespace {

// Checked to arrive in every sent event, and never to appear in log lines or in any file under the
// data folder.
const QString kToken = QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00"); // canary: must reach the wire only

// Reads each event's n property; -1 marks an event without one, so a missing value shows up in the
// comparison.
QList<qint64> numbersOf(const QList<QJsonObject> &events)
{
    QList<qint64> numbers;
    for (const QJsonObject &event : events)
        numbers.append(event.value(QStringLiteral("properties")).toObject().value(QStringLiteral("n")).toInteger(-1));
    return numbers;
}

// Inclusive at both ends: range(0, 2) gives 0, 1 and 2.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> numbers;
    for (qint64 n = from; n <= to; ++n)
        numbers.append(n);
    return numbers;
}

QStringList namesOf(const QList<QJsonObject> &events)
{
    QStringList names;
    for (const QJsonObject &event : events)
        names.append(event.value(QStringLiteral("event")).toString());
    return names;
}

QJsonObject propertiesOf(const QJsonObject &event)
{
    return event.value(QStringLiteral("properties")).toObject();
}

QStringList insertIdsOf(const QList<QJsonObject> &events)
{
    QStringList ids;
    for (const QJsonObject &event : events)
        ids.append(propertiesOf(event).value(QStringLiteral("$insert_id")).toString());
    return ids;
}

// Flattens the batches in the order they were sent, so a batch sent twice appears twice.
QList<QJsonObject> eventsOf(const QList<QJsonArray> &batches)
{
    QList<QJsonObject> events;
    for (const QJsonArray &batch : batches) {
        for (const QJsonValue &event : batch)
            events.append(event.toObject());
    }
    return events;
}

} // namespace

class TestMixpanelClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeMixpanel> m_server;
    // Removed together with its files in cleanup, which takes the queue file with it.
    std::unique_ptr<QTemporaryDir> m_data;

    // Options for a client of the fake server, with an hour of back-off so that failures are not
    // retried on their own and automatic events off so that only tracked events arrive.
    MixpanelClient::Options options() const
    {
        MixpanelClient::Options options;
        options.serverUrl = m_server->baseUrl();
        options.token = Secret(kToken);
        options.dataDirectory = m_data->path();
        options.appVersion = QStringLiteral("1.0");
        options.flushInterval = 1h; // uploads only when a test asks, unless it says otherwise
        options.initialBackoff = 1h;
        options.maxBackoff = 1h;
        options.automaticEvents = false;
        options.minimumSessionLength = 0ms;
        options.http = {300ms, 2s, 64 * 1024};
        return options;
    }

    // Blocks until the flush coroutine ends and returns its result; in these tests it is false
    // whenever a batch stays queued after a failed upload, and true once nothing is left to retry.
    static bool flush(MixpanelClient &client) { return QCoro::waitFor(client.flush(10s)); }

    static void trackNumbers(MixpanelClient &client, qint64 from, qint64 to)
    {
        for (qint64 n = from; n <= to; ++n)
            client.track(QStringLiteral("Numbered"), {{QStringLiteral("n"), n}});
    }

    // Counts the events left in the data folder's queue file; -1 means the file could not be
    // opened, which no comparison here accepts.
    qsizetype queuedOnDisk() const
    {
        AnalyticsQueue queue;
        if (!queue.open(MixpanelClient::queueFile(m_data->path())))
            return -1;
        return queue.count();
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FakeMixpanel>();
        m_data = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        m_server.reset();
        m_data.reset();
    }

    void eventOnTheWire()
    {
        MixpanelClient client(options());
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // count is 2^53 + 1, which a double cannot hold exactly; the check on the raw body below
        // shows it is sent as the exact integer.
        client.track(QStringLiteral("Successful Generation"),
                     {{QStringLiteral("pattern"), QStringLiteral("Normal")},
                      {QStringLiteral("count"), qint64(9007199254740993)},
                      {QStringLiteral("firstTimeFlag"), true},
                      {QStringLiteral("model"), std::nullopt},
                      {QStringLiteral("present"), std::optional<QString>(QStringLiteral("fal"))},
                      {QStringLiteral("empty"), QString()},
                      // Callers cannot replace what the client sets itself.
                      {QStringLiteral("token"), QStringLiteral("forged")},
                      {QStringLiteral("time"), QStringLiteral("yesterday")}});
        QVERIFY(flush(client));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const QList<RecordedRequest> requests = m_server->requestsTo(QStringLiteral("/track"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("POST"));
        QVERIFY(requests.first().header("Content-Type").startsWith("application/json"));
        QVERIFY(requests.first().body.contains("9007199254740993"));

        const QList<QJsonObject> events = m_server->acceptedEvents();
        QCOMPARE(namesOf(events), QStringList{QStringLiteral("Successful Generation")});
        const QJsonObject properties = propertiesOf(events.first());
        // The client's own token replaces the forged one, and time below is the client's clock in
        // milliseconds, not the given text.
        QCOMPARE(properties.value(QStringLiteral("token")).toString(), kToken);
        QVERIFY(!properties.value(QStringLiteral("distinct_id")).toString().isEmpty());
        const qint64 time = properties.value(QStringLiteral("time")).toInteger(-1);
        // The time must fall between the readings taken just before tracking and just after the
        // flush.
        QVERIFY2(time >= before && time <= after, qPrintable(QString::number(time)));
        const QString insertId = properties.value(QStringLiteral("$insert_id")).toString();
        QVERIFY(!insertId.isEmpty() && insertId.size() <= 36);
        QCOMPARE(properties.value(QStringLiteral("pattern")).toString(), QStringLiteral("Normal"));
        QCOMPARE(properties.value(QStringLiteral("count")).toInteger(), qint64(9007199254740993));
        QCOMPARE(properties.value(QStringLiteral("firstTimeFlag")), QJsonValue(true));
        // A nullopt property is sent as JSON null rather than left out, while an empty string
        // stays an empty string.
        QVERIFY(properties.contains(QStringLiteral("model")));
        QVERIFY(properties.value(QStringLiteral("model")).isNull());
        QCOMPARE(properties.value(QStringLiteral("present")).toString(), QStringLiteral("fal"));
        QCOMPARE(properties.value(QStringLiteral("empty")), QJsonValue(QString()));
    }

    void automaticEventsAcrossRuns()
    {
        // Each run builds a client with automatic events and the given version on the same data
        // folder, runs the step, flushes, and returns only the events accepted during that run.
        auto run = [this](const QString &version, const std::function<void(MixpanelClient &)> &during) {
            MixpanelClient::Options withEvents = options();
            withEvents.automaticEvents = true;
            withEvents.appVersion = version;
            MixpanelClient client(withEvents);
            during(client);
            const qsizetype before = m_server->acceptedEvents().size();
            if (!flush(client))
                return QList<QJsonObject>();
            return m_server->acceptedEvents().mid(before);
        };

        // The first run on a fresh folder sends a first-open event, then a session event from
        // endSession with a non-negative length.
        const auto first = run(QStringLiteral("1.0"), [](MixpanelClient &client) { client.endSession(); });
        QCOMPARE(namesOf(first), (QStringList{QStringLiteral("$ae_first_open"), QStringLiteral("$ae_session")}));
        QVERIFY(propertiesOf(first.at(1)).value(QStringLiteral("$ae_session_length")).toInteger(-1) >= 0);
        const QString identity = propertiesOf(first.first()).value(QStringLiteral("distinct_id")).toString();
        QVERIFY(!identity.isEmpty());

        // The same version again brings neither a first-open nor an update event, only what was
        // tracked; with no endSession, no session event follows.
        const auto same = run(QStringLiteral("1.0"), [](MixpanelClient &client) { client.track(QStringLiteral("Plain")); });
        QCOMPARE(namesOf(same), QStringList{QStringLiteral("Plain")});

        // A new version brings exactly one update event, which names the new version.
        const auto updated = run(QStringLiteral("1.1"), [](MixpanelClient &) {});
        QCOMPARE(namesOf(updated), QStringList{QStringLiteral("$ae_updated")});
        QCOMPARE(propertiesOf(updated.first()).value(QStringLiteral("$ae_updated_version")).toString(),
                 QStringLiteral("1.1"));

        // All three runs share one identity, so it survives the restarts.
        for (const QJsonObject &event : first + same + updated)
            QCOMPARE(propertiesOf(event).value(QStringLiteral("distinct_id")).toString(), identity);
    }

    void shortSessionsGoUntracked()
    {
        MixpanelClient::Options withEvents = options();
        withEvents.automaticEvents = true;
        // With an hour as the minimum, the immediate endSession is too short, so only first-open
        // goes out.
        withEvents.minimumSessionLength = 1h;
        MixpanelClient client(withEvents);
        client.endSession();
        QVERIFY(flush(client));
        QCOMPARE(namesOf(m_server->acceptedEvents()), QStringList{QStringLiteral("$ae_first_open")});
    }

    void batchesOfAtMostFifty()
    {
        MixpanelClient client(options());
        trackNumbers(client, 0, 119);
        QVERIFY(flush(client));
        QList<qsizetype> sizes;
        for (const QJsonArray &batch : m_server->batches())
            sizes.append(batch.size());
        // 120 events at no more than 50 per batch give batches of 50, 50 and 20, in tracking
        // order.
        QCOMPARE(sizes, (QList<qsizetype>{50, 50, 20}));
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(0, 119));
        const QStringList ids = insertIdsOf(m_server->acceptedEvents());
        // Every event carries its own insert id.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 120);
        QCOMPARE(queuedOnDisk(), 0);
    }

    // A batch the server did not take survives the failure and a restart, and goes out once.
    void keepsBatchUntilAccepted_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("server error") << Answer::ServerError;
        QTest::newRow("unknown answer") << Answer::Garbage;
        QTest::newRow("truncated answer") << Answer::Truncated;
        QTest::newRow("no answer") << Answer::Hang;
    }

    void keepsBatchUntilAccepted()
    {
        QFETCH(Answer, answer);
        LogCapture log;
        m_server->answer(answer);
        {
            MixpanelClient client(options());
            trackNumbers(client, 0, 2);
            // The failed flush returns false, and the client is destroyed with its batch unsent.
            QVERIFY(!flush(client));
        }
        // All three events outlive the client in the queue file.
        QCOMPARE(queuedOnDisk(), 3);
        const QStringList sent = insertIdsOf(eventsOf(m_server->batches()));
        // The failed attempt did send all three, and their insert ids are kept to compare against
        // the retry.
        QCOMPARE(sent.size(), 3);

        m_server->answer(Answer::Accept);
        {
            MixpanelClient client(options());
            QVERIFY(flush(client));
        }
        // The restarted client resends the same events with the same insert ids, so the server can
        // recognise repeats.
        QCOMPARE(insertIdsOf(m_server->acceptedEvents()), sent);
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(0, 2));
        QCOMPARE(queuedOnDisk(), 0);
        // The failure is logged exactly once, since the second run succeeds.
        QVERIFY(log.lines().filter(QStringLiteral("Analytics upload failed")).size() == 1);
        QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(kToken));
    }

    void keepsBatchWhenTheServerIsUnreachable()
    {
        MixpanelClient::Options unreachable = options();
        // A port with nothing listening makes the connection fail, and the batch is kept as with
        // any other failed upload.
        unreachable.serverUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
        {
            MixpanelClient client(unreachable);
            trackNumbers(client, 0, 4);
            QVERIFY(!flush(client));
        }
        MixpanelClient client(options());
        QVERIFY(flush(client));
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(0, 4));
    }

    // A batch the server read and refused is dropped, never sent again.
    void dropsRefusedBatches_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("body 0") << Answer::Reject;
        QTest::newRow("bad request") << Answer::BadRequest;
    }

    void dropsRefusedBatches()
    {
        QFETCH(Answer, answer);
        LogCapture log;
        MixpanelClient client(options());
        // Only the first upload is refused; the later one is accepted.
        m_server->answerNext(answer);
        trackNumbers(client, 0, 1);
        QVERIFY(flush(client));
        trackNumbers(client, 2, 2);
        QVERIFY(flush(client));
        // The refused batch holding 0 and 1 is gone, and the second flush sends only event 2, in a
        // batch of its own.
        QCOMPARE(numbersOf(m_server->acceptedEvents()), QList<qint64>{2});
        QCOMPARE(m_server->batches().size(), 2);
        // The drop is logged once with the batch size, and without the token.
        const QStringList dropped = log.lines().filter(QStringLiteral("Analytics batch of 2 events dropped:"));
        QCOMPARE(dropped.size(), 1);
        QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(kToken));
    }

    void wrongTokenLosesOnlyTheEvents()
    {
        // With the server expecting another token nothing is accepted, yet the flush reports
        // success and the queue ends empty: the events are lost, not retried.
        m_server->requireToken(QStringLiteral("another"));
        MixpanelClient client(options());
        trackNumbers(client, 0, 2);
        QVERIFY(flush(client));
        QVERIFY(m_server->acceptedEvents().isEmpty());
        QCOMPARE(queuedOnDisk(), 0);
    }

    void timerUploadsAndBacksOff()
    {
        MixpanelClient::Options timed = options();
        // A 20 ms interval lets the timer start the upload without an explicit flush.
        timed.flushInterval = 20ms;
        m_server->answer(Answer::ServerError);
        MixpanelClient client(timed);
        trackNumbers(client, 0, 0);
        QTRY_COMPARE(m_server->batches().size(), 1);
        // The hour of back-off holds the timer back...
        QTest::qWait(300);
        QCOMPARE(m_server->batches().size(), 1);
        // ...but not an explicit flush.
        m_server->answer(Answer::Accept);
        QVERIFY(flush(client));
        QCOMPARE(numbersOf(m_server->acceptedEvents()), QList<qint64>{0});
    }

    void retriesOnTheTimerOnceTheBackoffEnds()
    {
        MixpanelClient::Options timed = options();
        timed.flushInterval = 20ms;
        timed.initialBackoff = 50ms;
        // Two failures and then acceptance: with 50 ms of initial back-off the timer tries three
        // times, and the third attempt delivers all four events in one batch.
        m_server->answerNext(Answer::ServerError);
        m_server->answerNext(Answer::ServerError);
        MixpanelClient client(timed);
        trackNumbers(client, 0, 3);
        QTRY_COMPARE(m_server->acceptedEvents().size(), 4);
        QCOMPARE(m_server->batches().size(), 3);
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(0, 3));
    }

    // Two runs against a failing, then flaky, then healthy server: every event arrives exactly once,
    // in order.
    void restartAndFailingServerLoseAndDuplicateNothing()
    {
        m_server->answer(Answer::ServerError);
        {
            MixpanelClient client(options());
            // 75 events make a batch of 50 and a batch of 25.
            trackNumbers(client, 0, 74);
            QVERIFY(!flush(client));
            // Two failing flushes in a row still leave all 75 events queued.
            QVERIFY(!flush(client));
        }
        // In the second run the server first truncates its answer, then never answers, then
        // accepts every request from then on.
        m_server->answerNext(Answer::Truncated);
        m_server->answerNext(Answer::Hang);
        m_server->answer(Answer::Accept);
        {
            MixpanelClient client(options());
            trackNumbers(client, 75, 79);
            QVERIFY(!flush(client));
            QVERIFY(!flush(client));
            // Only the third flush succeeds, and the range check below shows that old and new
            // events each arrive once, in tracking order.
            QVERIFY(flush(client));
        }
        const QList<QJsonObject> accepted = m_server->acceptedEvents();
        QCOMPARE(numbersOf(accepted), range(0, 79));
        const QStringList ids = insertIdsOf(accepted);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 80);
        QCOMPARE(queuedOnDisk(), 0);
    }

    void abandonsAnUploadInFlightWhenDestroyed()
    {
        MixpanelClient::Options patient = options();
        // Long http values keep the hanging request from ending on its own before the client goes.
        patient.http = {1h, 1h, 64 * 1024};
        m_server->answer(Answer::Hang);
        {
            MixpanelClient client(patient);
            trackNumbers(client, 0, 0);
            const QFuture<bool> done = client.requestFlush();
            QTRY_COMPARE(m_server->batches().size(), 1);
            // The flush is still waiting when the scope ends, so the client is destroyed with its
            // upload in flight.
            QVERIFY(!done.isFinished());
        }
        m_server->answer(Answer::Accept);
        MixpanelClient client(options());
        QVERIFY(flush(client));
        // The next run sends the very event that was in flight, with its insert id unchanged.
        QCOMPARE(insertIdsOf(m_server->acceptedEvents()), insertIdsOf(eventsOf(m_server->batches().mid(0, 1))));
    }

    void trackFromManyThreads()
    {
        MixpanelClient client(options());
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            // Each thread tracks its own hundred numbers, so the four ranges are disjoint; sorting
            // afterwards ignores the interleaving between threads.
            threads.append(QThread::create([&client, t] { trackNumbers(client, t * 100, t * 100 + 99); }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(10000));
            delete thread;
        }
        QVERIFY(flush(client));
        QList<qint64> numbers = numbersOf(m_server->acceptedEvents());
        std::sort(numbers.begin(), numbers.end());
        QCOMPARE(numbers, range(0, 399));
    }

    void capacityKeepsTheNewest()
    {
        LogCapture log;
        MixpanelClient::Options small = options();
        // With room for 10 events and 15 tracked, the oldest 5 are dropped and the full queue is
        // logged once.
        small.queueCapacity = 10;
        m_server->answer(Answer::ServerError);
        MixpanelClient client(small);
        trackNumbers(client, 0, 14);
        QVERIFY(!flush(client));
        m_server->answer(Answer::Accept);
        QVERIFY(flush(client));
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(5, 14));
        QCOMPARE(log.lines().filter(QStringLiteral("Analytics queue full")).size(), 1);
    }

    void withoutTokenNothingIsKept()
    {
        LogCapture log;
        MixpanelClient::Options anonymous = options();
        // An empty Secret stands for no token, which disables the client even with automatic
        // events on.
        anonymous.token = Secret();
        anonymous.automaticEvents = true;
        MixpanelClient client(anonymous);
        QVERIFY(!client.isEnabled());
        trackNumbers(client, 0, 2);
        QVERIFY(flush(client));
        // Nothing reached the server, no queue file was made and nothing was logged, yet the flush
        // still reports success.
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!QFile::exists(MixpanelClient::queueFile(m_data->path())));
        QVERIFY(log.lines().isEmpty());
    }

    void tokenStaysOffTheDisk()
    {
        m_server->answer(Answer::ServerError);
        {
            MixpanelClient client(options());
            trackNumbers(client, 0, 9);
            QVERIFY(!flush(client));
        }
        QVERIFY(queuedOnDisk() == 10);
        // Walks every file under the data folder, hidden ones and subfolders included, and checks
        // that none holds the token bytes.
        QDirIterator files(m_data->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(kToken.toLatin1()), qPrintable(file.fileName()));
        }
    }

    void unwritableDataDirectoryKeepsEventsInMemory()
    {
        // A plain file where the data folder should be means the queue file cannot be created
        // inside it.
        QFile blocker(m_data->filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MixpanelClient::Options nowhere = options();
        nowhere.dataDirectory = blocker.fileName();
        LogCapture log;
        MixpanelClient client(nowhere);
        trackNumbers(client, 0, 1);
        QVERIFY(flush(client));
        QCOMPARE(numbersOf(m_server->acceptedEvents()), range(0, 1));
        // The client keeps its queue in memory, logs that fallback once, and still delivers both
        // events.
        QCOMPARE(log.lines().filter(QStringLiteral("Analytics queue kept in memory only:")).size(), 1);
    }
};

PIXOVERA_TEST_MAIN(TestMixpanelClient)
#include "tst_mixpanelclient.moc"
