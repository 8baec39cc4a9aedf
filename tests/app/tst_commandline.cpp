#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeRemoteConfig.h"

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_installations = 0;

    // A fresh installation: its own data folder and settings file, Firebase pointed at the fake.
    QProcessEnvironment installation(const QUrl &firebase = {})
    {
        const QString folder = m_root.filePath(QStringLiteral("install%1").arg(++m_installations));
        QProcessEnvironment environment = freshInstallation(folder);
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("canary-together-key"));
        if (firebase.isValid()) {
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-project"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), QStringLiteral("1:1:ios:1"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("canary-firebase-key"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), firebase.toString());
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), firebase.toString());
        }
        return environment;
    }

    static QStringList eventNames(const FakeMixpanel &mixpanel)
    {
        QStringList names;
        for (const QJsonObject &event : mixpanel.acceptedEvents())
            names.append(event.value(QStringLiteral("event")).toString());
        return names;
    }

    static QString valueOf(const CommandResult &result, const QString &key)
    {
        for (const QString &line : result.outLines()) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() == 2 && fields[0] == key)
                return fields[1];
        }
        return QStringLiteral("<missing>");
    }

    static void verifyNoCanary(const CommandResult &result)
    {
        for (const QString &text : {result.out, result.err}) {
            QVERIFY(!text.contains(QStringLiteral("canary")));
        }
    }

private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("paint")} << 2;
        QTest::newRow("styles takes no arguments") << QStringList{QStringLiteral("styles"), QStringLiteral("x")} << 2;
        QTest::newRow("config unknown option") << QStringList{QStringLiteral("config"), QStringLiteral("--force")} << 2;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const CommandResult result = runPixovera(arguments, installation());
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY((exitCode == 0 ? result.out : result.err).contains(QStringLiteral("Usage: pixovera")));
    }

    void styles()
    {
        const CommandResult result = runPixovera({QStringLiteral("styles")}, installation());
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.first(), QStringLiteral("0\tNormal\tNormal\tfal-ai/z-image/turbo\tjpeg"));
        QCOMPARE(lines.at(16), QStringLiteral("16\tAlbum Art\tAlbum Art\tfal-ai/z-image/turbo\tjpeg"));
        QCOMPARE(lines.last(), QStringLiteral("17\tLego\tLego\tfal-ai/flux-1/schnell\tjpeg"));
    }

    void styleNamesFollowTheLocaleButKindNamesDoNot()
    {
        QProcessEnvironment environment = installation();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const CommandResult result = runPixovera({QStringLiteral("styles")}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.outLines().at(2), QStringLiteral("2\tAquarell\tWatercolor\tfal-ai/flux-1/schnell\tjpeg"));
        QCOMPARE(result.outLines().at(5), QStringLiteral("5\tGTA\tGTA\tfal-ai/flux-1/schnell\tjpeg"));
    }

    void configShowsDefaultsAndHidesKeys()
    {
        const CommandResult result = runPixovera({QStringLiteral("config")}, installation());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.outLines().size(), 12);
        QCOMPARE(result.outLines().first(), QStringLiteral("shouldUseOpenAI\ttrue"));
        QCOMPARE(valueOf(result, QStringLiteral("imageResolution")), QStringLiteral("800"));
        QCOMPARE(valueOf(result, QStringLiteral("togetherAIAPIKey")), QStringLiteral("set"));
        QCOMPARE(valueOf(result, QStringLiteral("falAIAPIKey")), QStringLiteral("unset"));
        verifyNoCanary(result);
    }

    void fetchedValuesHoldInLaterProcesses()
    {
        FakeRemoteConfig fake;
        fake.serve({{QStringLiteral("imageResolution"), QStringLiteral("512")},
                    {QStringLiteral("shouldUseFalAI"), QStringLiteral("true")},
                    {QStringLiteral("falAIAPIKey"), QStringLiteral("canary-fal-key")}});
        const QProcessEnvironment environment = installation(fake.baseUrl());

        const CommandResult fetched = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
        QCOMPARE(fetched.exitCode, 0);
        QVERIFY(fetched.err.contains(QStringLiteral("Config fetched and activated: ")));
        QCOMPARE(valueOf(fetched, QStringLiteral("imageResolution")), QStringLiteral("512"));
        QCOMPARE(valueOf(fetched, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));
        verifyNoCanary(fetched);

        const CommandResult later = runPixovera({QStringLiteral("config")}, environment);
        QCOMPARE(later.exitCode, 0);
        QCOMPARE(valueOf(later, QStringLiteral("imageResolution")), QStringLiteral("512"));
        QCOMPARE(valueOf(later, QStringLiteral("shouldUseFalAI")), QStringLiteral("true"));
        QCOMPARE(valueOf(later, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));

        // A failing fetch logs and leaves the earlier values in force.
        for (FakeResponse fault : {FakeResponse::json(QJsonObject{{QStringLiteral("error"), 1}}, 500),
                                   FakeResponse::raw("garbage", 200, "text/plain")}) {
            fake.answerFetchWith(fault);
            const CommandResult failed = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
            QCOMPARE(failed.exitCode, 1);
            QVERIFY(failed.err.contains(QStringLiteral("Error fetching remote config: ")));
            QCOMPARE(valueOf(failed, QStringLiteral("imageResolution")), QStringLiteral("512"));
            verifyNoCanary(failed);
        }
    }

    void feedbackPostsOneRecordAndTracksIt_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("taken") << QStringLiteral("canary-airtable-token") << 0 << QStringLiteral("sent");
        QTest::newRow("refused token") << QStringLiteral("canary-wrong-token") << 1 << QStringLiteral("failed");
    }

    void feedbackPostsOneRecordAndTracksIt()
    {
        QFETCH(QString, token);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        FakeAirtable airtable(QStringLiteral("appBASE"), QStringLiteral("canary-airtable-token"));
        FakeMixpanel mixpanel;
        QProcessEnvironment environment = installation();
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_URL"), airtable.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_BASE_ID"), QStringLiteral("appBASE"));
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_TOKEN"), token);
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_URL"), mixpanel.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), QStringLiteral("canary-mixpanel-token"));

        const CommandResult result =
            runPixovera({QStringLiteral("feedback"), QStringLiteral("Line one\n\"quoted\"")}, environment);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.outLines().last(), lastLine);
        QCOMPARE(airtable.requests().size(), 1);
        QCOMPARE(airtable.acceptedRecords(QStringLiteral("feedback")).size(), exitCode == 0 ? 1 : 0);
        if (exitCode != 0)
            QVERIFY(result.err.contains(QStringLiteral("Error submitting suggestion ")));
        verifyNoCanary(result);

        QVERIFY(eventNames(mixpanel).contains(QStringLiteral("Submitted suggestion")));
        for (const QJsonObject &event : mixpanel.acceptedEvents()) {
            if (event.value(QStringLiteral("event")).toString() == QStringLiteral("Submitted suggestion")) {
                QCOMPARE(event.value(QStringLiteral("properties")).toObject().value(QStringLiteral("suggestion")).toString(),
                         QStringLiteral("Line one\n\"quoted\""));
            }
        }
    }
};

PIXOVERA_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
