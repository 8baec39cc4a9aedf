/*
 * Checks crash reporting from both ends. One test starts the binary as a child process and sends
 * it SIGSEGV while it waits on a FakeTogether server that never answers. It then expects exactly
 * one crash-* file in the installation's data/crashes folder, and that file must open with the
 * signal line. The other test plants such a report in this process's own data folder, builds
 * AppDelegate and SceneDelegate, and expects an alert naming the file. A second AppDelegate
 * afterwards must list no reports. m_root gives the child a fresh folder that is removed along
 * with the test object.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeTogether.h"

#include "app/AnimatedTabBarController.h"
#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "config/Preferences.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>

#include <csignal>
#include <signal.h>

// Crashes leave a report whatever crashed, and the next window tells its user where it is.
class TestCrashReports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Lists only plain files whose names start with crash-, sorted by name. A folder that does not
    // exist gives an empty list, so the count check fails instead of erroring.
    static QStringList reportsIn(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("crash-*")}, QDir::Files, QDir::Name);
    }

private slots:
    void aCommandThatCrashesLeavesAReport()
    {
        FakeTogether together;
        // The hanging answer keeps the command busy inside its request, so the signal arrives
        // while it is working rather than after it has exited.
        together.answerWith(FakeResponse::hang());
        const QString folder = m_root.filePath(QStringLiteral("command"));
        QProcessEnvironment environment = freshInstallation(folder);
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), together.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("canary-together"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PIXOVERA_BINARY), {QStringLiteral("generate"), QStringLiteral("a lighthouse")});
        QVERIFY(process.waitForStarted());
        // Asking the service means the command is well under way.
        QTRY_VERIFY_WITH_TIMEOUT(!together.generations().isEmpty(), 60000);
        // The signal is sent from outside, so the report must come from the binary's own signal
        // handling; a result of 0 means kill delivered it.
        QCOMPARE(::kill(pid_t(process.processId()), SIGSEGV), 0);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        const QString crashes = folder + QStringLiteral("/data/crashes");
        const QStringList reports = reportsIn(crashes);
        QCOMPARE(reports.size(), 1);
        QFile report(crashes + QLatin1Char('/') + reports.constFirst());
        QVERIFY(report.open(QIODevice::ReadOnly));
        // Only the opening is fixed: the signal number, its name and a newline, while the rest of
        // the report may vary.
        QVERIFY2(report.readAll().startsWith("signal: 11 (SIGSEGV)\n"), qPrintable(reports.constFirst()));
    }

    void theWindowAfterACrashSaysWhereTheReportIs()
    {
        // This is the test process's own data folder, and the alert below must name this exact
        // path.
        const QString crashes = qEnvironmentVariable("PIXOVERA_DATA_DIR") + QStringLiteral("/crashes");
        QVERIFY(QDir().mkpath(crashes));
        const QString report = crashes + QStringLiteral("/crash-20261217T104207Z-4242.txt");
        {
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("signal: 11 (SIGSEGV)\n");
        }
        // Not the first launch: no onboarding over the window.
        Preferences::standard().isFirstLaunch();

        AppDelegate appDelegate;
        appDelegate.didFinishLaunching();
        SceneDelegate scene;
        scene.sceneWillConnect(appDelegate);
        // The check polls because the alert may be presented only after sceneWillConnect has
        // returned.
        QTRY_VERIFY(qobject_cast<AlertController *>(scene.tabBarController()->topMostViewController()));
        auto *alert = qobject_cast<AlertController *>(scene.tabBarController()->topMostViewController());
        QCOMPARE(alert->title(), QStringLiteral("Pixovera quit unexpectedly"));
        QCOMPARE(alert->message(), QStringLiteral("A report was saved to ") + report + QStringLiteral(".reported."));
        QCOMPARE(alert->actionButtons().size(), 1);
        QCOMPARE(alert->actionButtons().constFirst()->text(), QStringLiteral("OK"));

        // Told once: the next launch has nothing to tell.
        AppDelegate next;
        next.didFinishLaunching();
        QCOMPARE(next.crashReports(), QStringList());
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestCrashReports)
#include "tst_crashreports.moc"
