/*
 * Tests behaviour that only the Firebase backend has, using the fixture's fake Firestore and
 * Storage. It checks the exact structured queries sent for the global and own feeds, and the error
 * and log line when a composite index is missing. It checks how upload answers with and without
 * metadata or download tokens become a URL, an empty result or an error. It also checks how
 * DeploymentSettings, built from an environment, picks between FirebaseFeedStore and
 * EmbeddedFeedStore.
 */
#include "TestSupport.h"

#include "FeedBackendFixture.h"
#include "platform/DeploymentSettings.h"

#include <QJsonArray>
#include <QTimeZone>

using Kind = FeedBackendFixture::Kind;

// Registration lets QFETCH carry FakeStorage::Tokens as a data column.
Q_DECLARE_METATYPE(FakeStorage::Tokens)

// What only the Firebase backend does: the queries it sends, and the Storage answers it handles.
class TestFirebaseFeedStore : public QObject
{
    Q_OBJECT

private slots:
    void queriesAreOrderedLimitedAndFiltered()
    {
        FeedBackendFixture backend(Kind::Firebase);
        QVERIFY(waitForTask(backend.db().globalFeed()).ok());
        QVERIFY(waitForTask(backend.db().userFeed()).ok());
        const auto queries = backend.firestore()->queries();
        // Each feed call sends exactly one query, in call order: global first, then own.
        QCOMPARE(queries.size(), 2);
        const QJsonObject order{{QStringLiteral("field"), QJsonObject{{QStringLiteral("fieldPath"), QStringLiteral("createdAt")}}},
                                {QStringLiteral("direction"), QStringLiteral("DESCENDING")}};
        // The global feed reads the generations collection by createdAt descending and is capped
        // at 10 records.
        const QJsonObject global{
            {QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("generations")}}}},
            {QStringLiteral("orderBy"), QJsonArray{order}},
            {QStringLiteral("limit"), 10},
        };
        QCOMPARE(queries.at(0).json(), (QJsonObject{{QStringLiteral("structuredQuery"), global}}));
        // The own feed is the global query plus one userId EQUAL filter on the fixture's device
        // identifier.
        QJsonObject own = global;
        own.insert(QStringLiteral("where"),
                   QJsonObject{{QStringLiteral("fieldFilter"),
                                QJsonObject{{QStringLiteral("field"), QJsonObject{{QStringLiteral("fieldPath"), QStringLiteral("userId")}}},
                                            {QStringLiteral("op"), QStringLiteral("EQUAL")},
                                            {QStringLiteral("value"), FirestoreValue::string(*backend.deviceIdentifier)}}}});
        QCOMPARE(queries.at(1).json(), (QJsonObject{{QStringLiteral("structuredQuery"), own}}));
    }

    void missingIndexIsReported()
    {
        FeedBackendFixture backend(Kind::Firebase);
        // Without the composite index, the filtered own-feed query fails with 400 and logs the
        // server message. The unfiltered global query is unaffected.
        backend.firestore()->setCompositeIndex(false);
        LogCapture log;
        const auto own = waitForTask(backend.db().userFeed());
        QVERIFY(!own.ok());
        QCOMPARE(own.error().code(), 400);
        QVERIFY(log.lines().value(0).startsWith(QStringLiteral("error getting posts: The query requires an index.")));
        // The global feed needs no composite index.
        QVERIFY(waitForTask(backend.db().globalFeed()).ok());
    }

    void uploadWithoutMetadataHasNoUrlAndNoError()
    {
        FeedBackendFixture backend(Kind::Firebase);
        // An empty 200 body counts as an upload without metadata: the task succeeds, holds no URL
        // and logs once.
        backend.storage()->answerUploadsWith(FakeResponse::raw("", 200, "application/json"));
        LogCapture log;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const auto uploaded = waitForTask(backend.db().uploadImage(image));
        QVERIFY(uploaded);
        // The outer result is a success; the inner optional URL is empty.
        QVERIFY(!uploaded.value());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("could not get metadata")});
    }

    void pictureThatCannotBeEncodedIsNotSent()
    {
        FeedBackendFixture backend(Kind::Firebase);
        // A null QImage cannot be encoded, so this fails with EncodingFailed before any Storage
        // request is made.
        const auto uploaded = waitForTask(backend.db().uploadImage(QImage()));
        QVERIFY(!uploaded.ok());
        QCOMPARE(uploaded.error().code(), int(FirestoreDB::EncodingFailed));
        QCOMPARE(backend.storage()->requests().size(), 0);
    }

    void downloadTokenIsFetchedWhenTheUploadAnswerLacksIt_data()
    {
        QTest::addColumn<FakeStorage::Tokens>("tokens");
        QTest::addColumn<bool>("hasUrl");
        // The token may be in the upload answer, only in the separately fetched metadata, or
        // nowhere. In the last case the upload fails with NoDownloadUrl.
        QTest::newRow("in upload answer") << FakeStorage::Tokens::Everywhere << true;
        QTest::newRow("in metadata only") << FakeStorage::Tokens::NotInUploadAnswers << true;
        QTest::newRow("nowhere") << FakeStorage::Tokens::Nowhere << false;
    }
    void downloadTokenIsFetchedWhenTheUploadAnswerLacksIt()
    {
        QFETCH(FakeStorage::Tokens, tokens);
        QFETCH(bool, hasUrl);
        FeedBackendFixture backend(Kind::Firebase);
        backend.storage()->setDownloadTokens(tokens);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        const auto uploaded = waitForTask(backend.db().uploadImage(image));
        QCOMPARE(uploaded.ok(), hasUrl);
        if (hasUrl) {
            QVERIFY(uploaded.value());
            // The URL's token query item must match the token the fake Storage recorded for the
            // first stored object.
            QCOMPARE(QUrlQuery(*uploaded.value()).queryItemValue(QStringLiteral("token")),
                     backend.storage()->objects().value(0).token);
        } else {
            QCOMPARE(uploaded.error().code(), int(StorageClient::NoDownloadUrl));
        }
    }

    void settingsChooseTheBackend_data()
    {
        QTest::addColumn<QString>("projectId");
        QTest::addColumn<bool>("firebase");
        QTest::newRow("project configured") << QStringLiteral("demo-pixovera") << true;
        QTest::newRow("fresh machine") << QString() << false;
    }
    void settingsChooseTheBackend()
    {
        QFETCH(QString, projectId);
        QFETCH(bool, firebase);
        // An empty environment keeps the host's variables out, so only the row's project id can
        // select Firebase.
        QProcessEnvironment environment;
        if (!projectId.isEmpty())
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), projectId);
        // A configuration path that does not exist leaves the environment as the only source of
        // settings.
        const DeploymentSettings settings(QStringLiteral("/nonexistent/pixovera.conf"), environment);
        const auto store = FirestoreDB::storeFor(settings, environment);
        // Exactly one of the two casts succeeds for each row.
        QCOMPARE(dynamic_cast<FirebaseFeedStore *>(store.get()) != nullptr, firebase);
        QCOMPARE(dynamic_cast<EmbeddedFeedStore *>(store.get()) != nullptr, !firebase);
    }
};

PIXOVERA_TEST_MAIN(TestFirebaseFeedStore)
#include "tst_firebasefeedstore.moc"
