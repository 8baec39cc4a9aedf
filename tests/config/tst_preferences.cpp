/*
 * Exercises the Preferences store against INI files in a temporary folder. It covers default
 * reads, first-launch detection, persistence and increments, the raw text on disk, a full disk,
 * values of the wrong kind, waiting on a held lock, and a second process sharing the store. Each
 * slot names its own file through freshPath, so a slot never sees another slot's values. The
 * executable also serves as the helper process: main checks an environment variable and, when it
 * is set, runs incrementElsewhere instead of the tests, and anotherProcessSeesTheWrites starts
 * this same binary to get a second writer.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"

#include "platform/FileLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A second process on the same store: one increment of "appOpenCount", the count it made printed, and
// an end without a flush of its own. "standard" takes the installation's store (PIXOVERA_DATA_DIR).
int incrementElsewhere(const QString &path)
{
    // With "standard" the shared singleton is used instead of a heap instance, and the delete
    // below is skipped for it; either way the process ends without calling flush, which is the
    // case the parent test checks.
    Preferences *preferences = path == QStringLiteral("standard") ? &Preferences::standard() : new Preferences(path);
    preferences->increment(PreferenceKeys::appOpenCount);
    // The count is read back after this process's increment, so when the parent has already
    // incremented once it expects "2"; fflush makes sure the text reaches the pipe before the
    // process exits.
    std::printf("%lld\n", static_cast<long long>(preferences->integer(PreferenceKeys::appOpenCount)));
    std::fflush(stdout);
    if (preferences != &Preferences::standard())
        delete preferences;
    return 0;
}

} // namespace

// Every slot takes a new file name from m_directory, so all files stay together in one temporary
// folder that lasts as long as the test object.
class TestPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;
    // Counter behind freshPath; it only grows, so no two slots share a file.
    int m_files = 0;

    // The pre-increment makes the first name prefs1.ini, then prefs2.ini and so on; the file is
    // only named here, never created, so each caller starts with no file at all.
    QString freshPath() { return m_directory.filePath(QStringLiteral("prefs%1.ini").arg(++m_files)); }

private slots:
    void freshInstallationReadsDefaults()
    {
        Preferences preferences(freshPath());
        // On a missing file every integer key reads 0, a Boolean reads false, and the object and
        // date reads give invalid values rather than empty but valid ones.
        for (const QString &key : {PreferenceKeys::appOpenCount, PreferenceKeys::reviewShownCount,
                                   PreferenceKeys::reviewPanelRequestedCount, PreferenceKeys::reviewPanelShownCountKey,
                                   PreferenceKeys::contentWarningShownCount, PreferenceKeys::generatedTodayCount})
            QCOMPARE(preferences.integer(key), 0);
        QCOMPARE(preferences.boolean(PreferenceKeys::shouldRemoveWatermark), false);
        QCOMPARE(preferences.boolean(PreferenceKeys::hasShownPostUpdateNativeReview_v1), false);
        // appLoaded is the marker that isFirstLaunch looks at, so it has to be absent on a fresh
        // file.
        QVERIFY(!preferences.object(PreferenceKeys::appLoaded).isValid());
        QVERIFY(!preferences.date(PreferenceKeys::lastGeneratedDate).isValid());
    }

    void firstLaunchAnswersTrueOnceAcrossInstances()
    {
        const QString path = freshPath();
        {
            Preferences preferences(path);
            // isFirstLaunch answers true only while appLoaded is absent and stores it as it
            // answers, so the second call on the same instance already answers false.
            QVERIFY(preferences.isFirstLaunch());
            QVERIFY(!preferences.isFirstLaunch());
            // The stored marker reads back as the text "true".
            QCOMPARE(preferences.object(PreferenceKeys::appLoaded).toString(), QStringLiteral("true"));
        }
        // A new instance opened after the first one is destroyed shows that the marker reached the
        // file, not just memory.
        Preferences later(path);
        QVERIFY(!later.isFirstLaunch());
    }

    void anyStoredAppLoadedMeansLaunched()
    {
        const QString path = freshPath();
        // A stored 0, which would read as false, still counts as launched: only the presence of
        // the key matters.
        QSettings(path, QSettings::IniFormat).setValue(PreferenceKeys::appLoaded, 0);
        Preferences preferences(path);
        QVERIFY(!preferences.isFirstLaunch());
    }

    void valuesPersistAndIncrement()
    {
        const QString path = freshPath();
        // Parsed with milliseconds and a UTC zone, so the equality check further down fails unless
        // both survive the trip through the file.
        const QDateTime when = QDateTime::fromString(QStringLiteral("2026-03-01T23:59:59.123Z"), Qt::ISODateWithMs);
        {
            Preferences preferences(path);
            preferences.increment(PreferenceKeys::appOpenCount);
            preferences.increment(PreferenceKeys::appOpenCount);
            // Starting one below the largest qint64 makes the increment land exactly on the
            // maximum, which checks that values at the top of the range survive being stored as
            // text.
            preferences.setInteger(PreferenceKeys::generatedTodayCount, std::numeric_limits<qint64>::max() - 1);
            preferences.increment(PreferenceKeys::generatedTodayCount);
            preferences.setBoolean(PreferenceKeys::shouldRemoveWatermark, true);
            preferences.setObject(PreferenceKeys::lastGeneratedDate, when);
        }
        // A separate reader sees every write at once: nothing waits for the destructor.
        Preferences reader(path);
        QCOMPARE(reader.integer(PreferenceKeys::appOpenCount), 2);
        QCOMPARE(reader.integer(PreferenceKeys::generatedTodayCount), std::numeric_limits<qint64>::max());
        QCOMPARE(reader.boolean(PreferenceKeys::shouldRemoveWatermark), true);
        QCOMPARE(reader.date(PreferenceKeys::lastGeneratedDate), when);
    }

    // On disk once flushed (or shortly after, by themselves), as text other versions read.
    void writesReachTheFile()
    {
        const QString path = freshPath();
        Preferences writer(path);
        writer.setBoolean(PreferenceKeys::shouldRemoveWatermark, true);
        writer.increment(PreferenceKeys::reviewShownCount);
        writer.flush();
        // Plain QSettings bypasses Preferences, so the checks compare the text on disk: a Boolean
        // as "true" and an integer as decimal digits.
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(PreferenceKeys::shouldRemoveWatermark).toString(), QStringLiteral("true"));
        QCOMPARE(raw.value(PreferenceKeys::reviewShownCount).toString(), QStringLiteral("1"));
    }

    // A full disk loses no count: the store keeps what it could not save, says so once, and saves it
    // when there is room again; the file keeps its last good text meanwhile.
    void fullDiskKeepsWritesInMemoryAndSavesThemLater()
    {
        const QString path = freshPath();
        // A file that cannot be opened reads as an empty array, so a missing file fails the
        // comparison instead of aborting the test.
        const auto fileText = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        {
            // Ending this instance in its own scope puts the count of 1 on disk before saved is
            // taken as the reference text.
            Preferences first(path);
            first.setInteger(PreferenceKeys::generatedTodayCount, 1);
        }
        const QByteArray saved = fileText();
        QVERIFY(saved.contains("generatedTodayCount=1"));

        Preferences preferences(path);
        LogCapture log;
        {
            // Writes in this scope run under a size limit of zero; isActive is checked first, so a
            // platform where the limit cannot take effect fails here instead of passing without a
            // full disk.
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
            preferences.increment(PreferenceKeys::generatedTodayCount);
            preferences.flush();
            // The count moved from 1 to 2 in memory even though flush could not write it.
            QCOMPARE(preferences.integer(PreferenceKeys::generatedTodayCount), 2);
            // The next write reads the file again: what could not be saved still counts.
            preferences.increment(PreferenceKeys::generatedTodayCount);
            preferences.flush();
            QCOMPARE(preferences.integer(PreferenceKeys::generatedTodayCount), 3);
            // The file still matches saved byte for byte, so neither failed save truncated or
            // partly rewrote it.
            QCOMPARE(fileText(), saved);
        }
        const QStringList failed = log.lines();
        // Two failed flushes but only one log line: the failure is reported once until a save
        // succeeds.
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.constFirst().startsWith(QStringLiteral("Preferences not saved to ") + path + QStringLiteral(": ")),
                 qPrintable(failed.constFirst()));
        QVERIFY2(failed.constFirst().endsWith(QStringLiteral("; kept in memory and tried again later")), qPrintable(failed.constFirst()));

        // Outside the limit's scope, this flush writes the pending 3; a new instance reading 3
        // shows it reached disk, and exactly one "saved again" line follows the failure line.
        preferences.flush();
        QCOMPARE(Preferences(path).integer(PreferenceKeys::generatedTodayCount), 3);
        QCOMPARE(log.lines().mid(1), QStringList{QStringLiteral("Preferences saved to ") + path + QStringLiteral(" again")});
        // No scratch file is left beside the store.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + QStringLiteral(".*")}, QDir::Files),
                 QStringList());
    }

    // Each row writes a value of the wrong kind straight through QSettings; the kind column picks
    // which accessor the test uses to read it.
    void wrongKindReadsAsDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text under an integer") << PreferenceKeys::appOpenCount << QVariant(QStringLiteral("seven")) << "integer";
        QTest::newRow("Boolean under an integer") << PreferenceKeys::appOpenCount << QVariant(true) << "integer";
        QTest::newRow("decimal under an integer") << PreferenceKeys::appOpenCount << QVariant(QStringLiteral("2.5")) << "integer";
        // Twenty digits is more than qint64 holds (its maximum has 19), so this must read as 0
        // rather than wrap around or clamp.
        QTest::newRow("overflowing integer") << PreferenceKeys::appOpenCount
                                             << QVariant(QStringLiteral("99999999999999999999")) << "integer";
        // The Boolean accessor must not take 1, or the text "yes" in the next row, as true.
        QTest::newRow("number under a Boolean") << PreferenceKeys::shouldRemoveWatermark << QVariant(1) << "boolean";
        QTest::newRow("text under a Boolean") << PreferenceKeys::shouldRemoveWatermark << QVariant(QStringLiteral("yes"))
                                              << "boolean";
        // Text with only a date and no time must read as an invalid date-time.
        QTest::newRow("text under a date") << PreferenceKeys::lastGeneratedDate << QVariant(QStringLiteral("2026-01-01"))
                                           << "date";
        QTest::newRow("integer under a date") << PreferenceKeys::lastGeneratedDate << QVariant(12) << "date";
    }

    void wrongKindReadsAsDefault()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, kind);
        const QString path = freshPath();
        {
            QSettings raw(path, QSettings::IniFormat);
            raw.setValue(key, stored);
        }
        Preferences preferences(path);
        if (kind == QStringLiteral("integer")) {
            QCOMPARE(preferences.integer(key), 0);
            // The increment starts from the default 0 and replaces the bad value, so the result is
            // 1.
            preferences.increment(key);
            QCOMPARE(preferences.integer(key), 1);
        } else if (kind == QStringLiteral("boolean")) {
            QCOMPARE(preferences.boolean(key), false);
        } else {
            QVERIFY(!preferences.date(key).isValid());
        }
    }

    // Another process deciding on the store sees what this one wrote, and this one what the other wrote;
    // the lock beside the file is free between writes.
    void anotherProcessSeesTheWrites_data()
    {
        // Chooses whether the helper opens the path directly or goes through the singleton, which
        // finds the file by way of the data-folder variable.
        QTest::addColumn<bool>("standard");
        QTest::newRow("a store of its own") << false;
        QTest::newRow("the installation's store, ending with the process") << true;
    }

    void anotherProcessSeesTheWrites()
    {
        QFETCH(bool, standard);
        // The installation folder is created in both rows, so the data-folder variable always
        // names an empty folder; only the standard row puts the file there, as preferences.ini.
        QTemporaryDir installation;
        const QString path = standard ? installation.filePath(QStringLiteral("preferences.ini")) : freshPath();
        Preferences here(path);
        // This process writes 1 before the child starts, so the child's increment gives 2.
        here.increment(PreferenceKeys::appOpenCount);

        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXOVERA_PREFERENCES_INCREMENT"), standard ? QStringLiteral("standard") : path);
        environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), installation.path());
        other.setProcessEnvironment(environment);
        // Starts this same executable; main sees the increment variable and runs
        // incrementElsewhere instead of the tests.
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("2"));

        // Ended without a flush: its write is on disk all the same, and this store reads it when it
        // decides again.
        here.increment(PreferenceKeys::appOpenCount);
        // The increment reads the child's 2 from disk before adding one, so the result is 3 and
        // not the 2 this instance would reach from memory.
        QCOMPARE(here.integer(PreferenceKeys::appOpenCount), 3);
        here.flush();
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(PreferenceKeys::appOpenCount).toLongLong(), 3);
        // completeBaseName drops only the last suffix, so ".../prefs5.ini" gives ".../prefs5", and
        // the lock checked is ".../prefs5.flock".
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName();
        // With a zero wait the lock has to be free immediately, which shows no write left it held.
        QVERIFY(FileLock::acquire(folder + QStringLiteral(".flock"), std::chrono::milliseconds(0)).isHeld());
        // The lock file earlier versions take with QLockFile is left to them: one found there would be
        // waited for as a lock left behind.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".lock")));
    }

    // A store opened while another process holds the file's lock (it is replacing the file) waits for
    // it and reads what that process wrote, never a file caught half replaced.
    void openingWaitsForAWriterInProgress()
    {
        // A subfolder of its own keeps the lock name held/preferences.flock apart from every other
        // slot's files.
        const QString path = m_directory.filePath(QStringLiteral("held/preferences.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QSettings before(path, QSettings::IniFormat);
            before.setValue(PreferenceKeys::contentWarningShownCount, 1);
        }
        // The lock is taken, with no wait, before the opener thread starts, so the opener always
        // meets a lock that is already held.
        FileLock held = FileLock::acquire(m_directory.filePath(QStringLiteral("held/preferences.flock")), std::chrono::milliseconds(0));
        QVERIFY(held.isHeld());

        // opened is atomic because the thread writes it while this thread reads it; seen is read
        // only after join, which orders it.
        std::atomic<bool> opened = false;
        qint64 seen = -1;
        std::thread opener([&] {
            Preferences preferences(path);
            seen = preferences.integer(PreferenceKeys::contentWarningShownCount);
            opened = true;
        });
        // 300 ms gives the opener time to finish if it did not wait; openedWhileHeld being false
        // then shows it was blocked.
        QTest::qWait(300);
        const bool openedWhileHeld = opened;
        {
            // The file is rewritten to 2 while the lock is held, so an opener that read before
            // waiting would see 1 instead.
            QSettings writer(path, QSettings::IniFormat);
            writer.setValue(PreferenceKeys::contentWarningShownCount, 2);
        }
        // Releasing the lock lets the opener go on; join comes before seen is checked.
        held.release();
        opener.join();
        QVERIFY(!openedWhileHeld);
        QCOMPARE(seen, 2);
    }

    void negativeAndLargeIntegersRoundTrip()
    {
        Preferences preferences(freshPath());
        preferences.setInteger(PreferenceKeys::appOpenCount, -5);
        QCOMPARE(preferences.integer(PreferenceKeys::appOpenCount), -5);
        // The minimum qint64 has no positive counterpart, so this checks that the sign is handled
        // on its own and not through negating the value.
        preferences.setInteger(PreferenceKeys::appOpenCount, std::numeric_limits<qint64>::min());
        QCOMPARE(preferences.integer(PreferenceKeys::appOpenCount), std::numeric_limits<qint64>::min());
    }
};

int main(int argc, char *argv[])
{
    // The helper mode is chosen before TestEnvironment is constructed, so the child runs with an
    // application object but without the test setup.
    const QString elsewhere = qEnvironmentVariable("PIXOVERA_PREFERENCES_INCREMENT");
    if (!elsewhere.isEmpty()) {
        QCoreApplication app(argc, argv);
        return incrementElsewhere(elsewhere);
    }
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestPreferences test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preferences.moc"
