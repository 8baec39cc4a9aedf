/*
 * Drives NetworkHandler's two request paths against a local FakeHttpServer, whose one POST /answer
 * route replays whatever m_answer holds, so each data row only swaps that response. fetchJSON is
 * awaited through waitForTask and gives a result holding either a JSON document or an error with a
 * domain and a code. postJSON reports through a completion callback, which the tests count to show
 * it runs once: after the call returns for a usable URL, but at once for an unparsable one. Every
 * request uses quick() limits so the time-out rows end quickly. Header-text parsing is tested
 * directly and through the fields the server records.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "platform/net/NetworkHandler.h"
#include "fakes/FakeHttpServer.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

// The error domain the tests expect for transport-level failures: refused or lost connections,
// time-outs, oversize bodies and non-HTTP schemes. It is kept apart from NetworkHandler's own
// parsing and response domains.
const QString kTransport = QString::fromLatin1(HttpClient::kTransportDomain);

// The outcome a data row expects, compared with the result's error domain and code.
struct Expected
{
    QString domain; // empty: success
    int code = 0;
};

// Record of what a postJSON completion delivered. It is held by shared_ptr so that the by-value
// lambda can still write to it, and calls lets a test check both that the completion ran and that
// it ran only once.
struct Completion
{
    int calls = 0;
    std::optional<QJsonObject> object;
    std::optional<Error> error;
};

} // namespace

// Registers Expected with the meta-type system so that QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(Expected)

class TestNetworkHandler : public QObject
{
    Q_OBJECT

private:
    // One server for the whole test case. Its routes are added in initTestCase, and its request
    // log is cleared before each test by init.
    FakeHttpServer m_server;
    // The response the /answer route returns. The route reads it when a request arrives, so a test
    // only has to assign it before sending.
    FakeResponse m_answer;

    // Short limits so that the time-out paths finish quickly.
    static NetworkHandler::Options quick()
    {
        NetworkHandler::Options options;
        // A 300 ms idle limit is passed by the "never answers" row and by the row delayed 1500 ms.
        // The 64 KiB body cap is below the 128 KiB bigBody, so that row fails with TooLarge.
        options.requestTimeout = 300ms;
        options.sessionTimeout = 2s;
        options.maxBodyBytes = 64 * 1024;
        return options;
    }

    // Absolute URL on the fake server: the base URL with the given path appended, e.g. "/answer".
    QString url(const char *path) const { return m_server.baseUrl().toString() + QString::fromLatin1(path); }

    // Builds a POST to /answer with a JSON content type. Tests change the returned copy (its URL
    // or extra headers) before passing it to fetchJSON.
    NetworkHandler::PreparedRequest post(const QByteArray &body)
    {
        NetworkHandler::PreparedRequest prepared;
        prepared.request.setUrl(QUrl(url("/answer")));
        prepared.request.setRawHeader("content-type", "application/json");
        prepared.method = "POST";
        prepared.body = body;
        return prepared;
    }

    // Posts and waits until the completion ran, then a little longer to catch a second call.
    std::shared_ptr<Completion> postAndWait(const QString &target, const std::optional<QString> &headers,
                                            const QString &body = QStringLiteral("{}"))
    {
        auto seen = std::make_shared<Completion>();
        NetworkHandler::postJSON(target, headers, body, [seen](std::optional<QJsonObject> object, std::optional<Error> error) {
            ++seen->calls;
            seen->object = std::move(object);
            seen->error = std::move(error);
        }, quick());
        // QTRY_VERIFY_WITH_TIMEOUT leaves the enclosing function with a bare return on failure, so
        // it is wrapped in a void lambda because postAndWait returns a value. It spins the event
        // loop for up to 5000 ms.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(seen->calls > 0, 5000); }();
        // The extra 50 ms gives a stray second completion time to arrive before the caller checks
        // for exactly one call.
        QTest::qWait(50);
        return seen;
    }

    // A JSON array holding one 128 KiB string: twice the 64 KiB cap in quick(), yet valid JSON, so
    // only the size limit can reject it.
    static QByteArray bigBody() { return "[\"" + QByteArray(128 * 1024, 'x') + "\"]"; }

private slots:
    void initTestCase()
    {
        // Registered once. The lambda captures this, so every request returns the m_answer current
        // at that moment.
        m_server.on("POST", QStringLiteral("/answer"), [this](const RecordedRequest &) { return m_answer; });
    }

    // Clears the recorded requests, so each test's checks on m_server.requests() see only its own
    // traffic.
    void init() { m_server.clearRequests(); }

    // Only a 200 whose body is a JSON object or array succeeds. An empty, HTML or bare-number body
    // fails parsing with -1000. Any other status fails as an invalid response with -1001, even a
    // 201 with a valid object. Transport faults keep their transport code.
    void fetchJSON_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<Expected>("expected");
        const QJsonObject object{{QStringLiteral("ok"), true}};
        // Service-style error body whose message text is later checked to be absent from the error
        // description.
        const QJsonObject serviceError{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QStringLiteral("bad prompt")}}}};
        const QString invalid = QString::fromLatin1(NetworkHandler::kInvalidResponseDomain);
        const QString parsing = QString::fromLatin1(NetworkHandler::kParsingFailedDomain);

        QTest::newRow("200 object") << FakeResponse::json(object) << Expected{};
        QTest::newRow("200 array") << FakeResponse::json(QJsonArray{1, 2}) << Expected{};
        QTest::newRow("200 empty body") << FakeResponse::raw({}, 200) << Expected{parsing, -1000};
        QTest::newRow("200 not JSON") << FakeResponse::raw("<html>", 200) << Expected{parsing, -1000};
        // A top-level number is expected to fail parsing in the same way as text that is not JSON.
        QTest::newRow("200 bare number") << FakeResponse::raw("42", 200) << Expected{parsing, -1000};
        QTest::newRow("400 JSON error") << FakeResponse::json(serviceError, 400) << Expected{invalid, -1001};
        QTest::newRow("500 JSON error") << FakeResponse::json(serviceError, 500) << Expected{invalid, -1001};
        QTest::newRow("201 object") << FakeResponse::json(object, 201) << Expected{invalid, -1001};
        // A cut-off body and a closed connection both surface as ConnectionLost, not as a parsing
        // failure.
        QTest::newRow("truncated") << FakeResponse::json(object).truncated() << Expected{kTransport, HttpClient::ConnectionLost};
        QTest::newRow("closed") << FakeResponse::close() << Expected{kTransport, HttpClient::ConnectionLost};
        QTest::newRow("never answers") << FakeResponse::hang() << Expected{kTransport, HttpClient::TimedOut};
        // This response is delayed 1500 ms: past the 300 ms requestTimeout but inside the 2 s
        // sessionTimeout, so the per-request limit is what fires.
        QTest::newRow("later than the idle time-out") << FakeResponse::json(object).after(1500ms)
                                                      << Expected{kTransport, HttpClient::TimedOut};
        QTest::newRow("body over the cap") << FakeResponse::raw(bigBody(), 200, "application/json")
                                           << Expected{kTransport, HttpClient::TooLarge};
    }

    void fetchJSON()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(Expected, expected);
        // Must be set before the request is sent, because the route reads m_answer when the
        // request arrives.
        m_answer = answer;

        const auto result = waitForTask(NetworkHandler::fetchJSON(post("{\"q\":1}"), quick()));
        if (expected.domain.isEmpty()) {
            QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().describe()));
            // Success rows compare only the top-level kind, array or object, against what the fake
            // body parses to.
            QCOMPARE(QJsonDocument::fromJson(answer.body).isArray(), result.value().isArray());
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().domain(), expected.domain);
            QCOMPARE(result.error().code(), expected.code);
            // A service's own error text never reaches the caller of this path.
            QVERIFY(!result.error().describe().contains(QStringLiteral("bad prompt")));
        }
        // Qt's HTTP stack sends a request once more by itself when a connection closes before any answer.
        QVERIFY(!m_server.requests().isEmpty());
        // Only the first recorded copy is checked, so a repeated send does not change the outcome.
        const RecordedRequest sent = m_server.requests().constFirst();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.body, QByteArray("{\"q\":1}"));
    }

    void fetchJSONFailsOnRefusedConnection()
    {
        auto prepared = post("{}");
        // unusedPort gives a port with no listener, so the connection is refused before any HTTP
        // exchange.
        prepared.request.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(FakeHttpServer::unusedPort())));
        const auto result = waitForTask(NetworkHandler::fetchJSON(prepared, quick()));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), kTransport);
        QCOMPARE(result.error().code(), int(HttpClient::CannotConnect));
        // The description must not contain the target host address.
        QVERIFY(!result.error().describe().contains(QStringLiteral("127.0.0.1")));
    }

    void redirectsStayOnTheSameOrigin_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same origin is followed") << true;
        QTest::newRow("another origin is refused") << false;
    }

    // The first answer is a 307 to /moved, on either the same server or a second one. A 307 keeps
    // the POST method and body, so /moved is registered for POST on both servers.
    void redirectsStayOnTheSameOrigin()
    {
        QFETCH(bool, sameOrigin);
        FakeHttpServer elsewhere;
        elsewhere.on("POST", QStringLiteral("/moved"), [](const RecordedRequest &) { return FakeResponse::json(QJsonObject{}); });
        m_server.on("POST", QStringLiteral("/moved"), [](const RecordedRequest &) { return FakeResponse::json(QJsonObject{}); });
        const QUrl target = (sameOrigin ? m_server.baseUrl() : elsewhere.baseUrl()).resolved(QUrl(QStringLiteral("/moved")));
        m_answer = FakeResponse::raw({}, 307).withHeader("Location", target.toEncoded());

        auto prepared = post("{}");
        // A credential on the request is what gives the cross-origin row weight: following that
        // redirect would send the header to another host.
        prepared.request.setRawHeader("authorization", "Bearer secret-token");
        const auto result = waitForTask(NetworkHandler::fetchJSON(prepared, quick()));
        QCOMPARE(result.ok(), sameOrigin);
        // Holds in both rows. The second server must record nothing, so a cross-origin redirect is
        // refused before sending, not just failed afterwards.
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void fetchJSONRefusesSchemesOtherThanHttp()
    {
        NetworkHandler::PreparedRequest prepared;
        // A file URL to the running test binary names a file that exists, so only the scheme check
        // can reject it.
        prepared.request.setUrl(QUrl::fromLocalFile(QCoreApplication::applicationFilePath()));
        const auto result = waitForTask(NetworkHandler::fetchJSON(prepared, quick()));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), kTransport);
    }

    // Empty text, a space inside the host and an unclosed IPv6 bracket are the inputs expected to
    // give no usable URL.
    void postJSONWithUnparsableUrlCompletesAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("space inside") << QStringLiteral("http://exa mple.com/x");
        QTest::newRow("broken host") << QStringLiteral("http://[::1/x");
    }

    // The completion is expected before postJSON returns, with NetworkHandler code -1003 and
    // "Invalid URL". The 50 ms wait then rules out a second call, and the empty server log shows
    // nothing was sent.
    void postJSONWithUnparsableUrlCompletesAtOnce()
    {
        QFETCH(QString, text);
        int calls = 0;
        std::optional<Error> error;
        NetworkHandler::postJSON(text, std::nullopt, QStringLiteral("{}"), [&](std::optional<QJsonObject> object, std::optional<Error> e) {
            ++calls;
            // QVERIFY here returns only from the lambda, but QTest still records the failure.
            QVERIFY(!object);
            error = e;
        });
        QCOMPARE(calls, 1);
        QVERIFY(error);
        QCOMPARE(error->domain(), QStringLiteral("NetworkHandler"));
        QCOMPARE(error->code(), -1003);
        QCOMPARE(error->describe(), QStringLiteral("Invalid URL"));
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        QVERIFY(m_server.requests().isEmpty());
    }

    // postJSON does not check the status, so a 500 carrying an object still delivers it. A
    // top-level array gives invalidJSON -1000. Text that is not JSON gives ParseError and one
    // logged line. A 204 with no body completes with neither an object nor an error.
    void postJSON_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("hasObject");
        QTest::addColumn<Expected>("expected");
        const QJsonObject object{{QStringLiteral("id"), QStringLiteral("rec1")}};
        QTest::newRow("200 object") << FakeResponse::json(object) << true << Expected{};
        QTest::newRow("500 object: status not examined") << FakeResponse::json(object, 500) << true << Expected{};
        QTest::newRow("200 array") << FakeResponse::json(QJsonArray{object}) << false
                                   << Expected{QStringLiteral("invalidJSON"), -1000};
        QTest::newRow("not JSON") << FakeResponse::raw("oops", 200) << false
                                  << Expected{QString::fromLatin1(NetworkHandler::kParseErrorDomain), NetworkHandler::ParseError};
        QTest::newRow("no body") << FakeResponse::raw({}, 204) << false << Expected{};
        QTest::newRow("closed") << FakeResponse::close() << false << Expected{kTransport, HttpClient::ConnectionLost};
        QTest::newRow("never answers") << FakeResponse::hang() << false << Expected{kTransport, HttpClient::TimedOut};
    }

    void postJSON()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, hasObject);
        QFETCH(Expected, expected);
        m_answer = answer;
        LogCapture log;

        auto seen = std::make_shared<Completion>();
        NetworkHandler::postJSON(url("/answer"), std::nullopt, QStringLiteral("{\"a\":1}"),
                                 [seen](std::optional<QJsonObject> object, std::optional<Error> error) {
                                     ++seen->calls;
                                     seen->object = std::move(object);
                                     seen->error = std::move(error);
                                 }, quick());
        QCOMPARE(seen->calls, 0); // never inside postJSON
        // Polls for up to 5000 ms; the 50 ms wait that follows catches any second call.
        QTRY_VERIFY_WITH_TIMEOUT(seen->calls > 0, 5000);
        QTest::qWait(50);
        QCOMPARE(seen->calls, 1);

        QCOMPARE(bool(seen->object), hasObject);
        if (hasObject)
            QCOMPARE(seen->object->value(QStringLiteral("id")).toString(), QStringLiteral("rec1"));
        QCOMPARE(bool(seen->error), !expected.domain.isEmpty());
        if (seen->error) {
            QCOMPARE(seen->error->domain(), expected.domain);
            QCOMPARE(seen->error->code(), expected.code);
        }
        // The single "error: " line must appear for the parse-error row only. Any other row must
        // not produce exactly that one line.
        const bool parseFailure = expected.domain == QString::fromLatin1(NetworkHandler::kParseErrorDomain);
        QCOMPARE(log.lines().size() == 1 && log.lines().constFirst().startsWith(QStringLiteral("error: ")), parseFailure);
    }

    // Header text must be a JSON object mapping names to strings. Otherwise none of its fields are
    // sent and the content type falls back to form-urlencoded. A number value or a CR LF inside a
    // value drops the whole set silently, while text that is not JSON logs one line.
    void postJSONSendsBodyAndHeaderFields_data()
    {
        QTest::addColumn<std::optional<QString>>("headers");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("logLine");
        const QByteArray form("application/x-www-form-urlencoded");
        QTest::newRow("header object") << std::optional<QString>(QStringLiteral(R"({"Authorization":"Bearer t0k","Content-Type":"application/json"})"))
                                       << QByteArray("Bearer t0k") << QByteArray("application/json") << QString();
        QTest::newRow("no header text") << std::optional<QString>() << QByteArray() << form << QString();
        QTest::newRow("header text not JSON") << std::optional<QString>(QStringLiteral("Authorization: Bearer t0k"))
                                              << QByteArray() << form << QStringLiteral("Failed to parse headers JSON: ");
        QTest::newRow("a value not text") << std::optional<QString>(QStringLiteral(R"({"Authorization":"Bearer t0k","X-Count":3})"))
                                          << QByteArray() << form << QString();
        QTest::newRow("line break smuggling a field") << std::optional<QString>(QStringLiteral(R"({"Authorization":"Bearer t0k\r\nX-Evil: 1"})"))
                                                      << QByteArray() << form << QString();
    }

    void postJSONSendsBodyAndHeaderFields()
    {
        QFETCH(std::optional<QString>, headers);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, logLine);
        m_answer = FakeResponse::json(QJsonObject{});
        LogCapture log;

        // The non-ASCII characters check that the body goes out as UTF-8 bytes.
        const QString body = QStringLiteral("{\"text\":\"caf\u00e9 \u2713\"}");
        const auto seen = postAndWait(url("/answer"), headers, body);
        QCOMPARE(seen->calls, 1);
        QCOMPARE(m_server.requests().size(), 1);
        const RecordedRequest sent = m_server.requests().constFirst();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.body, body.toUtf8());
        QCOMPARE(sent.header("Authorization"), authorization);
        QCOMPARE(sent.header("Content-Type"), contentType);
        // Holds in every row, so a line break in a value can never add a field of its own.
        QVERIFY(sent.header("X-Evil").isEmpty());
        if (logLine.isEmpty())
            QVERIFY(log.lines().isEmpty());
        else
            QVERIFY(log.lines().size() == 1 && log.lines().constFirst().startsWith(logLine));
    }

    // A map is given only for a JSON object whose values are all strings, the empty object
    // included. Arrays and non-string values give nullopt with nothing logged. Text that is not
    // JSON, or is empty, logs the parse message. A lone high surrogate cannot be converted and
    // logs its own message.
    void parseHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yields");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("object of texts") << QStringLiteral(R"({"A":"1","b":"two"})") << true << QString();
        QTest::newRow("empty object") << QStringLiteral("{}") << true << QString();
        QTest::newRow("array") << QStringLiteral(R"(["A"])") << false << QString();
        QTest::newRow("a number value") << QStringLiteral(R"({"A":1})") << false << QString();
        QTest::newRow("a null value") << QStringLiteral(R"({"A":null})") << false << QString();
        QTest::newRow("not JSON") << QStringLiteral("A=1") << false << QStringLiteral("Failed to parse headers JSON: ");
        QTest::newRow("empty text") << QString() << false << QStringLiteral("Failed to parse headers JSON: ");
        QTest::newRow("lone surrogate") << (QStringLiteral(R"({"A":")") + QChar(0xD800) + QStringLiteral(R"("})"))
                                        << false << QStringLiteral("Failed to convert headers string to data");
    }

    void parseHeaders()
    {
        QFETCH(QString, text);
        QFETCH(bool, yields);
        QFETCH(QString, logLine);
        LogCapture log;
        const auto fields = NetworkHandler::parseHeaders(text);
        QCOMPARE(bool(fields), yields);
        // Only the first row has entries; its lowercase key "b" must come back as written, with
        // its value unchanged.
        if (fields && !fields->isEmpty())
            QCOMPARE(fields->value(QStringLiteral("b")), QStringLiteral("two"));
        if (logLine.isEmpty())
            QVERIFY(log.lines().isEmpty());
        else
            QVERIFY2(log.lines().size() == 1 && log.lines().constFirst().startsWith(logLine), qPrintable(log.lines().join(u'|')));
    }
};

PIXOVERA_TEST_MAIN(TestNetworkHandler)
#include "tst_networkhandler.moc"
