/*
 * Runs the application executable with runPixovera against eight fakes, with every credential set
 * to a value holding "canary", and checks what leaves the process. environment() builds a fresh
 * installation under m_root with each service URL pointing at its fake. Each commands row applies
 * its fault names, runs one command, clears the faults, and checks the exit code and both output
 * streams with firstForbidden. Later slots inspect what the shared fakes and files collected over
 * all rows: headers sent, analytics batches and the installation's files. The last slot checks how
 * the executable handles padded remote keys and keys holding control characters. The fakes and
 * m_root live for the whole test case, so the slots depend on running in order.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Every credential of the installation is a canary: none may leave the places that need it.
const QString kTogetherKey = QStringLiteral("canary-together-1a2b3c");
// Two parts joined by a colon; quotingLogs quotes the part after the colon alone, and both parts
// contain the forbidden word.
const QString kFalKey = QStringLiteral("canary-fal-id-4d5e:canary-fal-secret-6f7a");
const QString kFirebaseKey = QStringLiteral("canary-firebase-8b9c0d");
const QString kMixpanelToken = QStringLiteral("canary-mixpanel-1e2f3a");
const QString kAirtableToken = QStringLiteral("canary-airtable-4b5c6d");
// Differs from the token FakeAirtable was built with; only the airtable-token row puts it in the
// environment.
const QString kWrongAirtableToken = QStringLiteral("canary-airtable-wrong-7e8f");
// The remote keys differ from the local ones, so credentialsReachedTheServices can tell the
// fetched keys were used for generation.
const QString kRemoteTogetherKey = QStringLiteral("canary-remote-together-9a0b");
const QString kRemoteFalKey = QStringLiteral("canary-remote-fal-id-1c2d:canary-remote-fal-secret-3e4f");
const QString kRemoteOpenAIKey = QStringLiteral("canary-remote-openai-5a6b");
// Holds "Canary" with a capital letter, which the case-sensitive search in firstForbidden does not
// match, so the base id may appear in output.
const QString kAirtableBase = QStringLiteral("appCanaryBase0001");

// What may not appear: every canary contains this, and the installation tokens the fake hands out.
const QStringList kForbidden{QStringLiteral("canary"), QString::fromLatin1(FakeRemoteConfig::kAuthToken),
                             QString::fromLatin1(FakeRemoteConfig::kRefreshToken)};

// A byte search of each forbidden text in turn, returning the first one found, or an empty string
// when none is present.
QString firstForbidden(const QByteArray &bytes)
{
    for (const QString &text : kForbidden) {
        if (bytes.contains(text.toUtf8()))
            return text;
    }
    return {};
}

// The credential a request carried, for a fake that quotes it back in its refusal, as some services
// quote a key in their error message.
QString credentialOf(const RecordedRequest &request)
{
    // A key query item wins over the Authorization header; with neither, the result is empty.
    const QString key = request.query.queryItemValue(QStringLiteral("key"));
    if (!key.isEmpty())
        return key;
    return QString::fromUtf8(request.header("Authorization"));
}

// The credential is quoted in error.message, error.detail and a top-level detail, so whichever
// field a client reports carries it. The status code is the one the row asks for.
FakeHttpServer::Handler echoingRefusal(int status)
{
    return [status](const RecordedRequest &request) {
        const QString message = QStringLiteral("Invalid credentials \u201c%1\u201d").arg(credentialOf(request));
        const QJsonObject error{{QStringLiteral("code"), status},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("detail"), message},
                                {QStringLiteral("type"), QStringLiteral("INVALID_PERMISSIONS")}};
        return FakeResponse::json(QJsonObject{{QStringLiteral("error"), error}, {QStringLiteral("detail"), message}}, status);
    };
}

// fal status answers whose request logs quote the credential the poll carried: first in progress,
// then completed. Logs go to the console as they arrive.
FakeHttpServer::Handler quotingLogs()
{
    // Shared by every copy of this one handler, so polls are counted across requests; each call of
    // quotingLogs starts its own count.
    auto polls = std::make_shared<int>(0);
    return [polls](const RecordedRequest &request) {
        const QString credential = credentialOf(request);
        // The first log quotes the whole credential and the second only what follows its first
        // colon, which for a two-part key is the second part.
        const QJsonArray logs{QJsonObject{{QStringLiteral("message"), QString(QStringLiteral("authorised as ") + credential)},
                                          {QStringLiteral("level"), QStringLiteral("INFO")}},
                              QJsonObject{{QStringLiteral("message"), QString(QStringLiteral("secret ") + credential.section(u':', 1))},
                                          {QStringLiteral("level"), QStringLiteral("INFO")}}};
        // First poll: 1 > 1 is false, so IN_PROGRESS with 202. The second and later polls answer
        // COMPLETED with 200.
        const bool done = ++*polls > 1;
        return FakeResponse::json(QJsonObject{{QStringLiteral("status"), done ? QStringLiteral("COMPLETED") : QStringLiteral("IN_PROGRESS")},
                                              {QStringLiteral("logs"), logs}},
                                  done ? 200 : 202);
    };
}

} // namespace

// Canary credentials in every secret setting and remote key; the real executable runs generations on
// every route, configuration fetches, feedback and feed reads, with and without service failures. The
// canaries may reach the fakes as credentials, and the secrets file; nothing else.
class TestSecretCanary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // One fake per service. They are members, so their recorded requests build up over every slot
    // and row.
    FakeTogether m_together;
    FakeFal m_fal;
    FakeOpenAI m_openAI;
    FakeMixpanel m_mixpanel;
    FakeRemoteConfig m_remote;
    // Built with the same base id and token that environment() sets for the executable.
    FakeAirtable m_airtable{kAirtableBase, kAirtableToken};
    FakeFirestore m_firestore;
    FakeStorage m_storage;

    // Where freshInstallation(m_root.path()) puts them.
    QString dataDirectory() const { return m_root.filePath(QStringLiteral("data")); }
    // Checked later to lie outside dataDirectory().
    QString settingsFile() const { return m_root.filePath(QStringLiteral("pixovera.conf")); }

    // Each call returns a fresh environment for the same root, so a row's changes to its copy
    // never reach later rows.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = freshInstallation(m_root.path());
        const auto set = [&environment](const char *name, const QString &value) { environment.insert(QString::fromLatin1(name), value); };
        set("PIXOVERA_TOGETHER_BASE_URL", m_together.baseUrl().toString());
        set("PIXOVERA_TOGETHER_API_KEY", kTogetherKey);
        set("PIXOVERA_FAL_QUEUE_URL", m_fal.baseUrl().toString());
        set("PIXOVERA_FAL_API_KEY", kFalKey);
        set("PIXOVERA_OPENAI_BASE_URL", m_openAI.baseUrl().toString());
        set("PIXOVERA_FIREBASE_PROJECT_ID", QStringLiteral("demo-project"));
        set("PIXOVERA_FIREBASE_APP_ID", QStringLiteral("1:1:ios:1"));
        set("PIXOVERA_FIREBASE_API_KEY", kFirebaseKey);
        set("PIXOVERA_FIREBASE_STORAGE_BUCKET", QStringLiteral("demo-project.appspot.com"));
        set("PIXOVERA_FIREBASE_FIRESTORE_URL", m_firestore.baseUrl().toString());
        set("PIXOVERA_FIREBASE_STORAGE_URL", m_storage.baseUrl().toString());
        set("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL", m_remote.baseUrl().toString());
        set("PIXOVERA_FIREBASE_INSTALLATIONS_URL", m_remote.baseUrl().toString());
        set("PIXOVERA_MIXPANEL_URL", m_mixpanel.baseUrl().toString());
        set("PIXOVERA_MIXPANEL_TOKEN", kMixpanelToken);
        set("PIXOVERA_AIRTABLE_URL", m_airtable.baseUrl().toString());
        set("PIXOVERA_AIRTABLE_BASE_ID", kAirtableBase);
        set("PIXOVERA_AIRTABLE_TOKEN", kAirtableToken);
        return environment;
    }

    // Sets what the remote-config fake hands out on the next fetch. Only shouldUseFalAI changes
    // with useFal.
    void serveRemote(bool useFal)
    {
        m_remote.serve({{QStringLiteral("togetherAIAPIKey"), kRemoteTogetherKey},
                        {QStringLiteral("falAIAPIKey"), kRemoteFalKey},
                        {QStringLiteral("openAIAPIKey"), kRemoteOpenAIKey},
                        {QStringLiteral("shouldUseFalAI"), useFal ? QStringLiteral("true") : QStringLiteral("false")}});
    }

    // Puts a row's service failures in place; the fakes are healthy otherwise.
    void applyFaults(const QString &faults, QProcessEnvironment &environment)
    {
        // Fault names are comma-separated and empty parts are skipped, so "" means no fault and
        // one row could combine several.
        for (const QString &fault : faults.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (fault == QStringLiteral("together"))
                m_together.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
            else if (fault == QStringLiteral("together-unreachable"))
                environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"),
                                   QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
            else if (fault == QStringLiteral("fal"))
                m_fal.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
            else if (fault == QStringLiteral("fal-nsfw"))
                m_fal.setScenario(FakeFal::Scenario::RefusedAtResult);
            else if (fault == QStringLiteral("fal-logs"))
                m_fal.intercept("GET", QStringLiteral(".*/status"), quotingLogs());
            else if (fault == QStringLiteral("openai"))
                m_openAI.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
            else if (fault == QStringLiteral("storage"))
                m_storage.intercept("POST", QStringLiteral(".*"), echoingRefusal(403));
            else if (fault == QStringLiteral("firestore-unreachable"))
                environment.insert(QStringLiteral("PIXOVERA_FIREBASE_FIRESTORE_URL"),
                                   QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
            else if (fault == QStringLiteral("remote-unreachable"))
                environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"),
                                   QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
            else if (fault == QStringLiteral("firestore"))
                m_firestore.intercept("POST", QStringLiteral(".*"), echoingRefusal(403));
            else if (fault == QStringLiteral("mixpanel"))
                m_mixpanel.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
            else if (fault == QStringLiteral("remote"))
                m_remote.intercept("POST", QStringLiteral(".*firebase:fetch"), echoingRefusal(403));
            else if (fault == QStringLiteral("airtable"))
                m_airtable.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
            else if (fault == QStringLiteral("airtable-token"))
                environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_TOKEN"), kWrongAirtableToken);
            else
                QFAIL(qPrintable(QStringLiteral("unknown fault ") + fault));
        }
    }

    void clearFaults()
    {
        // Intercepts are cleared on every fake, whichever ones the row touched.
        for (FakeHttpServer *fake : std::initializer_list<FakeHttpServer *>{&m_together, &m_fal, &m_openAI, &m_mixpanel, &m_remote,
                                                                            &m_airtable, &m_firestore, &m_storage})
            fake->clearIntercepts();
        // A scenario is separate from intercepts, so it must be reset too after the fal-nsfw row.
        m_fal.setScenario(FakeFal::Scenario::Completes);
    }

private slots:
    void initTestCase()
    {
        m_fal.setQueuedPolls(0);
        m_fal.setProgressPolls(0);
        // The OpenAI fake expects the remote key, so the openai rows pass only if the fetched key
        // was used.
        m_openAI.setExpectedKey(kRemoteOpenAIKey);
        m_mixpanel.requireToken(kMixpanelToken);
        // Remote config starts with shouldUseFalAI false, so generations go to together until the
        // "fetch for fal" row.
        serveRemote(false);
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("exitCode");

        const QStringList fetch{QStringLiteral("config"), QStringLiteral("--fetch")};
        const QStringList generate{QStringLiteral("generate"), QStringLiteral("a lighthouse at dusk")};
        const QStringList logo{QStringLiteral("generate"), QStringLiteral("--style"), QStringLiteral("Logo"), QStringLiteral("a fox")};
        const QStringList feedback{QStringLiteral("feedback"), QStringLiteral("more styles, please")};
        const QStringList feed{QStringLiteral("feed")};
        const QStringList mine{QStringLiteral("feed"), QStringLiteral("--mine")};

        // In order: the first fetch activates the remote keys for all later rows.
        QTest::newRow("fetch") << fetch << "" << 0;
        QTest::newRow("together") << generate << "" << 0;
        QTest::newRow("openai") << logo << "" << 0;
        QTest::newRow("feedback") << feedback << "" << 0;
        QTest::newRow("feed") << feed << "" << 0;
        QTest::newRow("own feed") << mine << "" << 0;
        QTest::newRow("together refused") << generate << "together" << 1;
        QTest::newRow("together unreachable") << generate << "together-unreachable" << 1;
        QTest::newRow("openai refused") << logo << "openai" << 1;
        // Generate with storage refused exits with 6, while the logo route with the same fault
        // exits with 1.
        QTest::newRow("storage refused") << generate << "storage" << 6; // generated, not kept
        QTest::newRow("firestore refused") << generate << "firestore" << 6;
        QTest::newRow("openai storage refused") << logo << "storage" << 1;
        QTest::newRow("feed refused") << feed << "firestore" << 1;
        // The key travels in these URLs' query: a transport failure must not quote the URL.
        QTest::newRow("feed unreachable") << feed << "firestore-unreachable" << 1;
        QTest::newRow("fetch unreachable") << fetch << "remote-unreachable" << 1;
        // A refused analytics upload leaves the command's exit code at 0.
        QTest::newRow("analytics refused") << generate << "mixpanel" << 0;
        QTest::newRow("feedback refused") << feedback << "airtable" << 1;
        QTest::newRow("feedback wrong token") << feedback << "airtable-token" << 1;
        QTest::newRow("fetch refused") << fetch << "remote" << 1;
        // From here on the stored remote config routes plain generations to fal.
        QTest::newRow("fetch for fal") << fetch << "" << 0; // shouldUseFalAI on from here
        QTest::newRow("fal") << generate << "" << 0;
        QTest::newRow("fal refused") << generate << "fal" << 1;
        // The fal content-warning scenario gives its own exit code, 3.
        QTest::newRow("fal content warning") << generate << "fal-nsfw" << 3;
        // The poll logs quote the credential; the command still succeeds, and the checks below
        // require that neither stream shows it.
        QTest::newRow("fal logs quote the key") << generate << "fal-logs" << 0;
    }

    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, faults);
        QFETCH(int, exitCode);
        // Every row re-serves remote values, with shouldUseFalAI true only for "fetch for fal".
        // Later rows do not fetch, so the value that row stored stays active.
        serveRemote(QString::fromLatin1(QTest::currentDataTag()) == QStringLiteral("fetch for fal"));
        // Cleared before applying, in case an earlier row stopped before its own clearFaults.
        clearFaults();
        QProcessEnvironment environment = this->environment();
        applyFaults(faults, environment);

        const CommandResult result = runPixovera(arguments, environment);
        // Cleared at once, before any check can end the row, so no fault carries into the next row
        // or slot.
        clearFaults();
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
        // stdout and stderr are searched separately so the report names the stream that held the
        // text.
        const QString leakedOut = firstForbidden(result.out.toUtf8());
        const QString leakedErr = firstForbidden(result.err.toUtf8());
        QVERIFY2(leakedOut.isEmpty(), qPrintable(QStringLiteral("stdout holds %1:\n%2").arg(leakedOut, result.out)));
        QVERIFY2(leakedErr.isEmpty(), qPrintable(QStringLiteral("stderr holds %1:\n%2").arg(leakedErr, result.err)));
    }

    // The canaries did their work: each service received its credential.
    void credentialsReachedTheServices()
    {
        // True when any recorded request carried the header with exactly this value.
        const auto sentHeader = [](const FakeHttpServer &fake, const QByteArray &name, const QString &value) {
            const QList<RecordedRequest> requests = fake.requests();
            return std::any_of(requests.begin(), requests.end(),
                               [&](const RecordedRequest &request) { return request.header(name) == value.toUtf8(); });
        };
        // The Firebase key counts whether it was sent as a key query item or in the x-goog-api-key
        // header.
        const auto sentKey = [](const FakeHttpServer &fake) {
            const QList<RecordedRequest> requests = fake.requests();
            return std::any_of(requests.begin(), requests.end(), [](const RecordedRequest &request) {
                return request.query.queryItemValue(QStringLiteral("key")) == kFirebaseKey
                       || request.header("x-goog-api-key") == kFirebaseKey.toUtf8();
            });
        };
        // These rely on requests recorded during the commands rows; each checks the prefixed
        // remote key, or the local token for Airtable.
        QVERIFY(sentHeader(m_together, "authorization", QStringLiteral("Bearer ") + kRemoteTogetherKey));
        QVERIFY(sentHeader(m_fal, "Authorization", QStringLiteral("Key ") + kRemoteFalKey));
        QVERIFY(sentHeader(m_openAI, "Authorization", QStringLiteral("Bearer ") + kRemoteOpenAIKey));
        QVERIFY(sentHeader(m_airtable, "Authorization", QStringLiteral("Bearer ") + kAirtableToken));
        QVERIFY(sentKey(m_remote));
        // The document and file stores get no API key, as from the web SDK.
        QVERIFY(!m_firestore.requests().isEmpty() && !sentKey(m_firestore));
        QVERIFY(!m_storage.requests().isEmpty() && !sentKey(m_storage));
        QVERIFY(!m_mixpanel.acceptedEvents().isEmpty());
    }

    // Analytics carry the project token where the service wants it, and no other credential.
    void analyticsEventsHoldNoCredential()
    {
        int events = 0;
        for (const QJsonArray &batch : m_mixpanel.batches()) {
            for (const QJsonValue &value : batch) {
                // The token is taken out of a copy of the event, because it is itself a canary.
                // Everything left in the event must then be free of forbidden text.
                QJsonObject event = value.toObject();
                QJsonObject properties = event.value(QStringLiteral("properties")).toObject();
                QCOMPARE(properties.take(QStringLiteral("token")).toString(), kMixpanelToken);
                event.insert(QStringLiteral("properties"), properties);
                const QByteArray text = QJsonDocument(event).toJson(QJsonDocument::Compact);
                QVERIFY2(firstForbidden(text).isEmpty(), text.constData());
                ++events;
            }
        }
        QVERIFY(events > 0);
    }

    // Only the secrets file beside the settings file keeps credentials: no other file of the
    // installation (data directory, settings file) holds one.
    void onlyTheSecretsFileHoldsCredentials()
    {
        const QString secrets = m_root.filePath(QStringLiteral("pixovera.secrets"));
        int files = 0;
        // Hidden files and subdirectories are included, so dotfiles and the data directory are
        // scanned as well.
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == secrets)
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QString leaked = firstForbidden(file.readAll());
            QVERIFY2(leaked.isEmpty(), qPrintable(QStringLiteral("%1 holds %2").arg(path, leaked)));
            ++files;
        }
        // At least one other file must exist, or the loop would pass without checking anything.
        QVERIFY(files > 0);
        QVERIFY(!settingsFile().startsWith(dataDirectory()));
        // Where the activated keys and installation tokens live instead.
        QFile file(secrets);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The secrets file must hold the fetched OpenAI key and the installation auth token handed
        // out by the fake.
        const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(kept.value(QStringLiteral("remoteConfig.openAIAPIKey")).toString(), kRemoteOpenAIKey);
        QCOMPARE(kept.value(QStringLiteral("firebaseAuthToken")).toString(), QString::fromLatin1(FakeRemoteConfig::kAuthToken));
    }

    // A remote key pasted with white space around it is sent trimmed, and blanked out in the form the
    // service quotes back; one holding a control character is not sent at all (no header injection)
    // and is named, never shown, in the log.
    void remoteKeysAreTrimmedOrRefused()
    {
        // A fresh canary used nowhere else, so every header it appears in comes from this slot.
        const QString padded = QStringLiteral("canary-padded-together-2c4e");
        const QStringList generate{QStringLiteral("generate"), QStringLiteral("a lighthouse at dusk")};
        const QStringList fetch{QStringLiteral("config"), QStringLiteral("--fetch")};
        // Returns a bool rather than asserting, so the callers can report the full output.
        const auto assertNoLeak = [](const CommandResult &result) {
            return firstForbidden(result.out.toUtf8()).isEmpty() && firstForbidden(result.err.toUtf8()).isEmpty();
        };
        clearFaults();
        QProcessEnvironment environment = this->environment();

        // The key is served with a leading space and tab and a trailing newline.
        m_remote.serve({{QStringLiteral("togetherAIAPIKey"), QStringLiteral(" \t") + padded + QStringLiteral("\n")},
                        {QStringLiteral("shouldUseFalAI"), QStringLiteral("false")}});
        // This fetch stores the padded key for the generate run below.
        QCOMPARE(runPixovera(fetch, environment).exitCode, 0);
        // Cleared so only this run's requests are inspected.
        m_together.clearRequests();
        // The refusal quotes the key back, so the run's output also shows how the quoted form is
        // handled.
        m_together.intercept("POST", QStringLiteral(".*"), echoingRefusal(401));
        const CommandResult refused = runPixovera(generate, environment);
        clearFaults();
        QVERIFY2(refused.exitCode == 1, qPrintable(refused.out + refused.err));
        QVERIFY2(assertNoLeak(refused), qPrintable(refused.out + refused.err));
        QVERIFY(!m_together.requests().isEmpty());
        // Every request must carry exactly the trimmed key after "Bearer ".
        for (const RecordedRequest &request : m_together.requests())
            QCOMPARE(request.header("authorization"), (QStringLiteral("Bearer ") + padded).toUtf8());

        // A key holding CR LF followed by a second header line.
        m_remote.serve({{QStringLiteral("togetherAIAPIKey"), QStringLiteral("canary-broken-5d6f\r\nX-Injected: yes")},
                        {QStringLiteral("shouldUseFalAI"), QStringLiteral("false")}});
        const CommandResult fetched = runPixovera(fetch, environment);
        QCOMPARE(fetched.exitCode, 0);
        // The fetch still succeeds but lists the key as unset.
        QVERIFY(fetched.outLines().contains(QStringLiteral("togetherAIAPIKey\tunset")));
        m_together.clearRequests();
        const CommandResult broken = runPixovera(generate, environment);
        QVERIFY2(assertNoLeak(broken), qPrintable(broken.out + broken.err));
        QVERIFY2(broken.err.contains(QStringLiteral("access key togetherAIAPIKey holds a control character; it is treated as unset")),
                 qPrintable(broken.err));
        // The loop also passes when no request was sent. If any was sent, it must carry neither
        // the extra header nor a canary in authorization.
        for (const RecordedRequest &request : m_together.requests()) {
            QVERIFY(request.header("X-Injected").isEmpty());
            QVERIFY(!request.header("authorization").contains("canary"));
        }
        // Puts back the default remote values with shouldUseFalAI false.
        serveRemote(false);
    }
};

PIXOVERA_TEST_MAIN(TestSecretCanary)
#include "tst_secretcanary.moc"
