#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeTogether.h"

#include <QJsonDocument>

// `pixovera generate` as a whole process: the send action's order, the last line and exit code.
class TestGenerateCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_installations = 0;
    FakeTogether m_together;
    FakeFal m_fal;
    FakeMixpanel m_mixpanel;
    FakeRemoteConfig m_remote;

    QProcessEnvironment installation()
    {
        const QString folder = m_root.filePath(QStringLiteral("install%1").arg(++m_installations));
        QProcessEnvironment environment = freshInstallation(folder);
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), m_together.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("canary-together"));
        environment.insert(QStringLiteral("PIXOVERA_FAL_QUEUE_URL"), m_fal.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_FAL_API_KEY"), QStringLiteral("canary-id:canary-secret"));
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_URL"), m_mixpanel.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), QStringLiteral("canary-mixpanel"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), m_remote.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), m_remote.baseUrl().toString());
        return environment;
    }

    // Remote configuration for one installation, fetched as `pixovera config --fetch` does. Only the
    // fetch sees the Firebase project; the feed stays in the embedded store.
    bool activate(const QProcessEnvironment &base, QHash<QString, QString> entries)
    {
        m_remote.serve(std::move(entries));
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), QStringLiteral("1:1:ios:1"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("canary-firebase"));
        return runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment).exitCode == 0;
    }

    QStringList eventsSince(qsizetype &seen)
    {
        QStringList names;
        const QList<QJsonObject> events = m_mixpanel.acceptedEvents();
        for (qsizetype i = seen; i < events.size(); ++i) {
            const QString name = events[i].value(QStringLiteral("event")).toString();
            if (!name.startsWith(QLatin1Char('$')))
                names.append(name);
        }
        seen = events.size();
        return names;
    }

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QStringList>("events");
        const QStringList pressedAndGenerated{QStringLiteral("Generate Pressed"), QStringLiteral("Successful Generation")};
        QTest::newRow("success") << QStringList{QStringLiteral("--style"), QStringLiteral("Watercolor"), QStringLiteral("a lighthouse")}
                                 << "" << 0 << "success" << pressedAndGenerated;
        QTest::newRow("empty prompt after --") << QStringList{QStringLiteral("--"), QString()} << "" << 0 << "success"
                                               << pressedAndGenerated;
        QTest::newRow("service error") << QStringList{QStringLiteral("a lighthouse")} << "together-error" << 1 << "failed"
                                       << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Generation Failed")};
        QTest::newRow("fal refusal") << QStringList{QStringLiteral("--style"), QStringLiteral("7"), QStringLiteral("a card")}
                                     << "fal-nsfw" << 3 << "contentWarning"
                                     << QStringList{QStringLiteral("Generate Pressed"),
                                                    QStringLiteral("Generation Failed - Content Warning")};
        QTest::newRow("flagged prompt") << QStringList{QStringLiteral("a bloody knife")} << "" << 4 << "flagged"
                                        << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Showed content warning")};
        QTest::newRow("daily cap") << QStringList{QStringLiteral("a lighthouse")} << "cap" << 5 << "capped"
                                   << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Max Daily Usage Warning")};
        QTest::newRow("unknown style") << QStringList{QStringLiteral("--style"), QStringLiteral("Sketch"), QStringLiteral("x")}
                                       << "" << 2 << "" << QStringList();
        QTest::newRow("no prompt") << QStringList{QStringLiteral("--style"), QStringLiteral("Logo")} << "" << 2 << ""
                                   << QStringList();
    }

    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setup);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        QFETCH(QStringList, events);
        const QProcessEnvironment environment = installation();
        m_together.answerWith(FakeTogether::Answer::Url);
        m_fal.setScenario(FakeFal::Scenario::Completes);
        if (setup == QStringLiteral("together-error"))
            m_together.answerWith(FakeTogether::Answer::ErrorStatus);
        if (setup == QStringLiteral("fal-nsfw")) {
            QVERIFY(activate(environment, {{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}}));
            m_fal.setScenario(FakeFal::Scenario::RefusedAtResult);
        }
        if (setup == QStringLiteral("cap")) {
            QVERIFY(activate(environment, {{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("1")},
                                           {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}}));
            QCOMPARE(runPixovera({QStringLiteral("generate"), QStringLiteral("a first picture")}, environment).exitCode, 0);
        }
        qsizetype seen = m_mixpanel.acceptedEvents().size();

        const CommandResult result = runPixovera(QStringList{QStringLiteral("generate")} + arguments, environment);
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        if (!lastLine.isEmpty())
            QCOMPARE(result.outLines().last().section(QLatin1Char(' '), 0, 0), lastLine);
        QCOMPARE(eventsSince(seen), events);
        QVERIFY(!result.out.contains(QStringLiteral("canary")) && !result.err.contains(QStringLiteral("canary")));
    }

    void generatedPictureReachesTheFeed()
    {
        const QProcessEnvironment environment = installation();
        m_together.answerWith(FakeTogether::Answer::Url);
        const CommandResult generated = runPixovera({QStringLiteral("generate"), QStringLiteral("--style"),
                                                     QStringLiteral("Lego"), QStringLiteral("a castle")},
                                                    environment);
        QCOMPARE(generated.exitCode, 0);
        QVERIFY(generated.err.contains(QStringLiteral("created new generation in firebase")));

        for (const QString &scope : {QStringLiteral("--mine"), QString()}) {
            const CommandResult feed = runPixovera(scope.isEmpty() ? QStringList{QStringLiteral("feed")}
                                                                   : QStringList{QStringLiteral("feed"), scope},
                                                   environment);
            QCOMPARE(feed.exitCode, 0);
            QCOMPARE(feed.outLines().size(), 1);
            const QJsonObject record = QJsonDocument::fromJson(feed.outLines().first().toUtf8()).object();
            QCOMPARE(record.value(QStringLiteral("prompt")).toString(), QStringLiteral("a castle"));
            QCOMPARE(record.value(QStringLiteral("pattern")).toString(), QStringLiteral("Lego"));
            QCOMPARE(record.value(QStringLiteral("nsfw")).toBool(true), false);
        }
    }
};

PIXOVERA_TEST_MAIN(TestGenerateCommand)
#include "tst_generatecommand.moc"
