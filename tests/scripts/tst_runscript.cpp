/*
 * Copies scripts/run into a temporary folder laid out like a fresh clone, with a setup stub and an
 * empty CMakeLists.txt, and runs it through bash to check when it sets up and how it passes
 * arguments on. initTestCase builds that folder once. The single test then runs the script three
 * times in order, so each step depends on the build folder and setup.log that earlier runs left
 * behind. run collects the exit code and output, and setups reads setup.log to count how many
 * times the stub ran.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Stands in for the real set-up (packages and a build): records that it ran and what it was asked to
// build, and makes an executable that prints its arguments.
const char kSetupStub[] = R"(#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/.."
echo "setup targets=${PIXOVERA_BUILD_TARGETS:-all}" >>setup.log
mkdir -p build/src/app
printf '#!/bin/sh\necho "pixovera $*"\n' >build/src/app/pixovera
chmod +x build/src/app/pixovera
)";

// Writes the content and gives the owner read, write and execute rights. It returns false as soon
// as opening, a short write or the permission change fails, and it closes the file before changing
// its permissions.
bool writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// scripts/run in a checkout shaped like a fresh clone: no build folder yet.
class TestRunScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_clone;

    // The outcome of one script run; a default Run, with exit code -1 and empty output, stands for
    // a run that timed out.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs scripts/run through bash from the clone root with a 60-second limit. On timeout the
    // process is killed and the default Run is returned, and a crash also gives -1, so only a
    // normal exit with code 0 passes the tests' checks.
    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_clone.path());
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral("scripts/run")} + arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Counts the occurrences of "setup" in setup.log, one per stub run since each appended line
    // starts with it. A missing log means the stub never ran, so the count is 0.
    int setups() const
    {
        QFile log(m_clone.filePath(QStringLiteral("setup.log")));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("setup")) : 0;
    }

private slots:
    // QFINDTESTDATA finds the real script relative to this source. Opening CMakeLists.txt for
    // writing is enough to create it empty, and src is where the last test step adds a changed
    // file.
    void initTestCase()
    {
        const QString script = QFINDTESTDATA("../../scripts/run");
        QVERIFY(!script.isEmpty());
        QVERIFY(QDir(m_clone.path()).mkpath(QStringLiteral("scripts")));
        QVERIFY(QDir(m_clone.path()).mkpath(QStringLiteral("src")));
        QFile source(script);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(writeExecutable(m_clone.filePath(QStringLiteral("scripts/run")), source.readAll()));
        QVERIFY(writeExecutable(m_clone.filePath(QStringLiteral("scripts/setup")), kSetupStub));
        QFile cmake(m_clone.filePath(QStringLiteral("CMakeLists.txt")));
        QVERIFY(cmake.open(QIODevice::WriteOnly));
    }

    void setsUpOnceThenRunsTheApplication()
    {
        QVERIFY(!QFileInfo::exists(m_clone.filePath(QStringLiteral("build"))));
        const Run first = run({QStringLiteral("styles")});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QCOMPARE(first.out, QStringLiteral("pixovera styles\n"));
        QCOMPARE(setups(), 1);
        // A first run builds the program, not the tests.
        QFile log(m_clone.filePath(QStringLiteral("setup.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("setup targets=pixovera\n"));

        // The second run must reuse the existing build: the setup count stays at 1 and both
        // arguments reach the built executable in order.
        const Run second = run({QStringLiteral("feed"), QStringLiteral("--mine")});
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QCOMPARE(second.out, QStringLiteral("pixovera feed --mine\n"));
        QCOMPARE(setups(), 1);

        // A changed source is built before the next run.
        QFile changed(m_clone.filePath(QStringLiteral("src/changed.cpp")));
        // Creating a new empty file under src is the change that must make the next run set up
        // again, bringing the count to 2.
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.close();
        const Run third = run({QStringLiteral("styles")});
        QVERIFY2(third.exitCode == 0, qPrintable(third.err));
        QCOMPARE(setups(), 2);
    }
};

PIXOVERA_TEST_MAIN(TestRunScript)
#include "tst_runscript.moc"
