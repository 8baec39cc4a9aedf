/*
 * The test binary is also the crashing child: main reads PIXOVERA_CRASH_CHILD and, when it is set,
 * crash() starts the reporter on PIXOVERA_CRASH_FOLDER and dies in the named way. The parent test
 * runs its own binary with those variables and checks the signal it died of. It then checks the
 * single report's name, which carries a UTC time and the pid, and its contents. After that, a
 * later CrashReporter::start logs each unreported report once and renames it with a .reported
 * suffix. A second test checks that several reports are logged in the order of the times in their
 * names.
 */
#include "TestSupport.h"

#include "platform/crash/CrashReporter.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

namespace {

// These names must match the ones crash() and main read in the child.
const QString kChildVariable = QStringLiteral("PIXOVERA_CRASH_CHILD");
const QString kFolderVariable = QStringLiteral("PIXOVERA_CRASH_FOLDER");

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The parsed fields are taken as UTC because report names end in Z.
QDateTime utc(const QString &text, const QString &format)
{
    QDateTime time = QDateTime::fromString(text, format);
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

class TestCrashReporter : public QObject
{
    Q_OBJECT

private slots:
    void crashWritesReportAndNextStartLogsItOnce_data()
    {
        // Each value of how selects a branch of crash().
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("signalName");
        QTest::newRow("null write") << QStringLiteral("null-write") << SIGSEGV << QStringLiteral("SIGSEGV");
        QTest::newRow("stack overflow") << QStringLiteral("stack-overflow") << SIGSEGV << QStringLiteral("SIGSEGV");
        QTest::newRow("abort") << QStringLiteral("abort") << SIGABRT << QStringLiteral("SIGABRT");
        QTest::newRow("bus error") << QStringLiteral("SIGBUS") << SIGBUS << QStringLiteral("SIGBUS");
        QTest::newRow("arithmetic") << QStringLiteral("SIGFPE") << SIGFPE << QStringLiteral("SIGFPE");
        QTest::newRow("illegal instruction") << QStringLiteral("SIGILL") << SIGILL << QStringLiteral("SIGILL");
    }

    void crashWritesReportAndNextStartLogsItOnce()
    {
        QFETCH(QString, how);
        QFETCH(int, signalNumber);
        QFETCH(QString, signalName);
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("crashes"));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildVariable, how);
        environment.insert(kFolderVariable, folder);
        child.setProcessEnvironment(environment);
        // Names carry whole seconds, so a second of margin on each side keeps the range check from
        // failing at a second boundary.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        // Writing the report and its backtrace may take a while, hence the two-minute bound.
        QVERIFY(child.waitForFinished(120000));
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        // The handler hands the signal back to its default action: the process dies of it.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // For a process killed by a signal, the test expects the exit code to be that signal's
        // number.
        QCOMPARE(child.exitCode(), signalNumber);

        const QStringList reports = CrashReporter::unreportedReports(folder);
        QCOMPARE(reports.size(), 1);
        const QString name = QFileInfo(reports.first()).fileName();
        // For example crash-20260102T000000Z-20.txt: a basic ISO time, a Z, then the pid.
        const QRegularExpression pattern(QStringLiteral("^crash-(\\d{8}T\\d{6})Z-(\\d+)\\.txt$"));
        const auto match = pattern.match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        // The pid in the name is the child's, not this process's.
        QCOMPARE(match.captured(2).toLongLong(), pid);
        const QDateTime named = utc(match.captured(1), QStringLiteral("yyyyMMdd'T'HHmmss"));
        QVERIFY2(named >= before && named <= after, qPrintable(name));

        const QString report = readAll(reports.first());
        // The report opens with a line such as "signal: 11 (SIGSEGV)".
        QVERIFY2(report.startsWith(QStringLiteral("signal: %1 (%2)\n").arg(signalNumber).arg(signalName)), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("\ntime: ") + named.toString(Qt::ISODate) + QLatin1Char('\n')));
        // The version is the one crash() passes to start, not the later one below.
        QVERIFY(report.contains(QStringLiteral("\nversion: 9.8.7-test\n")));
        QVERIFY(report.contains(QStringLiteral("\npid: %1\n").arg(pid)));
        const qsizetype trace = report.indexOf(QStringLiteral("\nbacktrace:\n"));
        QVERIFY(trace > 0);
        // Frames name the binary they come from.
        QVERIFY2(report.mid(trace).contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), qPrintable(report));

        {
            LogCapture log;
            // A later start with another version logs the renamed path once and renames the report
            // with the .reported suffix.
            CrashReporter::start({folder, QStringLiteral("9.8.8")});
            QCOMPARE(log.lines(),
                     QStringList{QStringLiteral("Previous run crashed; report: ") + reports.first() + QStringLiteral(".reported")});
        }
        QVERIFY(!QFile::exists(reports.first()));
        // The rename keeps the contents unchanged.
        QCOMPARE(readAll(reports.first() + QStringLiteral(".reported")), report);
        {
            LogCapture log;
            // With every report renamed, a further start logs nothing.
            CrashReporter::start({folder, QStringLiteral("9.8.9")});
            QCOMPARE(log.lines(), QStringList());
        }
    }

    void logsEveryUnreportedReportOldestFirst()
    {
        QTemporaryDir folder;
        // files[1] is dated before files[0], so it is logged first despite its place in the list.
        // The already reported file and notes.txt match no unreported name and must stay
        // untouched.
        const QStringList files{QStringLiteral("crash-20260102T000000Z-20.txt"), QStringLiteral("crash-20251231T235959Z-7.txt"),
                                QStringLiteral("crash-20251130T120000Z-3.txt.reported"), QStringLiteral("notes.txt")};
        for (const QString &file : files) {
            QFile out(folder.filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("signal: 11 (SIGSEGV)\n");
        }

        LogCapture log;
        CrashReporter::start({folder.path(), QStringLiteral("1")});
        const QString prefix = QStringLiteral("Previous run crashed; report: ");
        QCOMPARE(log.lines(), (QStringList{prefix + folder.filePath(files[1]) + QStringLiteral(".reported"),
                                           prefix + folder.filePath(files[0]) + QStringLiteral(".reported")}));
        QVERIFY(QFile::exists(folder.filePath(files[2])));
        QVERIFY(QFile::exists(folder.filePath(files[3])));
        // Every matching report has been renamed, so none is left unreported.
        QVERIFY(CrashReporter::unreportedReports(folder.path()).isEmpty());
    }
};

namespace {

// Deep enough to run out of any stack; the limit only keeps the compiler from calling it endless.
int overflow(long depth)
{
    // The volatile array keeps 1 KiB on the stack for each call, and adding frame[0] after the
    // recursive call keeps it from being a tail call.
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth > 100'000'000)
        return frame[0];
    return overflow(depth + 1) + frame[0];
}

[[noreturn]] void crash(const QString &how)
{
    // The test only looks at the report; a core dump would just cost time.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The reporter is started before any crash, so its handler is in place when the signal
    // arrives.
    CrashReporter::start({qEnvironmentVariable("PIXOVERA_CRASH_FOLDER"), QStringLiteral("9.8.7-test")});
    if (how == QStringLiteral("null-write")) {
        // An address the compiler cannot see to be null (the variable is never set).
        auto *nowhere = reinterpret_cast<volatile int *>(quintptr(qEnvironmentVariableIntValue("PIXOVERA_CRASH_ADDRESS")));
        *nowhere = 1;
    } else if (how == QStringLiteral("stack-overflow")) {
        // This is reached only if overflow returns, which the child is not expected to do.
        std::_Exit(overflow(0));
    } else if (how == QStringLiteral("abort")) {
        std::abort();
    } else if (how == QStringLiteral("SIGBUS")) {
        std::raise(SIGBUS);
    } else if (how == QStringLiteral("SIGFPE")) {
        std::raise(SIGFPE);
    } else if (how == QStringLiteral("SIGILL")) {
        std::raise(SIGILL);
    }
    // Exit code 99 is a normal exit, which fails the parent's CrashExit check when no branch
    // crashed, for example with an unknown how or a raise that returned.
    std::_Exit(99);
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked first, so a crashing child builds none of the test machinery below.
    const QString how = qEnvironmentVariable("PIXOVERA_CRASH_CHILD");
    if (!how.isEmpty())
        crash(how);
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestCrashReporter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashreporter.moc"
