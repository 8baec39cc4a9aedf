/*
 * Drives the generate command, and the config, feed and library commands around it, as child
 * processes. They are pointed at servers owned by the test object: FakeTogether, FakeFal,
 * FakeOpenAI, FakeMixpanel and FakeRemoteConfig. installation gives each test a new numbered
 * folder under m_root with every service address and key set. activate runs config --fetch in that
 * folder after handing entries to FakeRemoteConfig, which is how a test switches on fal or a daily
 * cap. Because the servers outlive single tests, each test resets the answers it needs and counts
 * analytics events only from a mark taken just before its run.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <csignal>

// `pixovera generate` as a whole process: the send action's order, the last line and exit code.
class TestGenerateCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Numbers the folders install1, install2 and so on, so no run sees another's preferences,
    // library or feed.
    int m_installations = 0;
    // These servers live as long as the test object, so an answer set in one test stays until
    // another test changes it.
    FakeTogether m_together;
    FakeFal m_fal;
    FakeMixpanel m_mixpanel;
    FakeRemoteConfig m_remote;
    FakeOpenAI m_openAI;

    QProcessEnvironment installation()
    {
        const QString folder = m_root.filePath(QStringLiteral("install%1").arg(++m_installations));
        QProcessEnvironment environment = freshInstallation(folder);
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), m_together.baseUrl().toString());
        // The canary values let the last check in outcomes find any key echoed to stdout or
        // stderr.
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("canary-together"));
        environment.insert(QStringLiteral("PIXOVERA_FAL_QUEUE_URL"), m_fal.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_FAL_API_KEY"), QStringLiteral("canary-id:canary-secret"));
        environment.insert(QStringLiteral("PIXOVERA_OPENAI_BASE_URL"), m_openAI.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_URL"), m_mixpanel.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), QStringLiteral("canary-mixpanel"));
        // Both Firebase addresses point at the one FakeRemoteConfig server. A Firebase project is
        // set only by activate or by single tests.
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), m_remote.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), m_remote.baseUrl().toString());
        return environment;
    }

    // Remote configuration for one installation, fetched as `pixovera config --fetch` does. Only the
    // fetch sees the Firebase project; the feed stays in the embedded store.
    bool activate(const QProcessEnvironment &base, QHash<QString, QString> entries)
    {
        // The entries are handed to the server before the fetch, so config --fetch stores them in
        // this installation's folder.
        m_remote.serve(std::move(entries));
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), QStringLiteral("1:1:ios:1"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("canary-firebase"));
        // Only success is returned, so callers wrap the call in QVERIFY. Later runs in the same
        // folder are expected to act on the fetched values.
        return runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment).exitCode == 0;
    }

    // Builds an answer with data[0].url, letting a test choose the address the command must fetch
    // the picture from.
    static FakeResponse pictureAt(const QString &address)
    {
        return FakeResponse::json(QJsonObject{
            {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("url"), address}}}}});
    }


private slots:
    void outcomes_data()
    {
        // setup names a server arrangement made in outcomes. lastLine is the first word of
        // stdout's last line, or empty where no such line is checked. events are the analytics
        // names expected from this run alone.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QStringList>("events");
        const QStringList pressedAndGenerated{QStringLiteral("Generate Pressed"), QStringLiteral("Successful Generation")};
        QTest::newRow("success") << QStringList{QStringLiteral("--style"), QStringLiteral("Watercolor"), QStringLiteral("a lighthouse")}
                                 << "" << 0 << "success" << pressedAndGenerated;
        // -- ends option parsing, so the empty string is taken as the prompt, and generation still
        // succeeds.
        QTest::newRow("empty prompt after --") << QStringList{QStringLiteral("--"), QString()} << "" << 0 << "success"
                                               << pressedAndGenerated;
        QTest::newRow("service error") << QStringList{QStringLiteral("a lighthouse")} << "together-error" << 1 << "failed"
                                       << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Generation Failed")};
        // --style 7 picks a style by number. With fal switched on and a refusal at the result
        // stage, the exit code is 3.
        QTest::newRow("fal refusal") << QStringList{QStringLiteral("--style"), QStringLiteral("7"), QStringLiteral("a card")}
                                     << "fal-nsfw" << 3 << "contentWarning"
                                     << QStringList{QStringLiteral("Generate Pressed"),
                                                    QStringLiteral("Generation Failed - Content Warning")};
        // No setup is needed: this prompt alone leads to exit 4 and the content-warning event.
        QTest::newRow("flagged prompt") << QStringList{QStringLiteral("a bloody knife")} << "" << 4 << "flagged"
                                        << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Showed content warning")};
        // With a limit of 1, which outcomes spends on a first run, this run stops with exit 5.
        QTest::newRow("daily cap") << QStringList{QStringLiteral("a lighthouse")} << "cap" << 5 << "capped"
                                   << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Max Daily Usage Warning")};
        // Usage errors exit 2 with no events and no last line to check.
        QTest::newRow("unknown style") << QStringList{QStringLiteral("--style"), QStringLiteral("Sketch"), QStringLiteral("x")}
                                       << "" << 2 << "" << QStringList();
        QTest::newRow("no prompt") << QStringList{QStringLiteral("--style"), QStringLiteral("Logo")} << "" << 2 << ""
                                   << QStringList();
        // The service's answer names a picture that cannot be fetched: generated, not kept.
        QTest::newRow("picture not downloadable") << QStringList{QStringLiteral("a lighthouse")} << "missing-picture" << 6
                                                  << "success" << pressedAndGenerated;
        // An address that is not the web's is no picture at all.
        QTest::newRow("file address") << QStringList{QStringLiteral("a lighthouse")} << "file-address" << 1 << "failed"
                                      << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Generation Failed")};
    }

    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setup);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        QFETCH(QStringList, events);
        const QProcessEnvironment environment = installation();
        // Both servers are reset to success first, since an earlier row may have left an error
        // status, an odd address or a refusal in place.
        m_together.answerWith(FakeTogether::Answer::Url);
        m_fal.setScenario(FakeFal::Scenario::Completes);
        if (setup == QStringLiteral("together-error"))
            m_together.answerWith(FakeTogether::Answer::ErrorStatus);
        if (setup == QStringLiteral("missing-picture"))
            m_together.answerWith(pictureAt(m_together.baseUrl().toString() + QStringLiteral("/nowhere/missing.png")));
        if (setup == QStringLiteral("file-address"))
            m_together.answerWith(pictureAt(QStringLiteral("file:///etc/passwd")));
        // activate gets this row's environment, so the remote values land in this row's fresh
        // folder only.
        if (setup == QStringLiteral("fal-nsfw")) {
            QVERIFY(activate(environment, {{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}}));
            m_fal.setScenario(FakeFal::Scenario::RefusedAtResult);
        }
        if (setup == QStringLiteral("cap")) {
            QVERIFY(activate(environment, {{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("1")},
                                           {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}}));
            // The first generation uses up the single allowed one. Its events fall before seen and
            // are not counted.
            QCOMPARE(runPixovera({QStringLiteral("generate"), QStringLiteral("a first picture")}, environment).exitCode, 0);
        }
        // seen marks how many events arrived so far. appEventsSince(seen) then yields only this
        // run's events, whatever setup runs or earlier rows sent.
        qsizetype seen = m_mixpanel.appEvents().size();

        const CommandResult result = runPixovera(QStringList{QStringLiteral("generate")} + arguments, environment);
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
        if (!lastLine.isEmpty())
            QCOMPARE(result.outLines().last().section(QLatin1Char(' '), 0, 0), lastLine);
        // After a generated picture, the line before the last says whether it was kept; no other
        // outcome has that line.
        const QStringList lines = result.outLines();
        if (lastLine == QStringLiteral("success")) {
            // A kept picture is in the library too, the line before says under which number.
            QCOMPARE(lines.size(), exitCode == 0 ? 3 : 2);
            if (exitCode == 0) {
                QVERIFY2(lines.first().startsWith(QStringLiteral("library ")), qPrintable(lines.first()));
                QVERIFY2(lines.at(1).startsWith(QStringLiteral("stored file:///")), qPrintable(lines.at(1)));
            } else {
                // The 404 comes from FakeTogether having nothing at the /nowhere/missing.png
                // address set up for this row.
                QCOMPARE(lines.first(), QStringLiteral("not stored: The picture could not be downloaded: the server answered HTTP status 404."));
            }
        } else if (!lastLine.isEmpty()) {
            // Every other outcome with a last line prints that line alone.
            QCOMPARE(lines.size(), 1);
        }
        // Holds for every row: the file address is never echoed to stdout.
        QVERIFY(!result.out.contains(QStringLiteral("file:///etc/passwd")));
        // A failure says why on standard error, the address by its scheme only.
        if (setup == QStringLiteral("file-address")) {
            QVERIFY2(result.err.contains(QStringLiteral("the service's picture address is not an http or https address (file:)")),
                     qPrintable(result.err));
            QVERIFY(!result.err.contains(QStringLiteral("/etc/passwd")));
        }
        QCOMPARE(FakeMixpanel::names(m_mixpanel.appEventsSince(seen)), events);
        // Catches any canary key from installation or activate that leaks into either stream.
        QVERIFY(!result.out.contains(QStringLiteral("canary")) && !result.err.contains(QStringLiteral("canary")));
    }

    // The properties the analytics service receives, by their literal names: the style's kind name,
    // the prompt as typed (the default prompt once generated), the service's model name, and the
    // counts of the high-traffic warning.
    void eventProperties_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<QJsonObject>>("expected"); // {"event", "properties"} in order
        auto event = [](const char *name, const QJsonObject &properties) {
            return QJsonObject{{QStringLiteral("event"), QString::fromLatin1(name)}, {QStringLiteral("properties"), properties}};
        };
        // pressed and generated build the expected event objects. Properties they leave out are
        // not required, but the loop in eventProperties forbids the known keys they leave out.
        auto pressed = [&](const QString &pattern, const QString &prompt) {
            return event("Generate Pressed", {{QStringLiteral("pattern"), pattern}, {QStringLiteral("prompt"), prompt}});
        };
        auto generated = [&](const QString &pattern, const QString &prompt, const QString &model) {
            return event("Successful Generation",
                         {{QStringLiteral("pattern"), pattern}, {QStringLiteral("prompt"), prompt}, {QStringLiteral("model"), model}});
        };
        const QString prompt = QStringLiteral("a lighthouse");
        QTest::newRow("Together") << QStringList{QStringLiteral("--style"), QStringLiteral("Album Art"), prompt} << ""
                                  << QList<QJsonObject>{pressed(QStringLiteral("Album Art"), prompt),
                                                        generated(QStringLiteral("Album Art"), prompt, QStringLiteral("togetherai"))};
        QTest::newRow("fal") << QStringList{QStringLiteral("--style"), QStringLiteral("Tarot"), prompt} << "fal"
                             << QList<QJsonObject>{pressed(QStringLiteral("Tarot"), prompt),
                                                   generated(QStringLiteral("Tarot"), prompt, QStringLiteral("falai"))};
        // --style 1 must be reported by the name Logo with the model openai, so a style given by
        // number and by name gives the same properties.
        QTest::newRow("OpenAI") << QStringList{QStringLiteral("--style"), QStringLiteral("1"), prompt} << ""
                                << QList<QJsonObject>{pressed(QStringLiteral("Logo"), prompt),
                                                      generated(QStringLiteral("Logo"), prompt, QStringLiteral("openai"))};
        // Generate Pressed carries the empty prompt as typed, while Successful Generation carries
        // the default prompt that replaced it.
        QTest::newRow("empty prompt") << QStringList{QStringLiteral("--"), QString()} << ""
                                      << QList<QJsonObject>{pressed(QStringLiteral("Normal"), QString()),
                                                            generated(QStringLiteral("Normal"),
                                                                      QStringLiteral("An oil painting of cliffs in Positano overlooking the ocean"),
                                                                      QStringLiteral("togetherai"))};
        // appOpenCount 7 is the value eventProperties writes into preferences.ini, and
        // maxTrafficAmount 1 matches maxPremiumDailyGenerations.
        QTest::newRow("high traffic") << QStringList{prompt} << "cap"
                                      << QList<QJsonObject>{pressed(QStringLiteral("Normal"), prompt),
                                                            event("Max Daily Usage Warning", {{QStringLiteral("appOpenCount"), 7},
                                                                                              {QStringLiteral("maxTrafficAmount"), 1}})};
    }

    void eventProperties()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setup);
        QFETCH(QList<QJsonObject>, expected);
        const QProcessEnvironment environment = installation();
        m_together.answerWith(FakeTogether::Answer::Url);
        m_fal.setScenario(FakeFal::Scenario::Completes);
        if (setup == QStringLiteral("fal"))
            QVERIFY(activate(environment, {{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}}));
        if (setup == QStringLiteral("cap")) {
            QVERIFY(activate(environment, {{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("1")},
                                           {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}}));
            QCOMPARE(runPixovera({QStringLiteral("generate"), QStringLiteral("a first picture")}, environment).exitCode, 0);
            // The launch count as the screen keeps it, by its key text.
            QSettings preferences(environment.value(QStringLiteral("PIXOVERA_DATA_DIR")) + QStringLiteral("/preferences.ini"),
                                  QSettings::IniFormat);
            // The count is written straight into the installation's preferences file under its
            // key, and the warning event must report it back.
            preferences.setValue(QStringLiteral("appOpenCount"), 7);
        }
        qsizetype seen = m_mixpanel.appEvents().size();

        const CommandResult result = runPixovera(QStringList{QStringLiteral("generate")} + arguments, environment);
        // The generating rows exit 0 and the capped row exits 5; any other code fails.
        QVERIFY2(result.exitCode == 0 || result.exitCode == 5, qPrintable(result.out + result.err));
        const QList<QJsonObject> events = m_mixpanel.appEventsSince(seen);
        QCOMPARE(events.size(), expected.size());
        // Events are matched by position and name. Every wanted property must equal the one sent,
        // and keys outside the five checked below may also be sent.
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QString name = expected[i].value(QStringLiteral("event")).toString();
            QCOMPARE(events[i].value(QStringLiteral("event")).toString(), name);
            const QJsonObject sent = events[i].value(QStringLiteral("properties")).toObject();
            const QJsonObject wanted = expected[i].value(QStringLiteral("properties")).toObject();
            for (auto it = wanted.begin(); it != wanted.end(); ++it)
                QVERIFY2(sent.value(it.key()) == it.value(), qPrintable(name + QLatin1Char(' ') + it.key()));
            // Nothing of the vocabulary beyond what the event lists.
            for (const char *key : {"pattern", "prompt", "model", "appOpenCount", "maxTrafficAmount"})
                QVERIFY2(wanted.contains(QLatin1String(key)) || !sent.contains(QLatin1String(key)), key);
        }
    }

    // Service texts reach the terminal escaped: fal's log messages could clear the screen, set the
    // window's title, or overprint the last line with a fake success.
    void serviceTextsReachTheTerminalEscaped()
    {
        const QProcessEnvironment environment = installation();
        QVERIFY(activate(environment, {{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}}));
        m_fal.setScenario(FakeFal::Scenario::Completes);
        // The counter is shared, so the handler copied into the intercept keeps counting across
        // calls.
        auto polls = std::make_shared<int>(0);
        m_fal.intercept("GET", QStringLiteral(".*/status"), [polls](const RecordedRequest &) {
            const QJsonArray logs{
                QJsonObject{{QStringLiteral("message"), QStringLiteral("\x1b[2J\x1b]0;pwned\x07step \u009b1m1")},
                            {QStringLiteral("level"), QStringLiteral("INFO")}},
                QJsonObject{{QStringLiteral("message"), QStringLiteral("\rsuccess https://spoofed.example/ok.png\n")},
                            {QStringLiteral("level"), QStringLiteral("INFO")}}};
            // The first status poll answers IN_PROGRESS with 202 and each later one COMPLETED with
            // 200. The log messages therefore arrive on at least two polls.
            const bool done = ++*polls > 1;
            return FakeResponse::json(QJsonObject{{QStringLiteral("status"), done ? QStringLiteral("COMPLETED") : QStringLiteral("IN_PROGRESS")},
                                                  {QStringLiteral("logs"), logs}},
                                      done ? 200 : 202);
        });
        const CommandResult result = runPixovera({QStringLiteral("generate"), QStringLiteral("a lighthouse")}, environment);
        // The intercept is cleared right after the run, so later tests get FakeFal's usual status
        // answers.
        m_fal.clearIntercepts();
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        // Across both streams, only newline and printable characters may appear, with 0x7f to 0x9f
        // excluded.
        for (const QChar c : QString(result.err + result.out)) {
            const char16_t code = c.unicode();
            QVERIFY2(code == u'\n' || (code >= 0x20 && (code < 0x7f || code > 0x9f)), qPrintable(QString::number(code, 16)));
        }
        // The messages reach stderr with each control character written as a backslash escape, so
        // they stay readable but do nothing to the terminal.
        QVERIFY2(result.err.contains(QStringLiteral("\\x1b[2J\\x1b]0;pwned\\x07step \\u009b1m1")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("\\rsuccess https://spoofed.example/ok.png\\n")), qPrintable(result.err));
        // The fake success text may appear escaped on stderr but never on stdout, whose real last
        // line is still success.
        QVERIFY(!result.out.contains(QStringLiteral("spoofed")));
        QCOMPARE(result.outLines().last().section(QLatin1Char(' '), 0, 0), QStringLiteral("success"));
    }

    void generatedPictureReachesTheFeed()
    {
        const QProcessEnvironment environment = installation();
        m_together.answerWith(FakeTogether::Answer::Url);
        const CommandResult generated = runPixovera({QStringLiteral("generate"), QStringLiteral("--style"),
                                                     QStringLiteral("Lego"), QStringLiteral("a castle")},
                                                    environment);
        QCOMPARE(generated.exitCode, 0);
        // With no Firebase project set, this write goes to the embedded store that the feed
        // command reads.
        QVERIFY(generated.err.contains(QStringLiteral("created new generation in firebase")));
        // The second line is "stored <address>"; section from field 1 keeps everything after the
        // first space.
        const QString stored = generated.outLines().at(1).section(QLatin1Char(' '), 1);

        // Both the --mine feed and the global feed must list just this record, since the
        // installation's feed holds nothing else.
        for (const QString &scope : {QStringLiteral("--mine"), QString()}) {
            const CommandResult feed = runPixovera(scope.isEmpty() ? QStringList{QStringLiteral("feed")}
                                                                   : QStringList{QStringLiteral("feed"), scope},
                                                   environment);
            QCOMPARE(feed.exitCode, 0);
            QCOMPARE(feed.outLines().size(), 1);
            const QJsonObject record = QJsonDocument::fromJson(feed.outLines().first().toUtf8()).object();
            QCOMPARE(record.value(QStringLiteral("prompt")).toString(), QStringLiteral("a castle"));
            QCOMPARE(record.value(QStringLiteral("pattern")).toString(), QStringLiteral("Lego"));
            // toBool(true) reads a missing key as true, so the check fails unless nsfw is present
            // and false.
            QCOMPARE(record.value(QStringLiteral("nsfw")).toBool(true), false);
            // The copy the command reported as stored is the one the feed lists.
            QCOMPARE(record.value(QStringLiteral("imageUrl")).toString(), stored);
        }
    }

    // Ctrl+C once the service has the request: the request is called off, nothing reaches the file
    // store or the feed, the cancel is tracked, and the exit status is the shell's for SIGINT.
    void interruptCancels()
    {
        FakeFirestore firestore;
        FakeStorage storage;
        QProcessEnvironment environment = installation();
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("demo-pixovera.appspot.com"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());
        environment.insert(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"), storage.baseUrl().authority());
        // The hanging answer holds the request open so SIGINT lands while the service has it.
        // clearRequests lets generations() show only this run.
        m_together.answerWith(FakeResponse::hang());
        m_together.clearRequests();
        qsizetype seen = m_mixpanel.appEvents().size();

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PIXOVERA_BINARY), {QStringLiteral("generate"), QStringLiteral("--style"),
                                                        QStringLiteral("Watercolor"), QStringLiteral("a lighthouse")});
        QVERIFY(process.waitForStarted());
        // The test waits for the request to arrive, or the signal could land before the command
        // reaches the service.
        QVERIFY(QTest::qWaitFor([&] { return !m_together.generations().isEmpty(); }, 30000));
        QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
        QVERIFY(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
        // The normal answer is restored for later tests once the process has ended.
        m_together.answerWith(FakeTogether::Answer::Url);

        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // A normal exit with code 130 means the process caught SIGINT and exited on its own with
        // 128 plus signal 2, rather than being killed by it.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 130, qPrintable(out + QString::fromUtf8(process.readAllStandardError())));
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{QStringLiteral("cancelled")});
        // Nothing reached the storage or document servers, even though the project and both
        // emulator hosts are set.
        QVERIFY(storage.requests().isEmpty());
        QVERIFY(firestore.requests().isEmpty());
        const QList<QJsonObject> events = m_mixpanel.appEventsSince(seen);
        QCOMPARE(FakeMixpanel::names(events),
                 (QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Generation Cancelled")}));
        QCOMPARE(FakeMixpanel::properties(events.last()).value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
        // Only the key's presence is checked, because the elapsed time varies from run to run.
        QVERIFY(FakeMixpanel::properties(events.last()).contains(QStringLiteral("elapsedSeconds")));
    }

    // A private picture goes to the library only: the Firebase project's services hear nothing of it,
    // whatever the saved preference says. The shape reaches the service and the library's record.
    void privatePicturesStayHere_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("preference"); // "keepNewPicturesPrivate" as saved
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("shape");
        // --private alone gives square, the shape used when --shape is not given.
        QTest::newRow("--private") << QStringList{QStringLiteral("--private")} << "" << false << "square";
        QTest::newRow("preference") << QStringList{} << "true" << false << "square";
        QTest::newRow("shared portrait") << QStringList{QStringLiteral("--shape"), QStringLiteral("portrait")} << "" << true << "portrait";
        // The --private flag overrides a saved false.
        QTest::newRow("private landscape") << QStringList{QStringLiteral("--shape"), QStringLiteral("landscape"), QStringLiteral("--private")}
                                           << "false" << false << "landscape";
    }
    void privatePicturesStayHere()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, preference);
        QFETCH(bool, shared);
        QFETCH(QString, shape);
        FakeFirestore firestore;
        FakeStorage storage;
        QProcessEnvironment environment = installation();
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("demo-pixovera.appspot.com"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());
        environment.insert(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"), storage.baseUrl().authority());
        // An empty preference leaves preferences.ini untouched; otherwise the value is saved as
        // text.
        if (!preference.isEmpty()) {
            const QString data = environment.value(QStringLiteral("PIXOVERA_DATA_DIR"));
            QSettings preferences(data + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
            preferences.setValue(QStringLiteral("keepNewPicturesPrivate"), preference);
        }
        m_together.answerWith(FakeTogether::Answer::Url);
        m_together.clearRequests();

        const CommandResult result = runPixovera(QStringList{QStringLiteral("generate")} + arguments + QStringList{QStringLiteral("a harbour")},
                                                 environment);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.first().startsWith(QStringLiteral("library ")));
        if (shared) {
            // A shared picture is uploaded once and stored under an http address. The one document
            // created carries the shape as a stringValue.
            QVERIFY2(lines.at(1).startsWith(QStringLiteral("stored http://")), qPrintable(lines.at(1)));
            QCOMPARE(storage.uploads().size(), 1);
            QCOMPARE(firestore.creates().size(), 1);
            QCOMPARE(firestore.documents().first().fields.value(QStringLiteral("shape")).toObject(),
                     (QJsonObject{{QStringLiteral("stringValue"), shape}}));
        } else {
            // Private runs print "kept private" in place of an address, and neither Firebase
            // server receives any request.
            QCOMPARE(lines.at(1), QStringLiteral("kept private"));
            QCOMPARE(storage.requests().size(), 0);
            QCOMPARE(firestore.requests().size(), 0);
        }
        // The last request body tells the shape: width below height for portrait, above for
        // landscape, and equal when both checks are false, as for square.
        const QJsonObject body = m_together.generations().last().json();
        QCOMPARE(body.value(QStringLiteral("width")).toInt() < body.value(QStringLiteral("height")).toInt(), shape == QStringLiteral("portrait"));
        QCOMPARE(body.value(QStringLiteral("width")).toInt() > body.value(QStringLiteral("height")).toInt(), shape == QStringLiteral("landscape"));

        const CommandResult library = runPixovera({QStringLiteral("library")}, environment);
        QCOMPARE(library.exitCode, 0);
        QCOMPARE(library.outLines().size(), 1);
        const QJsonObject entry = QJsonDocument::fromJson(library.outLines().first().toUtf8()).object();
        QCOMPARE(entry.value(QStringLiteral("prompt")).toString(), QStringLiteral("a harbour"));
        QCOMPARE(entry.value(QStringLiteral("shape")).toString(), shape);
        // The library lists the picture in every case, and published mirrors whether it was
        // shared.
        QCOMPARE(entry.value(QStringLiteral("published")).toBool(), shared);
    }

    void badShapeIsAUsageError()
    {
        const CommandResult result = runPixovera({QStringLiteral("generate"), QStringLiteral("--shape"), QStringLiteral("round"),
                                                  QStringLiteral("a harbour")},
                                                 installation());
        // An unknown shape is rejected like the other usage errors, with exit code 2.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(m_together.requests().isEmpty() || result.out.isEmpty());
    }

    // Prompts, identifiers and reports are the user's alone: every folder and file the commands leave
    // in the data folder is closed to the group and to others, a folder from an older version too.
    void dataFolderIsTheUsersAlone()
    {
        const QProcessEnvironment environment = installation();
        const QString data = environment.value(QStringLiteral("PIXOVERA_DATA_DIR"));
        QVERIFY(QDir().mkpath(data));
        // The folder starts readable and listable by group and others. The run must therefore
        // narrow a folder that already exists, not only set permissions on what it creates.
        QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        m_together.answerWith(FakeTogether::Answer::Url);
        QCOMPARE(runPixovera({QStringLiteral("generate"), QStringLiteral("a castle")}, environment).exitCode, 0);
        QCOMPARE(runPixovera({QStringLiteral("feed"), QStringLiteral("--mine")}, environment).exitCode, 0);

        // Any group or other bit at all counts as open.
        constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QStringList open;
        QStringList seen{data};
        // Hidden and system entries are included, recursively, so nothing the run left in the
        // folder escapes the check.
        QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            seen.append(it.next());
        for (const QString &path : std::as_const(seen)) {
            const QFileInfo info(path);
            if (info.permissions() & others)
                open.append(QStringLiteral("%1 %2").arg(QString::number(int(info.permissions() & others), 16), path));
        }
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        // What the run wrote is there to be checked.
        for (const QString &name : {QStringLiteral("feed/feed.sqlite"), QStringLiteral("analytics.sqlite"),
                                    QStringLiteral("preferences.ini"), QStringLiteral("device-id")})
            QVERIFY2(seen.contains(data + QLatin1Char('/') + name), qPrintable(name));
    }
};

PIXOVERA_TEST_MAIN(TestGenerateCommand)
#include "tst_generatecommand.moc"
