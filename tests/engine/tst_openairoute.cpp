/*
 * Tests OpenAIRoute on the wire against FakeOpenAI, FakeStorage and FakeFirestore. init rebuilds
 * the fakes and the feed before each test and activates an OpenAI key in the shared remote config,
 * so each request carries it. The generate helper builds a RouteRequest for a catalogue pattern,
 * waits for the route's outcome and then for the feed's writes to settle, so later checks see
 * every object and document the route wrote. Each test then inspects what the fake received, the
 * stored objects, the documents, or captured log lines. An outcome that is ok but has no value
 * means the route produced no picture.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/OpenAIRoute.h"
#include "engine/RouteRequest.h"
#include "engine/StyleCatalogue.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeStorage.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"

#include <QJsonArray>

using namespace std::chrono_literals;

// These declarations let the QTest data columns below hold FakeOpenAI answers and picture shapes.
Q_DECLARE_METATYPE(FakeOpenAI::Answer)

Q_DECLARE_METATYPE(PictureShape)

namespace {

// init activates this key, and requestOnTheWire expects it back in the Authorization header.
const QString kOpenAIKey = QStringLiteral("sk-test-9f8e7d6c5b4a39281706f5e4d3c2b1a0");

} // namespace

// The OpenAI route on the wire, and its storing of the picture it is answered with.
class TestOpenAIRoute : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeOpenAI> m_openAI;
    // All of these are recreated in init, so no request, object or document carries over from one
    // test to the next.
    std::unique_ptr<FakeStorage> m_storage;
    std::unique_ptr<FakeFirestore> m_firestore;
    std::unique_ptr<FirestoreDB> m_feed;

    // An empty base means the fake's own address. Any other text is used as the endpoint exactly
    // as given, which lets baseAddresses try malformed ones.
    RouteOutcome generate(int position, const QString &prompt, QString base = {}, PictureShape shape = PictureShape::square)
    {
        OpenAIRoute::Options options;
        options.network.requestTimeout = 2s;
        // A new route with a 2 s request timeout is built for each call, so no route state passes
        // between calls.
        const OpenAIRoute route(*m_feed, options);
        RouteEndpoints endpoints;
        endpoints.openAI = base.isEmpty() ? m_openAI->baseUrl().toString() : base;
        RouteRequest request = RouteRequest::forRoute(RouteKind::openAI, StyleCatalogue::patternAt(position), prompt, endpoints);
        request.shape = shape;
        RouteOutcome outcome = waitForTask(route.generate(request));
        // Waiting for the feed's writes means document counts are read only after writing has
        // finished.
        waitForTask(m_feed->writesSettled(5s));
        return outcome;
    }

private slots:
    void init()
    {
        m_openAI = std::make_unique<FakeOpenAI>();
        m_storage = std::make_unique<FakeStorage>();
        m_firestore = std::make_unique<FakeFirestore>();
        m_feed = std::make_unique<FirestoreDB>(std::make_shared<FirebaseFeedStore>(
            FirestoreClient::Config{FirebaseService::forEmulator(m_firestore->baseUrl()), QStringLiteral("demo-project"),
                                    QStringLiteral("(default)"), {}},
            StorageClient::Config{FirebaseService::forEmulator(m_storage->baseUrl()), QStringLiteral("demo-bucket"), {}}));
        // The key is activated before any route is built, so the request picks it up.
        RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::openAIAPIKey, kOpenAIKey}});
    }

    // The expected prompts show the pattern's lead sentence placed in front of the user's text:
    // position 1 adds the logo sentence and position 11 the invitation one.
    void requestOnTheWire_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("logo") << 1 << QStringLiteral("Generate a high quality logo. a fox");
        QTest::newRow("invite") << 11 << QStringLiteral("Create a simple and elegant invitation card. a fox");
    }

    void requestOnTheWire()
    {
        QFETCH(int, position);
        QFETCH(QString, prompt);
        const RouteOutcome outcome = generate(position, QStringLiteral("a fox"));
        QVERIFY(outcome.ok() && outcome.value());

        const auto sent = m_openAI->generations();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(sent.first().path, QStringLiteral("/v1/images/generations"));
        // The whole object is compared, so any extra field fails the test, a size field included:
        // square sends none.
        const QJsonObject expected{{QStringLiteral("model"), QStringLiteral("gpt-image-1.5")},
                                   {QStringLiteral("prompt"), prompt},
                                   {QStringLiteral("n"), 1},
                                   {QStringLiteral("quality"), QStringLiteral("low")}};
        QCOMPARE(sent.first().json(), expected);
        // "n" is an integer on the wire, not 1.0.
        QVERIFY(sent.first().body.contains("\"n\":1") && !sent.first().body.contains("\"n\":1."));
        QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.first().header("Authorization"), "Bearer " + kOpenAIKey.toUtf8());
    }

    void shapesOnTheWire_data()
    {
        QTest::addColumn<PictureShape>("shape");
        // A missing key reads as Undefined from QJsonObject::value, so the square row can compare
        // directly against an Undefined value.
        QTest::addColumn<QJsonValue>("size"); // undefined: not sent
        QTest::newRow("square: no size, as always") << PictureShape::square << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("portrait 2:3") << PictureShape::portrait << QJsonValue(QStringLiteral("1024x1536"));
        QTest::newRow("landscape 3:2") << PictureShape::landscape << QJsonValue(QStringLiteral("1536x1024"));
    }

    void shapesOnTheWire()
    {
        QFETCH(PictureShape, shape);
        QFETCH(QJsonValue, size);
        QVERIFY(generate(1, QStringLiteral("a fox"), {}, shape).ok());
        const auto sent = m_openAI->generations();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QStringLiteral("size")), size);
    }

    // The picture is stored and recorded (nsfw true) before the route answers with the stored copy.
    void answerIsTheStoredCopy()
    {
        // The route must upload exactly one object, answer with its storage address, and record
        // one document whose imageUrl is that same address.
        const RouteOutcome outcome = generate(1, QStringLiteral("a fox"));
        QVERIFY(outcome.ok() && outcome.value());
        QCOMPARE(m_storage->objects().size(), 1);
        QVERIFY(outcome.value()->toString().startsWith(m_storage->baseUrl().toString()));
        QCOMPARE(m_firestore->documents().size(), 1);
        const QJsonObject fields = m_firestore->documents().first().fields;
        QCOMPARE(fields.value(QStringLiteral("imageUrl")).toObject().value(QStringLiteral("stringValue")).toString(),
                 outcome.value()->toString());
        QCOMPARE(fields.value(QStringLiteral("nsfw")).toObject().value(QStringLiteral("booleanValue")).toBool(), true);
        QCOMPARE(fields.value(QStringLiteral("prompt")).toObject().value(QStringLiteral("stringValue")).toString(),
                 QStringLiteral("a fox"));
    }

    // Each answer is a malformed reply. The route must return ok with no picture and write no
    // document.
    void answersWithoutAPicture_data()
    {
        QTest::addColumn<FakeOpenAI::Answer>("answer");
        QTest::newRow("url instead of b64_json") << FakeOpenAI::Answer::UrlInsteadOfBase64;
        QTest::newRow("invalid base64") << FakeOpenAI::Answer::InvalidBase64;
        QTest::newRow("not a picture") << FakeOpenAI::Answer::NotAPicture;
        QTest::newRow("picture cut off") << FakeOpenAI::Answer::CutOffPicture;
    }

    void answersWithoutAPicture()
    {
        QFETCH(FakeOpenAI::Answer, answer);
        m_openAI->setAnswer(answer);
        const RouteOutcome outcome = generate(1, QStringLiteral("a fox"));
        QVERIFY(outcome.ok());
        QVERIFY(!outcome.value());
        QVERIFY(m_firestore->documents().isEmpty());
    }

    void uploadFailures_data()
    {
        // A 403 refusal must fail the route with the server's message. A 200 reply whose
        // plain-text body is not metadata must instead return ok with no picture.
        QTest::addColumn<FakeResponse>("upload");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("line");
        QTest::newRow("refused") << FakeStorage::error(403, QStringLiteral("Permission denied.")) << true
                                 << QStringLiteral("error uploading image:  Permission denied.");
        QTest::newRow("no metadata") << FakeResponse::raw("no metadata", 200, "text/plain") << false
                                     << QStringLiteral("could not get metadata");
    }

    void uploadFailures()
    {
        QFETCH(FakeResponse, upload);
        QFETCH(bool, fails);
        QFETCH(QString, line);
        m_storage->answerUploadsWith(upload);
        // LogCapture collects log lines during the call, and the failure message prints them all
        // when the expected line is missing.
        LogCapture log;
        const RouteOutcome outcome = generate(1, QStringLiteral("a fox"));
        QCOMPARE(!outcome.ok(), fails);
        if (fails)
            QCOMPARE(outcome.error().describe(), QStringLiteral("Permission denied."));
        else
            QVERIFY(!outcome.value());
        QVERIFY2(log.contains(line), qPrintable(log.lines().join(u'\n')));
        QVERIFY(m_firestore->documents().isEmpty());
    }

    // The address the route answers is built from the file store's own address; what the store
    // says (a download token) stays inside its query.
    void storedAddressStaysOnTheStore()
    {
        // Download tokens are turned on everywhere, and the answer must still keep the storage
        // fake's scheme, host and port.
        m_storage->setDownloadTokens(FakeStorage::Tokens::Everywhere);
        const RouteOutcome outcome = generate(1, QStringLiteral("a fox"));
        QVERIFY(outcome.ok() && outcome.value());
        QCOMPARE(outcome.value()->scheme(), m_storage->baseUrl().scheme());
        QCOMPARE(outcome.value()->host(), m_storage->baseUrl().host());
        QCOMPARE(outcome.value()->port(), m_storage->baseUrl().port());
    }

    void baseAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("reached");
        // "%1" is filled with the fake's base, which gives a trailing slash. The request must
        // still arrive at exactly /v1/images/generations.
        QTest::newRow("trailing slash") << QStringLiteral("%1/") << true;
        QTest::newRow("does not parse") << QStringLiteral("http://api openai") << false;
    }

    void baseAddresses()
    {
        QFETCH(QString, base);
        QFETCH(bool, reached);
        const QString address = base.contains(QStringLiteral("%1")) ? base.arg(m_openAI->baseUrl().toString()) : base;
        const RouteOutcome outcome = generate(1, QStringLiteral("a fox"), address);
        QCOMPARE(outcome.ok(), reached);
        // An address that does not parse fails with NetworkHandler error -1003 before anything is
        // sent, so the fake records no generation.
        if (!reached) {
            QCOMPARE(outcome.error().domain(), QStringLiteral("NetworkHandler"));
            QCOMPARE(outcome.error().code(), -1003);
            QVERIFY(m_openAI->generations().isEmpty());
        } else {
            QCOMPARE(m_openAI->generations().first().path, QStringLiteral("/v1/images/generations"));
        }
    }
};

PIXOVERA_TEST_MAIN(TestOpenAIRoute)
#include "tst_openairoute.moc"
