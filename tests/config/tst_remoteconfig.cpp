/*
 * Tests the remote configuration manager against a local fake server. It covers defaults before
 * any fetch, activating a fetch and keeping it across launches, the shape of the installation and
 * fetch requests, language tags, the server's answer states, failures that must leave earlier
 * values in place, and served values of the wrong type. Each Launch builds settings, a client over
 * a data folder and a manager, the way one start of the application would; two Launch objects on
 * the same folder stand for a restart. Fetches are awaited synchronously, and LogCapture collects
 * log lines so the tests can count and inspect them.
 */
#include "TestSupport.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "fakes/FakeRemoteConfig.h"
#include "platform/DeploymentSettings.h"
#include "platform/firebase/FirebaseInstallation.h"

#include <QCoroTask>
#include <QDirIterator>

using namespace std::chrono_literals;

// A manager over its own client, data folder and fake, as one launch of the application sees it.
class Launch final
{
public:
    // The settings see only the environment built here, with a single variable, so
    // defaultsWithoutAnyFetch can expect exactly that Together key to come from settings.
    Launch(const QString &dataDirectory, const QUrl &server, const QString &apiKey = QStringLiteral("fake-api-key"))
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("together-from-settings"));
        settings = std::make_unique<DeploymentSettings>(QString(), environment);
        QSet<QString> secretKeys;
        // Every definition marked secret goes into the set handed to the client; openAIAPIKey is
        // among the values fetchActivatesAndPersistsAcrossLaunches later checks stay out of the
        // data folder.
        for (const auto &definition : RemoteConfigKeys::all()) {
            if (definition.secret)
                secretKeys.insert(definition.key);
        }
        client = std::make_unique<RemoteConfigClient>(
            RemoteConfigClient::Project{QStringLiteral("demo-project"), QStringLiteral("1:123:ios:abc"), Secret(apiKey),
                                        server.toString(), server.toString(), 500ms, QStringLiteral("com.example.pixovera")},
            dataDirectory, secretKeys);
        // The manager is declared last, so it is destroyed first, before the client and settings
        // passed to it by reference.
        manager = std::make_unique<RemoteConfigManager>(*client, *settings);
    }

    // waitFor blocks, running the event loop, until the coroutine finishes, and then returns
    // either the fetch status or an error.
    Result<RemoteConfigClient::FetchStatus> fetch() { return QCoro::waitFor(manager->fetchAndActivate()); }

    std::unique_ptr<DeploymentSettings> settings;
    std::unique_ptr<RemoteConfigClient> client;
    std::unique_ptr<RemoteConfigManager> manager;
};

class TestRemoteConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_folders = 0;
    // The folder is only named, not created; the pre-increment makes the first one data1.
    QString freshData() { return m_root.filePath(QStringLiteral("data%1").arg(++m_folders)); }

    // A Boolean, two integers, a secret, and a key that no definition names, all sent as strings
    // the way the server sends them.
    static QHash<QString, QString> served()
    {
        return {{RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true")},
                {RemoteConfigKeys::imageResolution, QStringLiteral("1024")},
                {RemoteConfigKeys::maxPremiumDailyGenerations, QStringLiteral("3")},
                {RemoteConfigKeys::openAIAPIKey, QStringLiteral("sk-canary-openai")},
                {QStringLiteral("unknownKey"), QStringLiteral("x")}};
    }

private slots:
    void defaultsWithoutAnyFetch()
    {
        FakeRemoteConfig fake;
        Launch launch(freshData(), fake.baseUrl());
        RemoteConfigManager &m = *launch.manager;
        // Every value here is a built-in default, since no fetch has run.
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldUseOpenAI), true);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldUseFalAI), false);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldUseBetterModelForNormalGenerations), true);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldAllowPremiumNSFW), true);
        QCOMPARE(m.integerValue(RemoteConfigKeys::imageResolution), 800);
        QCOMPARE(m.integerValue(RemoteConfigKeys::maxPremiumDailyGenerations), 200);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldThrottleMaxPremiumLimit), true);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldShowOnboarding), true);
        QCOMPARE(m.boolValue(RemoteConfigKeys::shouldShowIntroReviewPanel), false);
        // secretValue returns a Secret, and reveal gives its text; this key comes from the
        // settings environment, not from any fetch.
        QCOMPARE(m.secretValue(RemoteConfigKeys::togetherAIAPIKey).reveal(), QStringLiteral("together-from-settings"));
        QCOMPARE(m.stringValue(RemoteConfigKeys::falAIAPIKey), QString());
        QCOMPARE(m.stringValue(RemoteConfigKeys::openAIAPIKey), QString());
        QCOMPARE(m.stringValue(QStringLiteral("noSuchKey")), QString());
        // For a secret, displayValue shows only whether it is "set" or "unset", never the value.
        QCOMPARE(m.displayValue(RemoteConfigKeys::togetherAIAPIKey), QStringLiteral("set"));
        QCOMPARE(m.displayValue(RemoteConfigKeys::openAIAPIKey), QStringLiteral("unset"));
        // No request was recorded, so constructing the manager and reading values do not touch the
        // network.
        QVERIFY(fake.requests().isEmpty());
    }

    void fetchActivatesAndPersistsAcrossLaunches()
    {
        FakeRemoteConfig fake;
        fake.serve(served());
        const QString data = freshData();
        {
            LogCapture log;
            Launch launch(data, fake.baseUrl());
            const auto result = launch.fetch();
            QVERIFY(result.ok());
            // A single successful fetch both fetches and activates, as the log line reports.
            QVERIFY(log.contains(QStringLiteral("Config fetched and activated: successFetchedFromRemote")));
            QCOMPARE(launch.manager->boolValue(RemoteConfigKeys::shouldUseFalAI), true);
            QCOMPARE(launch.manager->integerValue(RemoteConfigKeys::imageResolution), 1024);
            // Keys the server does not mention keep their defaults.
            QCOMPARE(launch.manager->boolValue(RemoteConfigKeys::shouldUseOpenAI), true);
        }
        // This second launch on the same folder does no fetch, yet reads the values the first one
        // activated, secret included.
        Launch later(data, fake.baseUrl());
        QCOMPARE(later.manager->integerValue(RemoteConfigKeys::maxPremiumDailyGenerations), 3);
        QCOMPARE(later.manager->secretValue(RemoteConfigKeys::openAIAPIKey).reveal(), QStringLiteral("sk-canary-openai"));

        // The access key is kept in the settings file only, never in the data folder.
        QDirIterator files(data, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // Every file under the folder, subfolders included, is searched for the secret's text.
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("sk-canary-openai"), qPrintable(file.fileName()));
        }
    }

    void requestsCarryInstallationAndKeys()
    {
        FakeRemoteConfig fake;
        fake.serve(served());
        Launch launch(freshData(), fake.baseUrl());
        // Two fetches on one launch: the installation is created once and reused, and the second
        // fetch carries the etag from the first.
        QVERIFY(launch.fetch().ok());
        QVERIFY(launch.fetch().ok());

        QCOMPARE(fake.installationCreations().size(), 1);
        const RecordedRequest creation = fake.installationCreations().first();
        QCOMPARE(creation.path, QStringLiteral("/v1/projects/demo-project/installations"));
        QCOMPARE(creation.header("x-goog-api-key"), QByteArray("fake-api-key"));
        QCOMPARE(creation.header("X-Ios-Bundle-Identifier"), QByteArray("com.example.pixovera"));
        // The client makes the fid; it has to pass isValidFid and comes back as app_instance_id in
        // the fetch body.
        const QString fid = creation.json().value(QStringLiteral("fid")).toString();
        QVERIFY(FirebaseInstallation::isValidFid(fid));
        QCOMPARE(creation.json().value(QStringLiteral("authVersion")).toString(), QStringLiteral("FIS_v2"));
        QCOMPARE(creation.json().value(QStringLiteral("appId")).toString(), QStringLiteral("1:123:ios:abc"));

        const QList<RecordedRequest> fetches = fake.fetches();
        QCOMPARE(fetches.size(), 2);
        QCOMPARE(fetches[0].query.queryItemValue(QStringLiteral("key")), QStringLiteral("fake-api-key"));
        // The fetch sends the auth token that the fake handed out when the installation was
        // created.
        QCOMPARE(fetches[0].header("X-Goog-Firebase-Installations-Auth"), QByteArray(FakeRemoteConfig::kAuthToken));
        QCOMPARE(fetches[0].json().value(QStringLiteral("app_instance_id")).toString(), fid);
        QCOMPARE(fetches[0].header("X-Ios-Bundle-Identifier"), QByteArray("com.example.pixovera"));
        // The tests run under the C locale.
        QCOMPARE(fetches[0].json().value(QStringLiteral("language_code")).toString(), QStringLiteral("en-US"));
        // The first fetch has no etag to send; the second sends "etag-1", the one the fake
        // returned.
        QVERIFY(fetches[0].header("If-None-Match").isEmpty());
        QCOMPARE(fetches[1].header("If-None-Match"), QByteArray("etag-1"));
    }

    void languageCodeIsABcp47Tag_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("code");
        // C and POSIX map to en-US; a bare language takes its likely region (pt gives pt-BR); a
        // script stays only when language and region do not imply it (zh_Hant_TW gives zh-TW,
        // while sr_Latn_RS keeps Latn).
        QTest::newRow("C") << QLocale::c() << QStringLiteral("en-US");
        QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << QStringLiteral("en-US");
        QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << QStringLiteral("en-US");
        QTest::newRow("en_GB") << QLocale(QStringLiteral("en_GB")) << QStringLiteral("en-GB");
        QTest::newRow("de_CH") << QLocale(QStringLiteral("de_CH")) << QStringLiteral("de-CH");
        QTest::newRow("language only") << QLocale(QStringLiteral("pt")) << QStringLiteral("pt-BR");
        QTest::newRow("script implied") << QLocale(QStringLiteral("zh_Hant_TW")) << QStringLiteral("zh-TW");
        QTest::newRow("script not implied") << QLocale(QStringLiteral("sr_Latn_RS")) << QStringLiteral("sr-Latn-RS");
    }
    void languageCodeIsABcp47Tag()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, code);
        QCOMPARE(RemoteConfigClient::languageCode(locale), code);
    }

    void fidsHaveTheFirebaseShape()
    {
        // 200 generated fids are all checked, since makeFid produces a different value on each
        // call.
        for (int i = 0; i < 200; ++i)
            QVERIFY(FirebaseInstallation::isValidFid(FirebaseInstallation::makeFid()));
        // A 22-character string starting with 'a' and a six-character string are both rejected.
        QVERIFY(!FirebaseInstallation::isValidFid(QStringLiteral("a123456789012345678901")));
        QVERIFY(!FirebaseInstallation::isValidFid(QStringLiteral("c12345")));
    }

    void states_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("resolution");
        QTest::addColumn<QString>("status");
        // After a first fetch activates 640, the second fetch returns the row's state with no
        // entries: NO_CHANGE keeps 640 and reports pre-fetched data, while the other two states
        // reset to the default 800 and report a remote fetch.
        QTest::newRow("NO_CHANGE keeps active values") << QStringLiteral("NO_CHANGE") << qint64(640)
                                                       << QStringLiteral("successUsingPreFetchedData");
        QTest::newRow("NO_TEMPLATE means defaults") << QStringLiteral("NO_TEMPLATE") << qint64(800)
                                                    << QStringLiteral("successFetchedFromRemote");
        QTest::newRow("EMPTY_CONFIG means defaults") << QStringLiteral("EMPTY_CONFIG") << qint64(800)
                                                     << QStringLiteral("successFetchedFromRemote");
    }

    void states()
    {
        QFETCH(QString, state);
        QFETCH(qint64, resolution);
        QFETCH(QString, status);
        FakeRemoteConfig fake;
        fake.serve({{RemoteConfigKeys::imageResolution, QStringLiteral("640")}});
        Launch launch(freshData(), fake.baseUrl());
        QVERIFY(launch.fetch().ok());
        // The second argument sets the state of the next answer, and the empty map leaves it with
        // no entries.
        fake.serve({}, state);
        LogCapture log;
        const auto result = launch.fetch();
        QVERIFY(result.ok());
        QCOMPARE(RemoteConfigClient::statusText(result.value()), status);
        QCOMPARE(launch.manager->integerValue(RemoteConfigKeys::imageResolution), resolution);
    }

    void failuresKeepEarlierValues_data()
    {
        QTest::addColumn<int>("fault");
        // Each code selects a branch of the switch in failuresKeepEarlierValues; each case follows
        // a first launch that activated 640.
        QTest::newRow("500 with JSON error") << 0;
        QTest::newRow("200 with garbage") << 1;
        QTest::newRow("200 with JSON array") << 2;
        QTest::newRow("truncated body") << 3;
        QTest::newRow("no answer (time-out)") << 4;
        QTest::newRow("connection closed") << 5;
        QTest::newRow("installation refused") << 6;
        QTest::newRow("entries not an object") << 7;
        // The official SDKs read this state as a server failure (as a 500).
        QTest::newRow("state INSTANCE_STATE_UNSPECIFIED") << 8;
        QTest::newRow("secrets file cannot be written") << 9;
    }

    void failuresKeepEarlierValues()
    {
        QFETCH(int, fault);
        FakeRemoteConfig fake;
        fake.serve({{RemoteConfigKeys::imageResolution, QStringLiteral("640")}});
        const QString data = freshData();
        {
            // The first launch runs in its own scope, so the second one starts only from what was
            // saved to the folder.
            Launch first(data, fake.baseUrl());
            QVERIFY(first.fetch().ok());
        }
        switch (fault) {
        case 0:
            fake.answerFetchWith(FakeResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}, 500));
            break;
        case 1:
            fake.answerFetchWith(FakeResponse::raw("<html>oops", 200, "text/html"));
            break;
        case 2:
            fake.answerFetchWith(FakeResponse::json(QJsonArray{1, 2}));
            break;
        case 3:
            fake.answerFetchWith(FakeResponse::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("UPDATE")},
                                                                {QStringLiteral("entries"), QJsonObject{}}})
                                     .truncated());
            break;
        case 4:
            fake.answerFetchWith(FakeResponse::hang());
            break;
        case 5:
            fake.answerFetchWith(FakeResponse::close());
            break;
        case 6:
            fake.failInstallations(403);
            // Removing the saved installation makes the client create one again, which reaches the
            // refused request; otherwise the stored installation would be reused and the 403 never
            // hit.
            QDir(data).remove(QStringLiteral("firebase-installation.json"));
            break;
        case 7:
            fake.answerFetchWith(FakeResponse::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("UPDATE")},
                                                                {QStringLiteral("entries"), QStringLiteral("x")}}));
            break;
        case 8:
            fake.answerFetchWith(FakeResponse::json(QJsonObject{{QStringLiteral("state"), QStringLiteral("INSTANCE_STATE_UNSPECIFIED")}}));
            break;
        case 9:
            // This answer is valid; the failure comes from the blocked secrets file below, so even
            // a good fetch carrying a new secret must be rejected as a whole and leave 640 in
            // place.
            fake.serve({{RemoteConfigKeys::imageResolution, QStringLiteral("1024")},
                        {RemoteConfigKeys::openAIAPIKey, QStringLiteral("sk-canary-new")}});
            break;
        }
        // A folder where the secrets file belongs: no write can replace it.
        const QString secrets = DeploymentSettings::instance().secretsFile();
        const QString secretsAside = secrets + QStringLiteral(".aside");
        if (fault == 9) {
            // The real secrets file is moved aside and a folder put at its path; both steps are
            // undone right after the fetch.
            QVERIFY(QFile::rename(secrets, secretsAside));
            QVERIFY(QDir().mkpath(secrets));
        }
        LogCapture log;
        Launch launch(data, fake.baseUrl());
        const auto result = launch.fetch();
        // The file is restored before any check, so a failing check cannot leave the folder in
        // place for later tests.
        if (fault == 9) {
            QVERIFY(QDir(secrets).removeRecursively());
            QVERIFY(QFile::rename(secretsAside, secrets));
        }
        QVERIFY(!result.ok());
        // Exactly one log line: the fixed prefix, followed by a non-empty reason, and never the
        // API key.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("Error fetching remote config: ")));
        QVERIFY(log.lines().first().size() > QStringLiteral("Error fetching remote config: ").size());
        QVERIFY(!log.lines().first().contains(QStringLiteral("fake-api-key")));
        QCOMPARE(launch.manager->integerValue(RemoteConfigKeys::imageResolution), 640);
        // A new launch on the same folder still reads 640, so the failed fetch did not overwrite
        // what was saved.
        QCOMPARE(Launch(data, fake.baseUrl()).manager->integerValue(RemoteConfigKeys::imageResolution), 640);
    }

    void refusedConnectionAndMissingFirebaseKeepDefaults()
    {
        // The port has no listener, so the connection is refused, and the test expects error code
        // -1004 for that.
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
        Launch refused(freshData(), nowhere);
        QCOMPARE(refused.fetch().error().code(), int(-1004));
        QCOMPARE(refused.manager->integerValue(RemoteConfigKeys::imageResolution), 800);

        LogCapture log;
        // An empty API key makes the client fail with NotConfigured, and the log line says so.
        Launch unconfigured(freshData(), nowhere, QString());
        const auto result = unconfigured.fetch();
        QCOMPARE(result.error().code(), int(RemoteConfigClient::NotConfigured));
        QVERIFY(log.lines().first().startsWith(QStringLiteral("Error fetching remote config: Firebase is not configured")));
    }

    void valuesOfTheWrongShapeReadAsDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("expected");
        // Decimal text is cut to 1024, garbage keeps the default 800, and 0 is accepted as a real
        // value rather than replaced by the default.
        QTest::newRow("integer from decimal text") << RemoteConfigKeys::imageResolution << QStringLiteral("1024.9") << "int" << qint64(1024);
        QTest::newRow("integer from garbage") << RemoteConfigKeys::imageResolution << QStringLiteral("big") << "int" << qint64(800);
        QTest::newRow("integer zero") << RemoteConfigKeys::maxPremiumDailyGenerations << QStringLiteral("0") << "int" << qint64(0);
        // 1e30 does not fit in a qint64 and must saturate at the maximum instead of failing or
        // wrapping around.
        QTest::newRow("integer huge saturates") << RemoteConfigKeys::maxPremiumDailyGenerations << QStringLiteral("1e30") << "int"
                                                << std::numeric_limits<qint64>::max();
        // "0" reads false and "YES" reads true, while "maybe" keeps the default true.
        QTest::newRow("Boolean 0") << RemoteConfigKeys::shouldUseOpenAI << QStringLiteral("0") << "bool" << qint64(0);
        QTest::newRow("Boolean YES") << RemoteConfigKeys::shouldUseFalAI << QStringLiteral("YES") << "bool" << qint64(1);
        QTest::newRow("Boolean garbage keeps default") << RemoteConfigKeys::shouldUseOpenAI << QStringLiteral("maybe") << "bool"
                                                       << qint64(1);
    }

    void valuesOfTheWrongShapeReadAsDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, served);
        QFETCH(QString, kind);
        QFETCH(qint64, expected);
        FakeRemoteConfig fake;
        fake.serve({{key, served}});
        Launch launch(freshData(), fake.baseUrl());
        QVERIFY(launch.fetch().ok());
        if (kind == QStringLiteral("int"))
            QCOMPARE(launch.manager->integerValue(key), expected);
        else
            QCOMPARE(launch.manager->boolValue(key), expected != 0);
    }
};

PIXOVERA_TEST_MAIN(TestRemoteConfig)
#include "tst_remoteconfig.moc"
