/*
 * Runs the real program as separate offscreen processes, each on its own fresh installation under
 * one temporary root, to check that a second launch on the same data folder hands over to the
 * running window and ends, while another data folder gets its own window. startWindow records both
 * the process and the socket name SingleInstance derives from the data folder, so cleanup can kill
 * every window and then remove the sockets killed windows leave behind. serving probes a data
 * folder by connecting to that socket, and each test waits for it to answer before launching
 * again.
 */
#include "TestSupport.h"

#include "FreshInstallation.h"
#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

// One window per data folder, seen from outside: whole processes of the real program.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Owns each window startWindow launched until cleanup kills it; the unique_ptr keeps the raw
    // pointers handed to tests valid while the vector grows.
    std::vector<std::unique_ptr<QProcess>> m_windows;
    // Socket names of the started windows, kept for cleanup; restarting an installation, as the
    // crash test does, appends the same name twice.
    QStringList m_sockets;

    QProcessEnvironment environment(const QString &installation) const
    {
        // The offscreen platform lets the window start without a display.
        QProcessEnvironment environment = freshInstallation(m_root.filePath(installation));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    QProcess *startWindow(const QString &installation)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(installation));
        // Started without waiting; callers poll serving until the window listens.
        process->start(QStringLiteral(PIXOVERA_BINARY), {});
        m_windows.push_back(std::move(process));
        // Computed by SingleInstance from the same data folder that serving connects to, so
        // cleanup removes the socket the window used.
        m_sockets.append(SingleInstance(dataFolder(installation)).socketName());
        return m_windows.back().get();
    }

    static bool serving(const QString &dataFolder)
    {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance(dataFolder).socketName());
        // True only once a server accepts within one second; the QTRY loops around it retry until
        // their own timeout.
        return socket.waitForConnected(1000);
    }

    // The tests assume the data folder lies at <installation>/data under the root, e.g. "a" gives
    // <root>/a/data.
    QString dataFolder(const QString &installation) const { return m_root.filePath(installation + QStringLiteral("/data")); }

    // A launch that finds a window on its data folder raises it and ends with 0, without one of its own.
    void verifyLaunchRaises(const QString &installation, QProcess *running)
    {
        QProcess second;
        second.setProcessEnvironment(environment(installation));
        second.start(QStringLiteral(PIXOVERA_BINARY), {});
        // Up to a minute for the second launch to find the first window and end by itself.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already open on this data folder")),
                 "the second launch says why it ends");
        QByteArray log;
        // The first window's stderr arrives in pieces, so each retry appends what is new and
        // searches the whole; the log doubles as the failure message.
        QTRY_VERIFY2_WITH_TIMEOUT((log += running->readAllStandardError()).contains("Another launch asked for the window"),
                                  log.constData(), 30000);
        // Being raised must not end the first window.
        QCOMPARE(running->state(), QProcess::Running);
    }

private slots:
    void cleanup()
    {
        for (auto &window : m_windows) {
            // Kill, then wait, so each process has ended before clear() destroys its QProcess.
            window->kill();
            window->waitForFinished(30000);
        }
        m_windows.clear();
        // Killed windows leave their sockets behind.
        for (const QString &name : std::as_const(m_sockets))
            QLocalServer::removeServer(name);
        m_sockets.clear();
    }

    void aSecondLaunchRaisesTheFirstWindow()
    {
        QProcess *first = startWindow(QStringLiteral("a"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("a"))), 60000);
        verifyLaunchRaises(QStringLiteral("a"), first);
    }

    void anotherDataFolderOpensItsOwnWindow()
    {
        startWindow(QStringLiteral("b"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("b"))), 60000);
        QProcess *other = startWindow(QStringLiteral("c"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("c"))), 60000);
        QCOMPARE(other->state(), QProcess::Running);
    }

    void aCrashedWindowsSocketIsTakenOver()
    {
        QProcess *crashed = startWindow(QStringLiteral("d"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("d"))), 60000);
        ::kill(pid_t(crashed->processId()), SIGKILL);
        QVERIFY(crashed->waitForFinished(30000));
        // Even with its socket file left behind, a dead window no longer accepts connections.
        QVERIFY(!serving(dataFolder(QStringLiteral("d"))));

        // Same installation again: the new window has to take over the stale socket and serve.
        QProcess *next = startWindow(QStringLiteral("d"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("d"))), 60000);
        QCOMPARE(next->state(), QProcess::Running);
        // The taken-over socket works like a fresh one: a further launch raises the new window.
        verifyLaunchRaises(QStringLiteral("d"), next);
    }

    void commandsStayMultiProcess()
    {
        startWindow(QStringLiteral("e"));
        QTRY_VERIFY_WITH_TIMEOUT(serving(dataFolder(QStringLiteral("e"))), 60000);
        QProcess styles;
        styles.setProcessEnvironment(environment(QStringLiteral("e")));
        // A command argument runs and exits on its own even while a window serves the same data
        // folder.
        styles.start(QStringLiteral(PIXOVERA_BINARY), {QStringLiteral("styles")});
        QVERIFY(styles.waitForFinished(60000));
        QCOMPARE(styles.exitCode(), 0);
        // Exactly 18 lines, so the command printed its whole list.
        QCOMPARE(styles.readAllStandardOutput().count('\n'), 18);
    }
};

PIXOVERA_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
