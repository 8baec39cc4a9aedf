/*
 * Drives FalClient::subscribe against a local fake queue service. The client submits a model
 * input, polls its status with logs until it completes, then fetches the result, reporting each
 * status to a callback. The fixture builds a client aimed at the fake with a short poll interval
 * and a callback that appends every update to m_updates, and init gives each case a new fake and
 * an empty record. Cases inspect the requests the fake recorded, check how service errors,
 * malformed answers, timeouts and unusable addresses become errors with a domain and code, and
 * check that the key stays on the fake's origin.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "fakes/FakeFal.h"
#include "platform/fal/FalClient.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FakeFal::Scenario)

namespace {

// Two parts joined by a colon. verifyNoKeyIn looks for the part after the colon in error
// descriptions.
const QString kCredentials = QStringLiteral("0b6e2a8c-1111-4222-8333-944455556666:0123456789abcdef0123456789abcdef");
// A three-segment model. Status polls and the response URL use only its first two segments, as the
// "/fal-ai/flux-1/requests/req-1" checks show.
const QString kModel = QStringLiteral("fal-ai/flux-1/schnell");
const QString kFalDomain = QString::fromLatin1(FalClient::kErrorDomain);

} // namespace

class TestFalClient : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for each case, so recorded requests, scenarios and overridden answers
    // never carry over.
    std::unique_ptr<FakeFal> m_fal;
    // Filled by the onQueueUpdate callback in arrival order and compared after each subscribe.
    QList<FalQueueUpdate> m_updates;

    FalClient client(const QString &queueUrl = {}) const
    {
        FalClientConfig config;
        // An empty argument means the fake. unusableAddressesFail passes its own text to reach the
        // URL checks.
        config.queueUrl = queueUrl.isEmpty() ? m_fal->baseUrl().toString() : queueUrl;
        config.credentials = Secret(kCredentials);
        // Each single request gives up after 2 s. The overall deadline for the subscription comes
        // separately from FalSubscribeOptions.
        config.requestTimeout = 2s;
        return FalClient(config);
    }

    FalSubscribeOptions options(std::chrono::milliseconds timeout = 5s)
    {
        FalSubscribeOptions subscribe;
        // A 10 ms poll interval keeps the multi-poll cases quick. timesOutAndCancels lowers the
        // overall timeout to 300 ms.
        subscribe.pollInterval = 10ms;
        subscribe.timeout = timeout;
        // The lambda captures this, so the options must not outlive the test object. Updates of
        // every kind are recorded.
        subscribe.onQueueUpdate = [this](const FalQueueUpdate &update) { m_updates.append(update); };
        return subscribe;
    }

    static QJsonObject input()
    {
        return QJsonObject{{QStringLiteral("prompt"), QStringLiteral("a red fox")}, {QStringLiteral("enable_safety_checker"), true}};
    }

    Result<QJsonObject> subscribe(std::chrono::milliseconds timeout = 5s, const QString &model = kModel)
    {
        return waitForTask(client().subscribe(model, input(), options(timeout)));
    }

    // section(':', 1) takes the text after the colon, so the check fails if an error description
    // repeats that half of the credential.
    void verifyNoKeyIn(const Error &error) const { QVERIFY(!error.describe().contains(kCredentials.section(u':', 1))); }

private slots:
    void init()
    {
        m_fal = std::make_unique<FakeFal>();
        m_updates.clear();
    }

    void submitsPollsWithLogsAndFetchesTheResult()
    {
        // Two polls answer "in queue" and two "in progress" before completion. That gives
        // positions 1 then 0, then log messages 1 and 2, then the completed update: five updates
        // and five polls in all.
        m_fal->setQueuedPolls(2);
        m_fal->setProgressPolls(2);
        const auto result = subscribe();
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().describe()));

        const QString url = result.value().value(QStringLiteral("images")).toArray().at(0).toObject().value(QStringLiteral("url")).toString();
        QVERIFY(url.startsWith(m_fal->baseUrl().toString() + QStringLiteral("/pictures/")));

        using Kind = FalQueueUpdate::Kind;
        QCOMPARE(m_updates.size(), 5);
        QCOMPARE(m_updates.at(0).kind, Kind::InQueue);
        QCOMPARE(m_updates.at(0).position, 1);
        QCOMPARE(m_updates.at(1).position, 0);
        // The response URL drops the model's last segment, "schnell".
        QVERIFY(m_updates.at(1).responseUrl.endsWith(QStringLiteral("/fal-ai/flux-1/requests/req-1")));
        QCOMPARE(m_updates.at(2).kind, Kind::InProgress);
        QCOMPARE(m_updates.at(2).logs.size(), 1);
        QCOMPARE(m_updates.at(2).logs.at(0).message, FakeFal::logMessage(1));
        QCOMPARE(m_updates.at(3).logs.at(0).message, FakeFal::logMessage(2));
        QCOMPARE(m_updates.at(4).kind, Kind::Completed);
        QCOMPARE(m_updates.at(4).logs.at(0).message, QStringLiteral("Done"));
        QVERIFY(m_updates.at(4).responseUrl.endsWith(QStringLiteral("/fal-ai/flux-1/requests/req-1")));

        const auto submissions = m_fal->submissions();
        QCOMPARE(submissions.size(), 1);
        QCOMPARE(submissions.at(0).path, QStringLiteral("/fal-ai/flux-1/schnell"));
        QCOMPARE(submissions.at(0).json(), input());
        QCOMPARE(submissions.at(0).header("Content-Type"), QByteArray("application/json"));
        // The whole credential, both halves, goes in a "Key" authorization header on the
        // submission and on every poll.
        const QByteArray authorization = "Key " + kCredentials.toUtf8();
        QCOMPARE(submissions.at(0).header("Authorization"), authorization);

        const auto polls = m_fal->statusPolls();
        QCOMPARE(polls.size(), 5);
        for (const RecordedRequest &poll : polls) {
            // Every poll asks for logs, which is how the in-progress and completed updates carry
            // messages.
            QCOMPARE(poll.query.queryItemValue(QStringLiteral("logs")), QStringLiteral("1"));
            QCOMPARE(poll.header("Authorization"), authorization);
        }
        QCOMPARE(m_fal->resultFetches().size(), 1);
        // A subscription that completes sends no cancellation.
        QVERIFY(m_fal->cancellations().isEmpty());
    }

    void failuresCarryTheServiceMessage_data()
    {
        QTest::addColumn<FakeFal::Scenario>("scenario");
        QTest::addColumn<std::optional<FakeResponse>>("submitAnswer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString nsfw = QStringLiteral("NSFW content detected");
        using Override = std::optional<FakeResponse>;
        // Either an override replaces the fake's answer to the submission, or the scenario alone
        // decides. Both refusal rows expect 422 with the service's text, whether the refusal comes
        // at submission or at the result fetch.
        QTest::newRow("refused at submission") << FakeFal::Scenario::RefusedAtSubmit << Override() << 422 << nsfw;
        QTest::newRow("refused at the result") << FakeFal::Scenario::RefusedAtResult << Override() << 422 << nsfw;
        QTest::newRow("detail as text") << FakeFal::Scenario::Completes
                                        << Override(FakeResponse::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Insufficient balance")}}, 403))
                                        << 403 << QStringLiteral("Insufficient balance");
        // A non-JSON error page has no message to carry, so the description must at least name the
        // status.
        QTest::newRow("error page") << FakeFal::Scenario::Completes << Override(FakeResponse::raw("<html>bad gateway</html>", 502, "text/html"))
                                    << 502 << QStringLiteral("status 502");
    }

    void failuresCarryTheServiceMessage()
    {
        QFETCH(FakeFal::Scenario, scenario);
        QFETCH(std::optional<FakeResponse>, submitAnswer);
        QFETCH(int, code);
        QFETCH(QString, message);
        m_fal->setScenario(scenario);
        // Only rows with an override change the submission answer; the others keep the scenario's
        // own.
        if (submitAnswer)
            m_fal->answerSubmitWith(*submitAnswer);

        const auto result = subscribe();
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), kFalDomain);
        QCOMPARE(result.error().code(), code);
        QVERIFY2(result.error().describe().contains(message), qPrintable(result.error().describe()));
        // Every failure is checked for the secret half of the key, whatever its source.
        verifyNoKeyIn(result.error());
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<FakeResponse>("submitAnswer");
        // Each answer has status 200 but yields no usable request id. The id is placed in the poll
        // path, so one containing a slash is refused too.
        QTest::newRow("not JSON") << FakeResponse::raw("ok", 200);
        QTest::newRow("JSON array") << FakeResponse::json(QJsonArray{1});
        QTest::newRow("no request id") << FakeResponse::json(QJsonObject{{QStringLiteral("status_url"), QStringLiteral("x")}});
        QTest::newRow("request id with a slash") << FakeResponse::json(QJsonObject{{QStringLiteral("request_id"), QStringLiteral("../../x")}});
    }

    void malformedAnswersFail()
    {
        QFETCH(FakeResponse, submitAnswer);
        m_fal->answerSubmitWith(submitAnswer);
        const auto result = subscribe();
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), kFalDomain);
        QCOMPARE(result.error().code(), int(FalClient::InvalidAnswer));
        // Failure must come before any poll is made.
        QVERIFY(m_fal->statusPolls().isEmpty());
    }

    void timesOutAndCancels_data()
    {
        QTest::addColumn<std::optional<FakeResponse>>("statusAnswer");
        // One row keeps the status in progress; the other hangs the status request, so the overall
        // deadline must also cut off an unanswered poll.
        QTest::newRow("in progress for ever") << std::optional<FakeResponse>();
        QTest::newRow("status never answers") << std::optional<FakeResponse>(FakeResponse::hang());
    }

    void timesOutAndCancels()
    {
        QFETCH(std::optional<FakeResponse>, statusAnswer);
        m_fal->setScenario(FakeFal::Scenario::NeverCompletes);
        if (statusAnswer)
            m_fal->answerStatusWith(*statusAnswer);

        // 300 ms is well below the 2 s request timeout, so in the hanging row it is the overall
        // deadline that ends the wait.
        const auto result = subscribe(300ms);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), kFalDomain);
        QCOMPARE(result.error().code(), int(FalClient::TimedOut));
        // A timed-out subscription never fetches a result.
        QVERIFY(m_fal->resultFetches().isEmpty());
        // QTRY is needed because the cancellation may arrive after the failed result is reported.
        // Exactly one is expected, and it carries the same key.
        QTRY_COMPARE(m_fal->cancellations().size(), 1);
        QCOMPARE(m_fal->cancellations().at(0).header("Authorization"), "Key " + kCredentials.toUtf8());
    }

    void addressesOnAnotherOriginAreNotFollowed()
    {
        // The key goes with every poll: it must never be sent to a host the answer merely names.
        m_fal->setScenario(FakeFal::Scenario::ForeignUrls);
        // The fake's answers name addresses on another origin. Subscribe still succeeds, so polls
        // and the result fetch went to the fake's own origin.
        const auto result = subscribe();
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().describe()));
        QVERIFY(!m_fal->statusPolls().isEmpty());
        QCOMPARE(m_fal->resultFetches().size(), 1);
    }

    void redirectToAnotherOriginIsRefused()
    {
        FakeFal elsewhere;
        // A 307 points the submission at a second fake. The client must fail rather than resend
        // the keyed request there, so the second fake records nothing.
        m_fal->answerSubmitWith(FakeResponse::raw({}, 307).withHeader("Location", elsewhere.baseUrl().toEncoded() + "/fal-ai/flux-1/schnell"));
        const auto result = subscribe();
        QVERIFY(!result.ok());
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void modelWithoutSubPathKeepsItsPath()
    {
        // A model of only two segments has no sub-path to drop, so polls go under the full model
        // path.
        const auto result = subscribe(5s, QStringLiteral("fal-ai/gpt-image-1.5"));
        QVERIFY(result.ok());
        QCOMPARE(m_fal->submissions().at(0).path, QStringLiteral("/fal-ai/gpt-image-1.5"));
        QVERIFY(m_fal->statusPolls().at(0).path.startsWith(QStringLiteral("/fal-ai/gpt-image-1.5/requests/")));
    }

    void unusableAddressesFail_data()
    {
        QTest::addColumn<QString>("queueUrl");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        const QString transport = QString::fromLatin1(HttpClient::kTransportDomain);
        // The first three rows fail with InvalidURL: text that is not a URL, a non-HTTP scheme,
        // and a model with no slash. The last row is a valid address nobody listens on, which
        // fails in the transport domain instead.
        QTest::newRow("queue URL not a URL") << QStringLiteral("queue fal run") << kModel << kFalDomain << int(FalClient::InvalidURL);
        QTest::newRow("queue URL not http") << QStringLiteral("file:///tmp") << kModel << kFalDomain << int(FalClient::InvalidURL);
        QTest::newRow("model without alias") << QString() << QStringLiteral("flux") << kFalDomain << int(FalClient::InvalidURL);
        QTest::newRow("nothing listening")
            << QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()) << kModel << transport << int(HttpClient::CannotConnect);
    }

    void unusableAddressesFail()
    {
        QFETCH(QString, queueUrl);
        QFETCH(QString, model);
        QFETCH(QString, domain);
        QFETCH(int, code);
        const auto result = waitForTask(client(queueUrl).subscribe(model, input(), options()));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), domain);
        QCOMPARE(result.error().code(), code);
        // None of these rows reaches the queue, so the update callback is never called.
        QVERIFY(m_updates.isEmpty());
    }
};

PIXOVERA_TEST_MAIN(TestFalClient)
#include "tst_falclient.moc"
