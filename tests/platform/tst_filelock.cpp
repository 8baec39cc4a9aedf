/*
 * Tests FileLock::acquire with a wait limit. While a lock is held, another acquire fails. Moving a
 * lock moves the holding, and a release lets the next acquire succeed, including one that was
 * already waiting. The same executable doubles as the lock holder for the killed-process case:
 * main checks an environment variable first and, when it is set, takes the lock, prints whether it
 * holds it and sleeps until it is killed.
 */
#include "TestSupport.h"

#include "platform/FileLock.h"

#include <QProcess>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

// The lock beside a file shared by processes: one holder at a time, and a holder that is killed leaves
// nothing behind for the next one to wait out.
class TestFileLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;

    // Every lock file lives in the test object's temporary folder.
    QString path(const char *name) const { return m_directory.filePath(QString::fromLatin1(name)); }

private slots:
    void oneHolderAtATime()
    {
        FileLock first = FileLock::acquire(path("one.lock"), 0ms);
        QVERIFY(first.isHeld());
        // Another descriptor, as another process has, does not get it.
        QVERIFY(!FileLock::acquire(path("one.lock"), 0ms).isHeld());
        FileLock moved = std::move(first);
        // Moving leaves the source not held while the lock stays taken by the target.
        QVERIFY(!first.isHeld());
        QVERIFY(moved.isHeld());
        QVERIFY(!FileLock::acquire(path("one.lock"), 0ms).isHeld());
        moved.release();
        QVERIFY(FileLock::acquire(path("one.lock"), 0ms).isHeld());
    }

    void waitsForTheHolder()
    {
        FileLock held = FileLock::acquire(path("wait.lock"), 0ms);
        QVERIFY(held.isHeld());
        // The thread frees the lock after 50 ms while the main thread waits up to 30 s, so acquire
        // must block and then succeed.
        std::thread releaser([&held] {
            std::this_thread::sleep_for(50ms);
            held.release();
        });
        const FileLock next = FileLock::acquire(path("wait.lock"), 30s);
        releaser.join();
        QVERIFY(next.isHeld());
    }

    void killedHolderLeavesNothing()
    {
        QProcess holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXOVERA_LOCK_HOLDER"), path("killed.lock"));
        holder.setProcessEnvironment(environment);
        // Runs this same test binary. The variable set above sends its main into the holder
        // branch.
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        // The holder prints its line only after acquire returns, so the check below runs while it
        // holds the lock.
        QVERIFY(holder.waitForReadyRead(30000));
        QVERIFY(!FileLock::acquire(path("killed.lock"), 0ms).isHeld());
        holder.kill();
        QVERIFY(holder.waitForFinished());
        // The 30 s wait leaves time for the lock to be given up once the holder is gone.
        QVERIFY(FileLock::acquire(path("killed.lock"), 30s).isHeld());
    }

    void folderThatCannotHoldIt()
    {
        // A folder that does not exist and an empty path both give a lock that is not held.
        QVERIFY(!FileLock::acquire(path("missing/folder/x.lock"), 0ms).isHeld());
        QVERIFY(!FileLock::acquire(QString(), 0ms).isHeld());
    }
};

int main(int argc, char *argv[])
{
    const QString held = qEnvironmentVariable("PIXOVERA_LOCK_HOLDER");
    // Holder branch: it never returns, so the parent test must kill it.
    if (!held.isEmpty()) {
        const FileLock lock = FileLock::acquire(held, 30s);
        std::puts(lock.isHeld() ? "held" : "not held");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(1s);
    }
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestFileLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelock.moc"
