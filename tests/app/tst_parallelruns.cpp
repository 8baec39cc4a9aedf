/*
 * Tests that a fleet of concurrent `generate` processes agrees on shared state. Each test builds a
 * fresh installation whose network bases point at a FakeTogether and a FakeRemoteConfig, both
 * served from this test process. runAtOnce starts kRuns copies of the binary together and keeps
 * this process's event loop turning, so the fakes can answer them. The outcome is judged from the
 * exit codes, from the requests the fake service saw, and from the preferences file left in the
 * installation's data folder.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "config/Preferences.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeTogether.h"

#include <QElapsedTimer>

#include <memory>

// Several `pixovera generate` processes on one data folder at the same time, as a script might
// start them: the daily cap and the counters in the preferences hold as if the runs came one after
// another.
class TestParallelRuns : public QObject
{
    Q_OBJECT

    static constexpr int kRuns = 20;

    QTemporaryDir m_root;
    // Counts installations so that each one gets its own folder under m_root: install1, install2
    // and so on.
    int m_installations = 0;
    // These fakes answer from this process, so any child waiting on them needs this process to
    // keep handling events.
    FakeTogether m_together;
    FakeRemoteConfig m_remote;

    QProcessEnvironment installation()
    {
        QProcessEnvironment environment = freshInstallation(m_root.filePath(QStringLiteral("install%1").arg(++m_installations)));
        // Only the network bases and the key are added here. The Firebase project settings are
        // added later, in activate, for tests that fetch a remote configuration.
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), m_together.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("parallel-together-key"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), m_remote.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), m_remote.baseUrl().toString());
        return environment;
    }

    bool activate(const QProcessEnvironment &base, QHash<QString, QString> entries)
    {
        // The entries must be served before the fetch, so that `config --fetch` stores exactly
        // these values for the installation.
        m_remote.serve(std::move(entries));
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), QStringLiteral("1:1:ios:1"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("parallel-firebase-key"));
        return runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment).exitCode == 0;
    }

    // Starts every run at once and waits for all of them while this process serves the fakes.
    static QList<int> runAtOnce(const QList<QStringList> &runs, const QProcessEnvironment &environment)
    {
        // Each QProcess sits behind a unique_ptr because QProcess cannot be copied and must keep a
        // fixed address while it runs.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList &arguments : runs) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QStringLiteral(PIXOVERA_BINARY), arguments);
            processes.push_back(std::move(process));
        }
        auto running = [&processes] {
            return std::any_of(processes.begin(), processes.end(), [](const auto &process) { return process->state() != QProcess::NotRunning; });
        };
        QElapsedTimer waited;
        waited.start();
        // A blocking wait here would stop the fakes from answering, so events are pumped in slices
        // of at most 50 ms, for up to 240 seconds in all.
        while (running() && waited.elapsed() < 240000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QList<int> exitCodes;
        for (const auto &process : processes) {
            // A run still alive after the time limit is killed and recorded as -1. The count
            // checks then fail and print the codes.
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
                exitCodes.append(-1);
                continue;
            }
            // A crashed run also counts as -1, so an exit code is only trusted after a normal
            // exit.
            exitCodes.append(process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1);
        }
        return exitCodes;
    }

    static QString describe(const QList<int> &exitCodes)
    {
        QStringList texts;
        for (const int code : exitCodes)
            texts.append(QString::number(code));
        // For example, the codes {0, 5, 6} become "exit codes: 0 5 5" style text, here "exit
        // codes: 0 5 6".
        return QStringLiteral("exit codes: ") + texts.join(QLatin1Char(' '));
    }

    static std::unique_ptr<Preferences> storedPreferences(const QProcessEnvironment &environment)
    {
        // Opens the same preferences.ini that the child processes wrote, in the data folder this
        // installation's environment names.
        return std::make_unique<Preferences>(environment.value(QStringLiteral("PIXOVERA_DATA_DIR")) + QStringLiteral("/preferences.ini"));
    }

private slots:
    void capHoldsForParallelRuns()
    {
        const QProcessEnvironment environment = installation();
        // Sets a daily premium cap of 5 with throttling off, so exactly 5 of the 20 runs may
        // generate.
        QVERIFY(activate(environment, {{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("5")},
                                       {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}}));
        // Clears the fake's request log, so that only the parallel runs are counted below.
        m_together.clearRequests();
        QList<QStringList> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.append({QStringLiteral("generate"), QStringLiteral("parallel picture %1").arg(i)});

        const QList<int> exitCodes = runAtOnce(runs, environment);
        // Generated (kept or not) and capped; nothing else.
        const auto generated = exitCodes.count(0) + exitCodes.count(6);
        // First checks that every run ended in a generated or capped code, printing all codes
        // otherwise, before the exact counts are compared.
        QVERIFY2(generated + exitCodes.count(5) == kRuns, qPrintable(describe(exitCodes)));
        QCOMPARE(generated, 5);
        QCOMPARE(exitCodes.count(5), kRuns - 5);
        // The fake saw exactly five generation requests, so the capped runs never reached the
        // service.
        QCOMPARE(m_together.generations().size(), 5);

        // The stored count is exact, and no place is held any more.
        const auto preferences = storedPreferences(environment);
        QCOMPARE(preferences->integer(QStringLiteral("generatedTodayCount")), 5);
        QVERIFY(preferences->date(QStringLiteral("lastGeneratedDate")).isValid());
        QVERIFY(!preferences->object(QStringLiteral("generationReservations")).isValid());

        // A later run that day is refused as well.
        QCOMPARE(runPixovera({QStringLiteral("generate"), QStringLiteral("one more")}, environment).exitCode, 5);
    }

    // Each refused prompt adds one to its counter, whichever process refuses it.
    void countersAreExactAcrossProcesses()
    {
        const QProcessEnvironment environment = installation();
        // All 20 runs send the same prompt, which is expected to be refused with exit code 4.
        const QList<QStringList> runs(kRuns, QStringList{QStringLiteral("generate"), QStringLiteral("a bloody knife")});

        const QList<int> exitCodes = runAtOnce(runs, environment);
        QVERIFY2(exitCodes.count(4) == kRuns, qPrintable(describe(exitCodes)));
        // Any update lost between the processes' read-and-write of the counter would leave a value
        // below kRuns.
        QCOMPARE(storedPreferences(environment)->integer(QStringLiteral("contentWarningShownCount")), kRuns);
    }
};

PIXOVERA_TEST_MAIN(TestParallelRuns)
#include "tst_parallelruns.moc"
