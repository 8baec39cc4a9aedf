/*
 * Starts the pixovera-emulator binary as a child process and checks what it prints, what it keeps
 * in its state folder across runs, and how it refuses a state folder that is in use or damaged.
 * EmulatorProcess owns one QProcess. start must come first: it buffers stdout up to the listening
 * line, and url and installation then parse those buffered lines. stop or finish end the process,
 * and the destructor kills one still running. The tests share one temporary root, each using its
 * own subfolder, and pass the printed settings to runPixovera so the command-line program talks
 * only to the emulator.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "TaskWait.h"
#include "platform/net/HttpClient.h"

#include <QImage>
#include <QJsonObject>

// One run of pixovera-emulator: started, waited for, stopped with SIGTERM.
class EmulatorProcess final
{
public:
    // Kills a process the test left running, so no emulator outlives its test while still holding
    // a state folder.
    ~EmulatorProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Starts it and waits for its "listening on" line; false when it ended first.
    bool start(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(PIXOVERA_EMULATOR), arguments);
        if (!m_process.waitForStarted())
            return false;
        // Output arrives in chunks, so it is collected until the marker shows up. Each wait allows
        // 10 seconds, and a process that exits or stays silent that long makes start fail. Lines
        // printed before the marker, such as the settings, stay in m_out.
        while (!m_out.contains("listening on ")) {
            if (!m_process.waitForReadyRead(10000))
                return false;
            m_out += m_process.readAllStandardOutput();
        }
        return true;
    }

    // Waits for it to end by itself; its exit code, or -1 when it crashed or hung.
    int finish()
    {
        // A process that has already ended is not waited for; its exit status is read directly.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // terminate sends SIGTERM, so a clean shutdown reports exit code 0 through finish.
    int stop()
    {
        m_process.terminate();
        return finish();
    }

    // Reads what has gathered on stderr since the last read, so a second call returns only newer
    // text.
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

    QStringList lines() const { return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QString url() const { return lines().last().section(QLatin1Char(' '), 2); }

    // A fresh installation pointed at the emulator by the lines it printed.
    QProcessEnvironment installation(const QString &folder) const
    {
        // Each printed PIXOVERA_ line is split at its first '=' into name and value, so a value
        // that itself contains '=' keeps it. insert replaces any value of that name already in the
        // fresh installation.
        QProcessEnvironment environment = freshInstallation(folder);
        for (const QString &line : lines()) {
            if (line.startsWith(QStringLiteral("PIXOVERA_")))
                environment.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
        return environment;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

class TestEmulator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void printsSettingsForEveryService()
    {
        EmulatorProcess emulator;
        // Port 0 lets the emulator pick a free port, which is why the address is checked only by
        // its prefix.
        QVERIFY(emulator.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--print-env")}));
        QVERIFY(emulator.url().startsWith(QStringLiteral("http://127.0.0.1:")));
        const QProcessEnvironment environment = emulator.installation(m_root.filePath(QStringLiteral("settings")));
        // Each service address must lie under the emulator's own address, with a path after it.
        for (const char *setting : {"PIXOVERA_TOGETHER_BASE_URL", "PIXOVERA_FAL_QUEUE_URL", "PIXOVERA_OPENAI_BASE_URL",
                                    "PIXOVERA_FIREBASE_FIRESTORE_URL", "PIXOVERA_FIREBASE_STORAGE_URL",
                                    "PIXOVERA_FIREBASE_REMOTE_CONFIG_URL", "PIXOVERA_FIREBASE_INSTALLATIONS_URL",
                                    "PIXOVERA_MIXPANEL_URL", "PIXOVERA_AIRTABLE_URL"}) {
            QVERIFY2(environment.value(QString::fromLatin1(setting)).startsWith(emulator.url() + QLatin1Char('/')), setting);
        }
        // Identifiers and credentials only need to be present and non-empty.
        for (const char *setting : {"PIXOVERA_FIREBASE_PROJECT_ID", "PIXOVERA_FIREBASE_APP_ID", "PIXOVERA_FIREBASE_API_KEY",
                                    "PIXOVERA_FIREBASE_STORAGE_BUCKET", "PIXOVERA_AIRTABLE_BASE_ID", "PIXOVERA_AIRTABLE_TOKEN"})
            QVERIFY2(!environment.value(QString::fromLatin1(setting)).isEmpty(), setting);
        QCOMPARE(emulator.stop(), 0);
    }

    // What one emulator run stores, the next run with the same state folder serves.
    void generationsOutliveTheEmulator()
    {
        // Both emulator runs share the state and installation folders. The inner block destroys
        // the first emulator before the second starts, so the state folder is free again.
        const QString state = m_root.filePath(QStringLiteral("state"));
        const QString installation = m_root.filePath(QStringLiteral("install"));
        QJsonObject first;
        QString url;
        {
            EmulatorProcess emulator;
            QVERIFY(emulator.start({QStringLiteral("--state"), state, QStringLiteral("--print-env")}));
            url = emulator.url();
            const QProcessEnvironment environment = emulator.installation(installation);

            const CommandResult config = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
            QVERIFY2(config.exitCode == 0, qPrintable(config.err));
            // config --fetch prints a name, a tab and "set" for each key it received, so these
            // lines show the keys came from the emulator's remote configuration.
            for (const char *key : {"togetherAIAPIKey\tset", "falAIAPIKey\tset", "openAIAPIKey\tset"})
                QVERIFY2(config.outLines().contains(QString::fromLatin1(key)), key);

            const CommandResult generated = runPixovera(
                {QStringLiteral("generate"), QStringLiteral("--style"), QStringLiteral("Watercolor"), QStringLiteral("a lighthouse")},
                environment);
            QVERIFY2(generated.exitCode == 0, qPrintable(generated.err));
            QVERIFY(generated.outLines().last().startsWith(QStringLiteral("success ") + url));

            const QList<QJsonObject> feed = runPixovera({QStringLiteral("feed")}, environment).jsonLines();
            QCOMPARE(feed.size(), 1);
            first = feed.first();
            QCOMPARE(first.value(QStringLiteral("prompt")).toString(), QStringLiteral("a lighthouse"));
            QCOMPARE(first.value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
            QVERIFY(first.value(QStringLiteral("imageUrl")).toString().startsWith(url + QStringLiteral("/storage/")));
            QCOMPARE(emulator.stop(), 0);
        }

        EmulatorProcess emulator;
        QVERIFY(emulator.start({QStringLiteral("--state"), state, QStringLiteral("--print-env")}));
        // Stored picture URLs name the port, so the state folder keeps it.
        QCOMPARE(emulator.url(), url);
        const QProcessEnvironment environment = emulator.installation(installation);
        QList<QJsonObject> feed = runPixovera({QStringLiteral("feed")}, environment).jsonLines();
        // The restarted emulator must serve exactly the stored item, field for field.
        QCOMPARE(feed, QList<QJsonObject>{first});
        // Fetches the stored picture address directly to prove its bytes survived the first run
        // and still decode as an image.
        const auto picture = waitForTask(HttpClient::send(
            QNetworkRequest(QUrl(first.value(QStringLiteral("imageUrl")).toString())), "GET"));
        QVERIFY(picture.ok());
        QCOMPARE(picture.value().statusCode, 200);
        QVERIFY(!QImage::fromData(picture.value().body).isNull());

        // The OpenAI route (Logo) and feedback work as well; the newest generation comes first.
        const CommandResult generated = runPixovera(
            {QStringLiteral("generate"), QStringLiteral("--style"), QStringLiteral("Logo"), QStringLiteral("a fox")}, environment);
        QVERIFY2(generated.exitCode == 0, qPrintable(generated.err));
        feed = runPixovera({QStringLiteral("feed")}, environment).jsonLines();
        QVERIFY(feed.size() >= 2);
        QCOMPARE(feed.first().value(QStringLiteral("prompt")).toString(), QStringLiteral("a fox"));
        QCOMPARE(feed.last(), first);
        const CommandResult feedback = runPixovera({QStringLiteral("feedback"), QStringLiteral("more styles")}, environment);
        QCOMPARE(feedback.outLines(), QStringList{QStringLiteral("sent")});
        QCOMPARE(emulator.stop(), 0);
    }

    // While the first emulator holds the folder, the second must exit with code 1 before printing
    // its listening line, and say "in use" on stderr.
    void stateInUseIsRefused()
    {
        const QString state = m_root.filePath(QStringLiteral("shared"));
        EmulatorProcess running;
        QVERIFY(running.start({QStringLiteral("--state"), state}));
        EmulatorProcess second;
        QVERIFY(!second.start({QStringLiteral("--state"), state}));
        QCOMPARE(second.finish(), 1);
        QVERIFY(second.errors().contains(QStringLiteral("in use")));
        QCOMPARE(running.stop(), 0);
    }

    // Each row damages one state file: a document list that is cut off, a list where an object is
    // expected, and a storage entry with no bytes.
    void damagedStateIsLeftAlone_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("documents cut short") << "firestore.json" << QByteArray("{\"documents\": [");
        QTest::newRow("documents not an object") << "firestore.json" << QByteArray("[]");
        QTest::newRow("object bytes missing")
            << "storage.json" << QByteArray(R"({"objects": [{"bucket": "b", "name": "generations/X", "token": "t"}]})");
    }
    void damagedStateIsLeftAlone()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QTemporaryDir state;
        QFile damaged(state.filePath(file));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(content);
        damaged.close();

        EmulatorProcess emulator;
        // The emulator must refuse to start, report the file as damaged, and leave its bytes
        // exactly as they were rather than rewrite them.
        QVERIFY(!emulator.start({QStringLiteral("--state"), state.path()}));
        QCOMPARE(emulator.finish(), 1);
        QVERIFY(emulator.errors().contains(QStringLiteral("damaged")));
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), content);
    }
};

PIXOVERA_TEST_MAIN(TestEmulator)
#include "tst_emulator.moc"
