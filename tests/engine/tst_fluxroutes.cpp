/*
 * Exercises the two image routes, a Together AI generation request and the fal queue, against
 * local fake servers, checking what each route sends and how it reads answers and failures. Before
 * each test function and each data row, init makes fresh fakes, activates remote configuration
 * holding both API keys and marks the app as launched. The helpers then build a RouteRequest the
 * way the coordinator does, run the route's task to the end with waitForTask, and read what the
 * fake recorded. Remote values and the launch preference are process-wide, so a test that needs
 * other values sets them before it builds its request. Data-driven tests pair a _data table with a
 * slot that fetches its columns.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/FalRoute.h"
#include "engine/RouteRequest.h"
#include "engine/StyleCatalogue.h"
#include "engine/TogetherRoute.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeTogether.h"
#include "platform/fal/FalClient.h"
#include "platform/net/HttpClient.h"

#include <QImage>
#include <QJsonArray>

using namespace std::chrono_literals;

// Registering these types lets the QTest data tables below use them as column types and fetch them
// with QFETCH.
Q_DECLARE_METATYPE(PatternType)
Q_DECLARE_METATYPE(PictureShape)
Q_DECLARE_METATYPE(FakeTogether::Answer)
Q_DECLARE_METATYPE(FakeFal::Scenario)

namespace {

// Fixed key placed in remote configuration for the Together route; verifyNoSecretIn searches log
// lines and error descriptions for this exact text.
const QString kTogetherKey = QStringLiteral("c4a7e1d2b3f40516273849aabbccddeeff00112233445566778899aabbccddee");
// The part before the colon is treated as a key id and the part after it as the secret half:
// verifyNoSecretIn checks the whole key's secret half, and falLogsNeverShowTheKey checks each half
// on its own.
const QString kFalKey = QStringLiteral("7d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d:00112233445566778899aabbccddeeff");

} // namespace

// The two FLUX routes (Together AI and the fal queue) with requests built as the coordinator builds
// them from remote configuration.
class TestFluxRoutes : public QObject
{
    Q_OBJECT

private:
    // Both fakes are replaced in init, so recorded requests and configured answers never carry
    // over from one test or data row to the next.
    std::unique_ptr<FakeTogether> m_together;
    std::unique_ptr<FakeFal> m_fal;

    // The 300 ms request timeout is what turns the Slow answer, delayed 1500 ms in
    // togetherFailures, into a transport time-out, while the 100 ms delay in
    // routeMayGoAwayWhileARequestIsOut still succeeds.
    static TogetherRoute buildTogether()
    {
        NetworkHandlerOptions network;
        network.requestTimeout = 300ms;
        network.sessionTimeout = 3s;
        return TogetherRoute(network);
    }

    // Polling every 10 ms keeps the fake's queued and in-progress polls quick; tests that expect
    // the queue never to finish pass a 300 ms overall timeout instead of the 3 s default.
    static FalRoute buildFal(std::chrono::milliseconds timeout = 3s)
    {
        FalRoute::Options options;
        options.pollInterval = 10ms;
        options.timeout = timeout;
        options.requestTimeout = 1s;
        return FalRoute(options);
    }

    // An empty togetherBase means the fake's own address; togetherUnreachable passes an unused
    // port or a host with a space instead. The fal address is always the fake's, and the third
    // endpoint is left empty.
    RouteEndpoints endpoints(QString togetherBase = {}) const
    {
        return {togetherBase.isEmpty() ? m_together->baseUrl().toString() : togetherBase, m_fal->baseUrl().toString(), {}};
    }

    // Goes through RouteRequest::forRoute so that remote configuration and the style are applied
    // as in the app, then overrides only the shape, which defaults to square.
    RouteRequest request(RouteKind route, const QString &prompt, PatternType kind, QString togetherBase = {},
                         PictureShape shape = PictureShape::square) const
    {
        Pattern pattern;
        pattern.patternType = kind;
        RouteRequest request = RouteRequest::forRoute(route, pattern, prompt, endpoints(togetherBase));
        request.shape = shape;
        return request;
    }

    // The hash is taken by value so both API keys can be added to whatever values a test passes,
    // keeping the routes' credentials in place whatever else is set.
    static void setRemote(QHash<QString, QString> values)
    {
        values.insert(RemoteConfigKeys::togetherAIAPIKey, kTogetherKey);
        values.insert(RemoteConfigKeys::falAIAPIKey, kFalKey);
        RemoteConfigManager::shared().config.activate(values);
    }

    // Stores the text "true" when launched and an invalid QVariant otherwise, so that tests can
    // later read back whether the route's first-launch check left the preference set.
    static void setLaunched(bool launched)
    {
        Preferences::standard().setObject(PreferenceKeys::appLoaded, launched ? QVariant(QStringLiteral("true")) : QVariant());
    }

    // A fresh route is built for every call, so no state from an earlier request in the same test
    // reaches this one.
    RouteOutcome together(const QString &prompt, PatternType kind = PatternType::plain, QString base = {})
    {
        return waitForTask(buildTogether().generate(request(RouteKind::together, prompt, kind, base)));
    }

    RouteOutcome fal(const QString &prompt, PatternType kind = PatternType::plain)
    {
        return waitForTask(buildFal().generate(request(RouteKind::fal, prompt, kind)));
    }

    // Returns an empty object when nothing was recorded, so value lookups in the tests give
    // undefined values instead of indexing an empty list.
    QJsonObject sentBody() const
    {
        const auto sent = m_together->generations();
        return sent.isEmpty() ? QJsonObject() : sent.constLast().json();
    }

    // Yields a null image on transport failure, on any status but 200, or when the bytes do not
    // decode, so a non-null result shows that the answered address really serves a picture.
    static QImage download(const QUrl &url)
    {
        auto answer = waitForTask(HttpClient::send(QNetworkRequest(url), "GET"));
        return answer && answer.value().statusCode == 200 ? QImage::fromData(answer.value().body) : QImage();
    }

    // Checks the whole Together key and the secret half of the fal key; the fal key id alone is
    // checked separately in falLogsNeverShowTheKey.
    static void verifyNoSecretIn(const QStringList &texts)
    {
        for (const QString &text : texts) {
            QVERIFY2(!text.contains(kTogetherKey) && !text.contains(kFalKey.section(u':', 1)), qPrintable(text));
        }
    }

private slots:
    void init()
    {
        // Fresh fakes each run, then remote values reduced to the two keys alone, and the app
        // marked as launched, which together are the baseline every test starts from.
        m_together = std::make_unique<FakeTogether>();
        m_fal = std::make_unique<FakeFal>();
        setRemote({});
        setLaunched(true);
    }

    // Each row gives the output format expected for a style and the full prompt sent for "a cat",
    // showing how each style's template wraps the user's text.
    void togetherRequest_data()
    {
        QTest::addColumn<PatternType>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("plain") << PatternType::plain << QStringLiteral("jpeg") << QStringLiteral("a cat");
        QTest::newRow("logo") << PatternType::logo << QStringLiteral("png") << QStringLiteral("generate a high quality logo. a cat");
        QTest::newRow("fashion") << PatternType::fashion << QStringLiteral("png")
                                 << QStringLiteral("androgynous black mannequin, front facing wearing a cat . Show long shot of full body.");
        QTest::newRow("invite") << PatternType::invite << QStringLiteral("jpeg")
                                << QStringLiteral("Create a simple and elegant invitation card. a cat");
    }

    void togetherRequest()
    {
        QFETCH(PatternType, kind);
        QFETCH(QString, format);
        QFETCH(QString, prompt);
        // Captures log lines from here on; a successful Together request must log exactly one
        // line.
        LogCapture log;

        const auto result = together(QStringLiteral("a cat"), kind);
        QVERIFY(result.ok());
        QVERIFY(result.value());

        const auto sent = m_together->generations();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        // QJsonObject comparison covers every key, so a field the route adds or leaves out fails
        // the test, not only a wrong value.
        QJsonObject expected{
            {QStringLiteral("model"), QStringLiteral("black-forest-labs/FLUX.1-schnell")},
            {QStringLiteral("steps"), 4},
            {QStringLiteral("n"), 1},
            {QStringLiteral("height"), 800},
            {QStringLiteral("width"), 800},
            {QStringLiteral("guidance"), 3.5},
            {QStringLiteral("output_format"), format},
            {QStringLiteral("response_format"), QStringLiteral("url")},
            {QStringLiteral("prompt"), prompt},
        };
        // Premium is on by default, which turns the checker off for the Normal style only.
        if (kind == PatternType::plain)
            expected.insert(QStringLiteral("disable_safety_checker"), true);
        // The body compared here is whatever the fake parsed from the one POST it received.
        QCOMPARE(sent.at(0).json(), expected);

        // The three fields go out with lower-case names.
        QByteArrayList names;
        // headers is a list of name/value pairs; collecting the names lets the failure message
        // show every header that was sent.
        for (const auto &[name, value] : sent.at(0).headers)
            names.append(name);
        for (const QByteArray &name : {QByteArray("accept"), QByteArray("authorization"), QByteArray("content-type")})
            QVERIFY2(names.contains(name), names.join(", ").constData());
        QCOMPARE(sent.at(0).header("accept"), QByteArray("application/json"));
        QCOMPARE(sent.at(0).header("content-type"), QByteArray("application/json"));
        QCOMPARE(sent.at(0).header("authorization"), "Bearer " + kTogetherKey.toUtf8());

        QCOMPARE(log.lines(), QStringList{QStringLiteral("generating together image")});
        // The answered address's file extension must match the requested output format, for
        // example "png" for the logo row.
        QCOMPARE(result.value()->path().section(u'.', -1), format);
        QVERIFY(!download(*result.value()).isNull());
    }

    void togetherResolutionIsRemote()
    {
        // A remote resolution of 512 is used for both sides of the default square picture.
        setRemote({{RemoteConfigKeys::imageResolution, QStringLiteral("512")}});
        QVERIFY(together(QStringLiteral("a cat")).ok());
        QCOMPARE(sentBody().value(QStringLiteral("height")).toInt(), 512);
        QCOMPARE(sentBody().value(QStringLiteral("width")).toInt(), 512);
    }

    // At resolution 800, a 2:3 portrait is 640 by 960 and a 3:2 landscape 960 by 640; at 256 a
    // portrait is 224 by 336. At 1400 the long side stops at 1440 and the short side is 960,
    // keeping 3:2.
    void togetherShapes_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<PictureShape>("shape");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("square as always") << QStringLiteral("800") << PictureShape::square << 800 << 800;
        QTest::newRow("portrait 2:3") << QStringLiteral("800") << PictureShape::portrait << 640 << 960;
        QTest::newRow("landscape 3:2") << QStringLiteral("800") << PictureShape::landscape << 960 << 640;
        QTest::newRow("small") << QStringLiteral("256") << PictureShape::portrait << 224 << 336;
        QTest::newRow("long side capped at 1440") << QStringLiteral("1400") << PictureShape::landscape << 1440 << 960;
    }

    void togetherShapes()
    {
        QFETCH(QString, resolution);
        QFETCH(PictureShape, shape);
        QFETCH(int, width);
        QFETCH(int, height);
        setRemote({{RemoteConfigKeys::imageResolution, resolution}});
        const RouteOutcome outcome
            = waitForTask(buildTogether().generate(request(RouteKind::together, QStringLiteral("a cat"), PatternType::plain, {}, shape)));
        QVERIFY(outcome.ok());
        QCOMPARE(sentBody().value(QStringLiteral("width")).toInt(), width);
        QCOMPARE(sentBody().value(QStringLiteral("height")).toInt(), height);
        // Multiples of 16, as the service takes them.
        QCOMPARE(width % 16, 0);
        QCOMPARE(height % 16, 0);
    }

    // Read across the rows: plain with premium always disables the checker; in every other row the
    // checker is disabled only when the launch preference is unset.
    void togetherSafetyRule_data()
    {
        QTest::addColumn<PatternType>("kind");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("disabled");
        // plain with the premium switch on decides without asking the first-launch test
        QTest::newRow("plain, premium, first launch") << PatternType::plain << true << false << true;
        QTest::newRow("plain, premium, launched") << PatternType::plain << true << true << true;
        QTest::newRow("plain, no premium, first launch") << PatternType::plain << false << false << true;
        QTest::newRow("plain, no premium, launched") << PatternType::plain << false << true << false;
        QTest::newRow("logo, premium, first launch") << PatternType::logo << true << false << true;
        QTest::newRow("logo, premium, launched") << PatternType::logo << true << true << false;
    }

    void togetherSafetyRule()
    {
        QFETCH(PatternType, kind);
        QFETCH(bool, premium);
        QFETCH(bool, launched);
        QFETCH(bool, disabled);
        // Premium is set as the text "true" or "false", the form remote configuration values take
        // in this file.
        setRemote({{RemoteConfigKeys::shouldAllowPremiumNSFW, premium ? QStringLiteral("true") : QStringLiteral("false")}});
        setLaunched(launched);

        QVERIFY(together(QStringLiteral("a cat"), kind).ok());
        const QJsonObject body = sentBody();
        QCOMPARE(body.contains(QStringLiteral("disable_safety_checker")), disabled);
        if (disabled)
            QCOMPARE(body.value(QStringLiteral("disable_safety_checker")), QJsonValue(true));
        // The route asks the first-launch test in every case except plain with premium, and asking
        // leaves the launch preference set; so afterwards the preference is valid if it was set
        // before or if the test was asked.
        const bool asked = !(kind == PatternType::plain && premium);
        QCOMPARE(Preferences::standard().object(PreferenceKeys::appLoaded).isValid(), launched || asked);
    }

    void togetherSanitisesThePrompt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("sent");
        QTest::newRow("emoji only") << QStringLiteral("\U0001F431\U0001F525 \u2728") << QString();
        QTest::newRow("line break joins words") << QStringLiteral("red\nfox on\r\nsnow") << QStringLiteral("redfox onsnow");
        QTest::newRow("tabs and runs of spaces") << QStringLiteral("  a \t b   c  ") << QStringLiteral("a b c");
        QTest::newRow("accents keep their letter") << QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e \u00fcber \u00c5ngstr\u00f6m")
                                                   << QStringLiteral("Cafe creme brulee uber Angstrom");
        QTest::newRow("decomposed accent") << QStringLiteral("Beyonce\u0301") << QStringLiteral("Beyonce");
        QTest::newRow("double quotes dropped, apostrophe kept") << QStringLiteral("a \"quoted\" cat's \u201ctoy\u201d")
                                                                << QStringLiteral("a quoted cat's toy");
        QTest::newRow("slashes") << QStringLiteral("AC/DC \\ back/ ") << QStringLiteral("ACDC back");
        QTest::newRow("kept punctuation") << QStringLiteral("Hi, you! (a) [b] {c} x-y_z: 1; 2? ok.")
                                          << QStringLiteral("Hi, you! (a) [b] {c} x-y_z: 1; 2? ok.");
        QTest::newRow("other scripts dropped") << QStringLiteral("\u043a\u043e\u0442 cat \u732b") << QStringLiteral("cat");
        QTest::newRow("letters without decomposition dropped") << QStringLiteral("S\u00f8ren \u0141\u00f3d\u017a") << QStringLiteral("Sren odz");
        QTest::newRow("full-width letters dropped") << QStringLiteral("\uff21\uff22 ab") << QStringLiteral("ab");
    }

    void togetherSanitisesThePrompt()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, sent);
        QVERIFY(together(prompt).ok());
        // The plain style adds no template, so the prompt field holds the sanitised text alone.
        QCOMPARE(sentBody().value(QStringLiteral("prompt")).toString(), sent);
    }

    // Sanitising runs before the style is applied, so an emoji-only prompt leaves the emoji
    // style's template with an empty user text.
    void emojiOnlyPromptSendsTheTemplateAlone()
    {
        QVERIFY(together(QStringLiteral("\U0001F984"), PatternType::emoji).ok());
        QCOMPARE(sentBody().value(QStringLiteral("prompt")).toString(), StyleCatalogue::styledPrompt(PatternType::emoji, QString()));
    }

    // When custom is set it replaces the canned answer with a hand-made body; hasUrl says whether
    // the route should find a picture address. Every row expects success: a parseable answer
    // without a usable address gives an empty result, not an error.
    void togetherAnswers_data()
    {
        QTest::addColumn<std::optional<FakeResponse>>("custom");
        QTest::addColumn<FakeTogether::Answer>("answer");
        QTest::addColumn<bool>("hasUrl");
        using Custom = std::optional<FakeResponse>;
        // Wraps any JSON value as the "data" field of an otherwise well-formed answer, so each row
        // varies only that field.
        auto data = [](const QJsonValue &value) { return Custom(FakeResponse::json(QJsonObject{{QStringLiteral("data"), value}})); };
        const QJsonObject good{{QStringLiteral("url"), QStringLiteral("https://cdn.example/a.jpeg")}};
        QTest::newRow("url") << Custom() << FakeTogether::Answer::Url << true;
        QTest::newRow("empty data") << Custom() << FakeTogether::Answer::EmptyData << false;
        QTest::newRow("no url") << Custom() << FakeTogether::Answer::NoUrl << false;
        QTest::newRow("url not a text") << data(QJsonArray{QJsonObject{{QStringLiteral("url"), 7}}}) << FakeTogether::Answer::Url << false;
        QTest::newRow("url empty") << data(QJsonArray{QJsonObject{{QStringLiteral("url"), QString()}}}) << FakeTogether::Answer::Url << false;
        QTest::newRow("url not a URL") << data(QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("http://a b")}}})
                                       << FakeTogether::Answer::Url << false;
        QTest::newRow("data not an array") << data(good) << FakeTogether::Answer::Url << false;
        QTest::newRow("data not all objects") << data(QJsonArray{good, 1}) << FakeTogether::Answer::Url << false;
        QTest::newRow("answer is an array") << Custom(FakeResponse::json(QJsonArray{good})) << FakeTogether::Answer::Url << false;
        QTest::newRow("b64 instead of url") << data(QJsonArray{QJsonObject{{QStringLiteral("b64_json"), QStringLiteral("AAAA")}}})
                                            << FakeTogether::Answer::Url << false;
    }

    void togetherAnswers()
    {
        QFETCH(std::optional<FakeResponse>, custom);
        QFETCH(FakeTogether::Answer, answer);
        QFETCH(bool, hasUrl);
        // The canned answer is set first and a custom body applied after it, so in custom rows the
        // custom body is what the fake sends.
        m_together->answerWith(answer);
        if (custom)
            m_together->answerWith(*custom);
        const auto result = together(QStringLiteral("a cat"));
        QVERIFY(result.ok());
        // An empty value means the route found no usable address, while the outcome itself stays
        // successful.
        QCOMPARE(bool(result.value()), hasUrl);
    }

    // Any error status maps to "Invalid server response" with code -1001, whatever the status; a
    // 200 with an empty or non-JSON body maps to "JSON parsing failed" with -1000; a slow answer
    // maps to the HTTP client's transport time-out.
    void togetherFailures_data()
    {
        QTest::addColumn<FakeTogether::Answer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        const QString transport = QString::fromLatin1(HttpClient::kTransportDomain);
        QTest::newRow("400 with error body") << FakeTogether::Answer::ErrorStatus << 400 << QStringLiteral("Invalid server response") << -1001;
        QTest::newRow("401") << FakeTogether::Answer::ErrorStatus << 401 << QStringLiteral("Invalid server response") << -1001;
        QTest::newRow("503") << FakeTogether::Answer::ErrorStatus << 503 << QStringLiteral("Invalid server response") << -1001;
        QTest::newRow("200 empty body") << FakeTogether::Answer::EmptyBody << 200 << QStringLiteral("JSON parsing failed") << -1000;
        QTest::newRow("200 not JSON") << FakeTogether::Answer::NotJson << 200 << QStringLiteral("JSON parsing failed") << -1000;
        QTest::newRow("slower than the time-out") << FakeTogether::Answer::Slow << 200 << transport << int(HttpClient::TimedOut);
    }

    void togetherFailures()
    {
        QFETCH(FakeTogether::Answer, answer);
        QFETCH(int, status);
        QFETCH(QString, domain);
        QFETCH(int, code);
        m_together->answerWith(answer);
        m_together->setErrorStatus(status);
        // 1500 ms against the route's 300 ms request timeout is what makes the Slow row end as a
        // time-out.
        m_together->setSlowDelay(1500ms);
        LogCapture log;

        const auto result = together(QStringLiteral("a cat"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), domain);
        QCOMPARE(result.error().code(), code);
        // The fake's own error message must not reach the error description.
        QVERIFY(!result.error().describe().contains(QString::fromLatin1(FakeTogether::kErrorMessage)));
        // Appending the description to the captured log lines checks both for the keys in one
        // pass.
        verifyNoSecretIn(log.lines() << result.error().describe());
    }

    // An unused local port gives a transport connect failure; a base URL with a space fails in
    // NetworkHandler with -1003. In both rows nothing reaches the fake.
    void togetherUnreachable_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort())
                                           << QString::fromLatin1(HttpClient::kTransportDomain) << int(HttpClient::CannotConnect);
        QTest::newRow("base URL does not parse") << QStringLiteral("http://api together") << QStringLiteral("NetworkHandler") << -1003;
    }

    void togetherUnreachable()
    {
        QFETCH(QString, base);
        QFETCH(QString, domain);
        QFETCH(int, code);
        const auto result = together(QStringLiteral("a cat"), PatternType::plain, base);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), domain);
        QCOMPARE(result.error().code(), code);
        // Shows that neither failure got as far as sending a request to the fake.
        QVERIFY(m_together->generations().isEmpty());
    }

    void falRoute()
    {
        // One poll in the queue and two in progress; each in-progress poll's log message is
        // expected in the log, in order, before the response address.
        m_fal->setQueuedPolls(1);
        m_fal->setProgressPolls(2);
        LogCapture log;

        const auto result = fal(QStringLiteral("a red fox"), PatternType::watercolor);
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().describe()));
        QVERIFY(result.value());
        QVERIFY(!download(*result.value()).isNull());

        // The fake names its first request req-1 under the model's path, so the logged response
        // address is fixed.
        const QString responseUrl = m_fal->baseUrl().toString() + QStringLiteral("/fal-ai/flux-1/requests/req-1");
        const QStringList expected{QStringLiteral("generate fal image"), FakeFal::logMessage(1), FakeFal::logMessage(2),
                                   QStringLiteral("got repsonse url:  ") + responseUrl};
        QCOMPARE(log.lines(), expected);
        // The fal route sends the whole key after "Key ", not a Bearer token as the Together route
        // does.
        QCOMPARE(m_fal->submissions().at(0).header("Authorization"), "Key " + kFalKey.toUtf8());
    }

    // Rows map style and remote switches to the model path, the safety flag and whether a size is
    // sent. For plain, the better-model switch picks z-image turbo over flux-1 schnell, and
    // premium turns the checker off; tarot goes to z-image turbo even with the switch off. Logo
    // with premium keeps the checker on, and invite goes to an image model that gets no image_size
    // for a square picture.
    void falInput_data()
    {
        QTest::addColumn<PatternType>("kind");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<bool>("betterModel");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safetyChecker");
        QTest::addColumn<bool>("imageSize");
        QTest::newRow("plain, premium") << PatternType::plain << true << true << QStringLiteral("/fal-ai/z-image/turbo") << false << true;
        QTest::newRow("plain, no premium") << PatternType::plain << false << true << QStringLiteral("/fal-ai/z-image/turbo") << true << true;
        QTest::newRow("plain, plain model") << PatternType::plain << true << false << QStringLiteral("/fal-ai/flux-1/schnell") << false << true;
        QTest::newRow("logo, premium") << PatternType::logo << true << true << QStringLiteral("/fal-ai/flux-2/flash") << true << true;
        QTest::newRow("tarot") << PatternType::tarot << true << false << QStringLiteral("/fal-ai/z-image/turbo") << true << true;
        QTest::newRow("invite") << PatternType::invite << true << true << QStringLiteral("/fal-ai/gpt-image-1.5") << true << false;
    }

    void falInput()
    {
        QFETCH(PatternType, kind);
        QFETCH(bool, premium);
        QFETCH(bool, betterModel);
        QFETCH(QString, path);
        QFETCH(bool, safetyChecker);
        QFETCH(bool, imageSize);
        auto text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
        setRemote({{RemoteConfigKeys::shouldAllowPremiumNSFW, text(premium)},
                   {RemoteConfigKeys::shouldUseBetterModelForNormalGenerations, text(betterModel)}});
        // The launch preference is left unset so that, had the fal route asked the first-launch
        // test, it would have become valid; the last check shows it stays unset.
        setLaunched(false);

        // The fal route sends the prompt as written: no sanitising.
        const QString prompt = QStringLiteral("Caf\u00e9 \"AC/DC\"\n\U0001F525");
        QVERIFY(fal(prompt, kind).ok());
        const auto submitted = m_fal->submissions();
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.at(0).path, path);
        // The expected prompt is the style template applied to the raw prompt, and a square size
        // is 1000 by 1000.
        QJsonObject expected{{QStringLiteral("prompt"), StyleCatalogue::styledPrompt(kind, prompt)},
                             {QStringLiteral("enable_safety_checker"), safetyChecker}};
        if (imageSize)
            expected.insert(QStringLiteral("image_size"), QJsonObject{{QStringLiteral("width"), 1000}, {QStringLiteral("height"), 1000}});
        QCOMPARE(submitted.at(0).json(), expected);
        // Only the Together AI route asks the first-launch test.
        QVERIFY(!Preferences::standard().object(PreferenceKeys::appLoaded).isValid());
    }

    // FLUX-family models get a width/height object: 1000 by 1000 square, 832 by 1248 portrait,
    // 1248 by 832 landscape. The GPT image model gets a "WxH" text and no field at all for square.
    // QJsonObject::value returns an undefined value for a missing key, so the undefined column
    // matches a field that was not sent.
    void falShapes_data()
    {
        QTest::addColumn<PatternType>("kind");
        QTest::addColumn<PictureShape>("shape");
        QTest::addColumn<QJsonValue>("imageSize"); // undefined: not sent
        const auto size = [](int width, int height) {
            return QJsonValue(QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
        };
        QTest::newRow("FLUX square as always") << PatternType::tarot << PictureShape::square << size(1000, 1000);
        QTest::newRow("FLUX portrait") << PatternType::tarot << PictureShape::portrait << size(832, 1248);
        QTest::newRow("FLUX landscape") << PatternType::tarot << PictureShape::landscape << size(1248, 832);
        QTest::newRow("GPT image square: none, as always") << PatternType::invite << PictureShape::square << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("GPT image portrait") << PatternType::invite << PictureShape::portrait << QJsonValue(QStringLiteral("1024x1536"));
        QTest::newRow("GPT image landscape") << PatternType::invite << PictureShape::landscape << QJsonValue(QStringLiteral("1536x1024"));
    }

    void falShapes()
    {
        QFETCH(PatternType, kind);
        QFETCH(PictureShape, shape);
        QFETCH(QJsonValue, imageSize);
        // The same switch as the falInput rows that set betterModel, so each style here reaches
        // the model path listed there.
        setRemote({{RemoteConfigKeys::shouldUseBetterModelForNormalGenerations, QStringLiteral("true")}});
        QVERIFY(waitForTask(buildFal().generate(request(RouteKind::fal, QStringLiteral("a cat"), kind, {}, shape))).ok());
        const auto submitted = m_fal->submissions();
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.at(0).json().value(QStringLiteral("image_size")), imageSize);
    }

    // A refusal at submission or at the result fails with a description naming NSFW content; a
    // finished request with no images succeeds with no picture.
    void falOutcomes_data()
    {
        QTest::addColumn<FakeFal::Scenario>("scenario");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("description");
        QTest::newRow("refused at submission") << FakeFal::Scenario::RefusedAtSubmit << true << QStringLiteral("NSFW content detected");
        QTest::newRow("refused at the result") << FakeFal::Scenario::RefusedAtResult << true << QStringLiteral("NSFW content detected");
        QTest::newRow("no images") << FakeFal::Scenario::NoImages << false << QString();
    }

    void falOutcomes()
    {
        QFETCH(FakeFal::Scenario, scenario);
        QFETCH(bool, fails);
        QFETCH(QString, description);
        m_fal->setScenario(scenario);
        LogCapture log;
        const auto result = fal(QStringLiteral("a cat"));
        QCOMPARE(!result.ok(), fails);
        if (fails) {
            QVERIFY(result.error().describe().contains(description));
            // Refusal descriptions are checked for keys like any other error text.
            verifyNoSecretIn(log.lines() << result.error().describe());
        } else {
            QVERIFY(!result.value());
        }
    }

    // With a 300 ms overall timeout and a request that never finishes, the failure comes from
    // FalClient's own time-out, not from the HTTP transport.
    void falNeverCompletes()
    {
        m_fal->setScenario(FakeFal::Scenario::NeverCompletes);
        const auto result = waitForTask(buildFal(300ms).generate(request(RouteKind::fal, QStringLiteral("a cat"), PatternType::plain)));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), QString::fromLatin1(FalClient::kErrorDomain));
        QCOMPARE(result.error().code(), int(FalClient::TimedOut));
    }

    // The address of a picture comes from outside and is downloaded, stored and shown: only an
    // absolute http(s) address with a host is one.
    void answeredAddresses_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPicture");
        // Upper-case scheme and host still count as a picture; file, script, data, ftp and qrc
        // schemes, relative and scheme-relative paths, and an https address with an empty host do
        // not.
        const QList<std::pair<QString, bool>> addresses{
            {QStringLiteral("https://cdn.example/a.jpeg"), true},
            {QStringLiteral("http://cdn.example/a.jpeg"), true},
            {QStringLiteral("HTTPS://CDN.example/A.JPEG"), true},
            {QStringLiteral("file:///etc/passwd"), false},
            {QStringLiteral("file://localhost/etc/passwd"), false},
            {QStringLiteral("javascript:alert(1)"), false},
            {QStringLiteral("data:image/png;base64,iVBORw0KGgo="), false},
            {QStringLiteral("/pictures/a.jpeg"), false},
            {QStringLiteral("pictures/a.jpeg"), false},
            {QStringLiteral("//cdn.example/a.jpeg"), false},
            {QStringLiteral("ftp://cdn.example/a.jpeg"), false},
            {QStringLiteral("qrc:/a.png"), false},
            {QStringLiteral("https:///a.jpeg"), false},
        };
        // Every address runs through both routes, and each row is named after the route and the
        // address.
        for (const QString &route : {QStringLiteral("together"), QStringLiteral("fal")}) {
            for (const auto &[address, isPicture] : addresses)
                QTest::addRow("%s %s", qPrintable(route), qPrintable(address)) << route << address << isPicture;
        }
    }

    void answeredAddresses()
    {
        QFETCH(QString, route);
        QFETCH(QString, address);
        QFETCH(bool, isPicture);
        // The same list of one picture entry serves as Together's "data" and as fal's "images".
        const QJsonArray pictures{QJsonObject{{QStringLiteral("url"), address}}};
        RouteOutcome result;
        if (route == QStringLiteral("together")) {
            m_together->answerWith(FakeResponse::json(QJsonObject{{QStringLiteral("data"), pictures}}));
            result = together(QStringLiteral("a cat"));
        } else {
            // The result of a request (not its status) names the picture.
            m_fal->intercept("GET", QStringLiteral("/.+/requests/[^/]+"), [pictures](const RecordedRequest &) {
                return FakeResponse::json(QJsonObject{{QStringLiteral("images"), pictures}});
            });
            result = fal(QStringLiteral("a cat"));
        }
        // A rejected address gives a successful outcome without a picture, never an error.
        QVERIFY(result.ok());
        QCOMPARE(bool(result.value()), isPicture);
        if (isPicture)
            QCOMPARE(*result.value(), QUrl(address));
    }

    // fal's request logs are the service's own texts and go to the console as they arrive: a key
    // quoted there, whole or by either half, is blanked out, as in the failure's description.
    void falLogsNeverShowTheKey()
    {
        // The key id is everything before the colon and the secret everything after it; the logs
        // below quote the whole key, the secret and the id separately.
        const QString secretHalf = kFalKey.section(u':', 1);
        const QString keyId = kFalKey.section(u':', 0, 0);
        const QJsonArray logs{
            QJsonObject{{QStringLiteral("message"), QString(QStringLiteral("authorised with Key ") + kFalKey)}},
            QJsonObject{{QStringLiteral("message"), QString(QStringLiteral("secret ") + secretHalf + QStringLiteral(" accepted"))}},
            QJsonObject{{QStringLiteral("message"), QString(QStringLiteral("key id ") + keyId)}},
        };
        // Each status poll answers IN_PROGRESS with these logs, so the route prints them while
        // polling until the 300 ms timeout ends the request.
        m_fal->answerStatusWith(FakeResponse::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("IN_PROGRESS")},
                                                               {QStringLiteral("logs"), logs}},
                                                   202));
        LogCapture log;
        const auto result = waitForTask(buildFal(300ms).generate(request(RouteKind::fal, QStringLiteral("a cat"), PatternType::plain)));
        QVERIFY(!result.ok());
        // Each quoted key part is replaced by "<redacted>" while the surrounding log text stays.
        QVERIFY(log.contains(QStringLiteral("authorised with Key <redacted>")));
        QVERIFY(log.contains(QStringLiteral("secret <redacted> accepted")));
        QVERIFY(log.contains(QStringLiteral("key id <redacted>")));
        verifyNoSecretIn(log.lines() << result.error().describe());
        // verifyNoSecretIn does not look for the key id, so it is checked here on every captured
        // line.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(keyId), qPrintable(line));
    }

    // The route is destroyed while its 100 ms slow answer is still pending; the task must still
    // complete with a picture.
    void routeMayGoAwayWhileARequestIsOut()
    {
        m_together->answerWith(FakeTogether::Answer::Slow);
        m_together->setSlowDelay(100ms);
        auto owned = std::make_unique<TogetherRoute>(buildTogether());
        auto task = owned->generate(request(RouteKind::together, QStringLiteral("a cat"), PatternType::plain));
        // Destroys the route before the task is awaited, leaving only the task to carry the
        // request.
        owned.reset();
        const auto result = waitForTask(std::move(task));
        QVERIFY(result.ok());
        QVERIFY(result.value());
    }
};

PIXOVERA_TEST_MAIN(TestFluxRoutes)
#include "tst_fluxroutes.moc"
