/*
 * Tests the REST clients for Firestore and Cloud Storage against local fakes. Cases check the
 * requests the clients build (paths, query, headers, body) and how answers and failures become
 * results or errors. Others check how emulator hosts from the environment replace the public
 * endpoints and how a base URL with its own path joins the service paths. Helpers build each
 * client with one short set of HTTP options and a fixed app identifier. The fakes record every
 * request, so each case inspects them after waiting for the task.
 */
#include "TestSupport.h"
#include "TaskWait.h"

#include "fakes/FakeFirestore.h"
#include "fakes/FakeStorage.h"
#include "platform/DeploymentSettings.h"
#include "platform/firebase/FirestoreClient.h"
#include "platform/firebase/FirestoreValue.h"
#include "platform/firebase/StorageClient.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

HttpClient::Options quick()
{
    // The same short limits serve every client here, so the hanging and truncated answers fail
    // quickly.
    return HttpClient::Options{500ms, 2s, 1024 * 1024};
}

// Sent as the X-Firebase-GMPID header by both clients, as the cases check.
const QString kAppId = QStringLiteral("1:1234:ios:abcd");

FirestoreClient firestoreAt(const QUrl &base)
{
    // The request path uses this project id, while returned document names follow the fake's own
    // project, as the name check in createDocumentSendsTheFieldsOnly shows.
    return FirestoreClient(FirestoreClient::Config{FirebaseService{base, false, kAppId}, QStringLiteral("demo-pixovera"),
                                                   QStringLiteral("(default)"), quick()});
}

StorageClient storageAt(const QUrl &base)
{
    return StorageClient(StorageClient::Config{FirebaseService{base, false, kAppId}, QStringLiteral("demo.appspot.com"), quick()});
}

// Contains a slash, which the storage URLs must carry encoded as %2F.
const QString kName = QStringLiteral("generations/0F8FAD5B-D9CB-469F-A165-70867728950E");

} // namespace

class TestFirebaseRest : public QObject
{
    Q_OBJECT

private slots:
    // Like the web SDK: the app identifier, no API key.
    void createDocumentSendsTheFieldsOnly()
    {
        FakeFirestore fake;
        const QJsonObject fields{{QStringLiteral("prompt"), FirestoreValue::string(QStringLiteral("a cat"))}};
        const auto created = waitForTask(firestoreAt(fake.baseUrl()).createDocument(QStringLiteral("generations"), fields));
        QVERIFY(created.ok());
        QVERIFY(created.value().value(QStringLiteral("name")).toString().startsWith(
            QStringLiteral("projects/demo/databases/(default)/documents/generations/")));

        // value(0) gives an empty request if none was recorded, so the checks below fail instead
        // of reading past the end.
        const RecordedRequest request = fake.creates().value(0);
        QCOMPARE(request.path, QStringLiteral("/v1/projects/demo-pixovera/databases/(default)/documents/generations"));
        // The request carries only the app identifier: no query items at all.
        QVERIFY(request.query.isEmpty());
        QCOMPARE(request.header("X-Firebase-GMPID"), kAppId.toUtf8());
        // The body wraps the fields in a single "fields" member.
        QCOMPARE(request.json(), (QJsonObject{{QStringLiteral("fields"), fields}}));
        QVERIFY(request.header("Content-Type").startsWith("application/json"));
        QVERIFY(request.header("Authorization").isEmpty());
    }

    void runQueryReadsTheDocuments()
    {
        FakeFirestore fake;
        auto client = firestoreAt(fake.baseUrl());
        const QJsonObject query{{QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("generations")}}}}};
        // An empty answer is one element with a read time only.
        auto empty = waitForTask(client.runQuery(query));
        QVERIFY(empty.ok());
        QVERIFY(empty.value().isEmpty());

        fake.insert(QStringLiteral("generations"), {{QStringLiteral("prompt"), FirestoreValue::string(QStringLiteral("x"))}});
        // Unknown members of the answer's elements are tolerated.
        const QByteArray answer = R"([{"document":{"name":"projects/p/databases/(default)/documents/generations/a","fields":{"prompt":{"stringValue":"x"}}},"readTime":"2024-01-01T00:00:00Z","skippedResults":1},{"readTime":"2024-01-01T00:00:00Z","done":true}])";
        // The raw answer replaces the fake's own, so the extra "skippedResults" member and the
        // trailing "done" element must both be parsed.
        fake.answerQueriesWith(FakeResponse::raw(answer, 200, "application/json"));
        auto found = waitForTask(client.runQuery(query));
        QVERIFY(found.ok());
        // Only elements with a document count, so the element holding only a read time is skipped,
        // leaving one.
        QCOMPARE(found.value().size(), 1);
        QCOMPARE(found.value().first().value(QStringLiteral("fields")).toObject().value(QStringLiteral("prompt")),
                 QJsonValue(FirestoreValue::string(QStringLiteral("x"))));
    }

    void failuresBecomeErrors_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        const QString firestore = QStringLiteral("Firestore");
        const QString transport = QStringLiteral("NetworkTransport");
        // A JSON error body surfaces its message and HTTP code in the Firestore domain. An HTML
        // page gives a generic text naming the status. Broken JSON, or an object where an array is
        // expected, is InvalidAnswer even with status 200. A cut-off body and a missing answer are
        // transport errors.
        QTest::newRow("denied") << FakeFirestore::error(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Missing or insufficient permissions."), true)
                                << firestore << 403 << QStringLiteral("Missing or insufficient permissions.");
        QTest::newRow("no index") << FakeFirestore::error(400, QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("The query requires an index."), true)
                                  << firestore << 400 << QStringLiteral("The query requires an index.");
        QTest::newRow("html error") << FakeResponse::raw("<html>oops</html>", 502, "text/html") << firestore << 502
                                    << QStringLiteral("The server answered with HTTP status 502.");
        QTest::newRow("not json") << FakeResponse::raw("{\"document\":", 200, "application/json") << firestore
                                  << int(FirestoreClient::InvalidAnswer) << QString();
        QTest::newRow("object, not array") << FakeResponse::json(QJsonObject{}) << firestore << int(FirestoreClient::InvalidAnswer) << QString();
        QTest::newRow("truncated") << FakeResponse::json(QJsonArray{QJsonObject{{QStringLiteral("readTime"), QStringLiteral("t")}}}).truncated()
                                   << transport << int(HttpClient::ConnectionLost) << QString();
        QTest::newRow("no answer") << FakeResponse::hang() << transport << int(HttpClient::TimedOut) << QString();
    }
    void failuresBecomeErrors()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, domain);
        QFETCH(int, code);
        QFETCH(QString, description);
        FakeFirestore fake;
        fake.answerQueriesWith(answer);
        const auto result = waitForTask(firestoreAt(fake.baseUrl()).runQuery(QJsonObject{}));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().domain(), domain);
        QCOMPARE(result.error().code(), code);
        // Rows with an empty description skip the text check.
        if (!description.isEmpty())
            QCOMPARE(result.error().describe(), description);
    }

    void refusedConnectionIsAnError()
    {
        // An unused port on the loopback address, so the connection is refused.
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
        const auto result = waitForTask(firestoreAt(nobody).createDocument(QStringLiteral("generations"), {}));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().code(), int(HttpClient::CannotConnect));
    }

    void emulatorsComeFromTheEnvironment_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        // A bare host and port gains http and a trailing slash is dropped. Blank text or another
        // scheme gives no emulator.
        QTest::newRow("host and port") << QStringLiteral("127.0.0.1:8080") << QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("with scheme") << QStringLiteral("http://localhost:9199/") << QStringLiteral("http://localhost:9199");
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1:21") << QString();
    }
    void emulatorsComeFromTheEnvironment()
    {
        QFETCH(QString, variable);
        QFETCH(QString, expected);
        const auto url = FirebaseService::emulatorUrl(variable);
        // No emulator is compared as an empty string.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // A configured base may end in "/" or carry a path of its own.
    void pathsJoinTheBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare host") << QStringLiteral("https://firestore.googleapis.com")
                                   << QStringLiteral("https://firestore.googleapis.com/v1/x");
        QTest::newRow("host and slash") << QStringLiteral("https://firestore.googleapis.com/")
                                        << QStringLiteral("https://firestore.googleapis.com/v1/x");
        QTest::newRow("path and slashes") << QStringLiteral("http://127.0.0.1:9/firestore//")
                                          << QStringLiteral("http://127.0.0.1:9/firestore/v1/x");
        QTest::newRow("query dropped") << QStringLiteral("https://example.com/api?x=1")
                                       << QStringLiteral("https://example.com/api/v1/x");
    }
    void pathsJoinTheBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE((FirebaseService{QUrl(base), false, QString()}.url(QStringLiteral("/v1/x")).toString()), expected);
    }

    void emulatorReplacesTheServiceLikeTheSdks()
    {
        FakeFirestore firestore;
        FakeStorage storage;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("canary-key-1234"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), kAppId);
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("demo.appspot.com"));
        const DeploymentSettings plain(QStringLiteral("/nonexistent/pixovera.conf"), environment);
        // With no emulator variables, both services resolve to their public hosts and keep the app
        // identifier.
        QCOMPARE(FirebaseService::firestore(plain, environment).baseUrl, QUrl(QStringLiteral("https://firestore.googleapis.com")));
        QCOMPARE(FirebaseService::firestore(plain, environment).appId, kAppId);
        QCOMPARE(FirebaseService::storage(plain, environment).baseUrl, QUrl(QStringLiteral("https://firebasestorage.googleapis.com")));
        QCOMPARE(FirebaseService::storage(plain, environment).appId, kAppId);

        // authority() gives host:port without a scheme, the form the emulator variables take.
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());
        environment.insert(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"), storage.baseUrl().authority());
        // Settings are built again because the environment changed; the first instance saw no
        // emulator hosts.
        const DeploymentSettings settings(QStringLiteral("/nonexistent/pixovera.conf"), environment);
        FirestoreClient documents(FirestoreClient::Config{FirebaseService::firestore(settings, environment),
                                                          QStringLiteral("demo-pixovera"), QStringLiteral("(default)"), quick()});
        QVERIFY(waitForTask(documents.createDocument(QStringLiteral("generations"), {})).ok());
        const RecordedRequest created = firestore.creates().value(0);
        // Against an emulator, the clients send a fixed owner bearer token, while the API key from
        // the environment appears nowhere in the query.
        QCOMPARE(created.header("Authorization"), QByteArray("Bearer owner"));
        QCOMPARE(created.header("X-Firebase-GMPID"), kAppId.toUtf8());
        QVERIFY(!created.query.hasQueryItem(QStringLiteral("key")));

        StorageClient files(StorageClient::Config{FirebaseService::storage(settings, environment), QStringLiteral("demo.appspot.com"), quick()});
        QVERIFY(waitForTask(files.upload(kName, "bytes")).ok());
        QCOMPARE(storage.uploads().value(0).header("Authorization"), QByteArray("Bearer owner"));
    }

    void uploadIsMultipartWithoutContentType()
    {
        FakeStorage fake;
        // Contains a NUL, CR-LF pairs and a line starting with two dashes, so mishandling binary
        // data or boundary-like text would corrupt the stored bytes.
        static const char raw[] = "\x89PNG\r\n\x1a\n and \0 more\r\n--not a boundary";
        // Subtracting one keeps the embedded NUL and drops only the terminator; building from the
        // pointer alone would stop at the NUL.
        const QByteArray bytes(raw, sizeof(raw) - 1);
        const auto uploaded = waitForTask(storageAt(fake.baseUrl()).upload(kName, bytes));
        QVERIFY(uploaded.ok());
        QVERIFY(uploaded.value());
        QCOMPARE(uploaded.value()->value(QStringLiteral("name")).toString(), kName);

        const RecordedRequest request = fake.uploads().value(0);
        // rawPath is compared so the bucket path is checked exactly as sent.
        QCOMPARE(request.rawPath, QByteArray("/v0/b/demo.appspot.com/o"));
        // The object name travels in the query with its slash encoded.
        QVERIFY(request.query.toString(QUrl::FullyEncoded).contains(QStringLiteral("name=generations%2F0F8FAD5B")));
        QCOMPARE(request.header("X-Goog-Upload-Protocol"), QByteArray("multipart"));
        QCOMPARE(request.header("X-Firebase-GMPID"), kAppId.toUtf8());
        // No API key header either; only the app identifier identifies the caller.
        QVERIFY(request.header("x-goog-api-key").isEmpty());
        QVERIFY(request.header("Content-Type").startsWith("multipart/related; boundary="));
        // The metadata part names the object and nothing else: no content type is sent.
        QVERIFY(request.body.contains("\r\n\r\n{\"name\":\"generations/0F8FAD5B-D9CB-469F-A165-70867728950E\"}\r\n"));
        QCOMPARE(fake.object(kName)->bytes, bytes);
        // With no content type sent, the fake stores the object as application/octet-stream.
        QCOMPARE(fake.object(kName)->contentType, QByteArray("application/octet-stream"));
    }

    void uploadAnswers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasMetadata");
        QTest::addColumn<int>("code");
        // A 200 with an empty or non-JSON body still counts as uploaded, just without metadata. A
        // denial carries its HTTP code. A truncated body or no answer is a transport error.
        QTest::newRow("no metadata") << FakeResponse::raw("", 200, "application/json") << true << false << 0;
        QTest::newRow("not json") << FakeResponse::raw("<html/>", 200, "text/html") << true << false << 0;
        QTest::newRow("denied") << FakeStorage::error(403, QStringLiteral("Permission denied.")) << false << false << 403;
        QTest::newRow("truncated") << FakeResponse::json(QJsonObject{{QStringLiteral("name"), kName}}).truncated() << false
                                   << false << int(HttpClient::ConnectionLost);
        QTest::newRow("no answer") << FakeResponse::hang() << false << false << int(HttpClient::TimedOut);
    }
    void uploadAnswers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, ok);
        QFETCH(bool, hasMetadata);
        QFETCH(int, code);
        FakeStorage fake;
        fake.answerUploadsWith(answer);
        const auto uploaded = waitForTask(storageAt(fake.baseUrl()).upload(kName, "bytes"));
        QCOMPARE(uploaded.ok(), ok);
        // The code column is read only for failing rows; successful rows carry 0.
        if (ok)
            QCOMPARE(uploaded.value().has_value(), hasMetadata);
        else
            QCOMPARE(uploaded.error().code(), code);
    }

    void downloadUrlCarriesTheToken()
    {
        FakeStorage fake;
        StorageClient client = storageAt(fake.baseUrl());
        QVERIFY(waitForTask(client.upload(kName, "picture bytes")).ok());
        // The token is the one the fake assigned on upload.
        const QString token = fake.object(kName)->token;
        const QUrl url = client.downloadUrl(kName, token);
        // The name's slash is encoded as %2F in the path, which is followed by alt=media and the
        // token.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 fake.baseUrl().toString() + QStringLiteral("/v0/b/demo.appspot.com/o/generations%2F0F8FAD5B-D9CB-469F-A165-70867728950E?alt=media&token=")
                     + token);
        const auto metadata = waitForTask(client.metadata(kName));
        QVERIFY(metadata.ok());
        QCOMPARE(fake.requests().last().header("X-Firebase-GMPID"), kAppId.toUtf8());
        QCOMPARE(StorageClient::firstDownloadToken(metadata.value()), std::optional<QString>(token));
        // A comma-separated token list yields its first token, and an object without tokens gives
        // nullopt.
        QCOMPARE(StorageClient::firstDownloadToken(QJsonObject{{QStringLiteral("downloadTokens"), QStringLiteral("t1,t2")}}),
                 std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(StorageClient::firstDownloadToken(QJsonObject{}), std::nullopt);

        const auto missing = waitForTask(client.metadata(QStringLiteral("generations/none")));
        QVERIFY(!missing.ok());
        // A missing object's HTTP 404 becomes the error code.
        QCOMPARE(missing.error().code(), 404);
    }

    // A deployment may put the services behind paths of one host; every request keeps the prefix
    // and object names keep their encoded "/".
    void servicesBehindAPathPrefix()
    {
        // One server mounts both fakes under their prefixes, so the clients reach them only
        // through those paths.
        FakeHttpServer gateway;
        FakeFirestore firestore;
        FakeStorage storage;
        gateway.mount(QStringLiteral("/firestore"), &firestore);
        gateway.mount(QStringLiteral("/files"), &storage);
        const QString root = gateway.baseUrl().toString();

        // This base ends in a slash and the storage base below does not, so both forms are joined.
        FirestoreClient documents = firestoreAt(QUrl(root + QStringLiteral("/firestore/")));
        QVERIFY(waitForTask(documents.createDocument(QStringLiteral("generations"), {})).ok());
        QVERIFY(waitForTask(documents.runQuery(QJsonObject{
            {QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("generations")}}}}})).ok());
        QCOMPARE(firestore.creates().size(), 1);
        QCOMPARE(firestore.queries().size(), 1);

        StorageClient files = storageAt(QUrl(root + QStringLiteral("/files")));
        QVERIFY(waitForTask(files.upload(kName, "picture bytes")).ok());
        QVERIFY(waitForTask(files.metadata(kName)).ok());
        const QUrl url = files.downloadUrl(kName, storage.object(kName)->token);
        // Only the part before the query is compared. The prefix stays, and the name keeps %2F.
        QCOMPARE(url.toString(QUrl::FullyEncoded).section(QLatin1Char('?'), 0, 0),
                 root + QStringLiteral("/files/v0/b/demo.appspot.com/o/generations%2F0F8FAD5B-D9CB-469F-A165-70867728950E"));
        // A plain GET of the built URL goes through the gateway and returns the uploaded bytes, so
        // the URL works as given.
        const auto downloaded = waitForTask(HttpClient::send(QNetworkRequest(url), "GET", {}, quick()));
        QVERIFY(downloaded.ok());
        QCOMPARE(downloaded.value().statusCode, 200);
        QCOMPARE(downloaded.value().body, QByteArray("picture bytes"));
    }
};

PIXOVERA_TEST_MAIN(TestFirebaseRest)
#include "tst_firebaserest.moc"
