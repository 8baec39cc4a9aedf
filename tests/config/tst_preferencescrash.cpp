#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>

// Kills a process that keeps writing preferences at random moments; the store must always open with
// whole values, and counts never go back.
class TestPreferencesCrash : public QObject
{
    Q_OBJECT

private slots:
    void survivesKillsAtRandomMoments()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("preferences.ini"));
        qint64 lastCount = 0;
        qint64 lastCopy = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess writer;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PIXOVERA_PREFERENCES_WRITER"), path);
            writer.setProcessEnvironment(environment);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
            // Kill moments count from the writer's first round, not from a start that may be slow under load.
            QVERIFY(writer.waitForReadyRead(10000));
            QTest::qSleep(int(QRandomGenerator::global()->bounded(5, 60)));
            writer.kill();
            writer.waitForFinished();

            QSettings raw(path, QSettings::IniFormat);
            QCOMPARE(raw.status(), QSettings::NoError);
            Preferences preferences(path);
            const qint64 count = preferences.integer(PreferenceKeys::appOpenCount);
            QVERIFY(count >= lastCount);
            lastCount = count;
            if (count > 0) {
                QVERIFY(preferences.object(PreferenceKeys::appLoaded).isValid());
                QVERIFY(preferences.date(PreferenceKeys::lastGeneratedDate).isValid());
                // The count is copied to the second key after each increment: a kill between the two
                // writes leaves the copy behind (by one per such round), never ahead, never going back.
                const qint64 copy = preferences.integer(PreferenceKeys::generatedTodayCount);
                QVERIFY(copy <= count);
                QVERIFY(copy >= lastCopy);
                lastCopy = copy;
            }
        }
        QVERIFY(lastCount > 0);
    }
};

static int writeForever(const QString &path)
{
    Preferences preferences(path);
    preferences.isFirstLaunch();
    for (bool first = true;; first = false) {
        preferences.setObject(PreferenceKeys::lastGeneratedDate, QDateTime::currentDateTimeUtc());
        preferences.increment(PreferenceKeys::appOpenCount);
        preferences.setInteger(PreferenceKeys::generatedTodayCount, preferences.integer(PreferenceKeys::appOpenCount));
        preferences.setBoolean(PreferenceKeys::shouldRemoveWatermark, preferences.integer(PreferenceKeys::appOpenCount) % 2);
        // Kills fall after one whole round, however slow the writes are under load.
        if (first) {
            std::fputs("writing\n", stdout);
            std::fflush(stdout);
        }
    }
}

int main(int argc, char *argv[])
{
    const QString writerPath = qEnvironmentVariable("PIXOVERA_PREFERENCES_WRITER");
    if (!writerPath.isEmpty()) {
        QCoreApplication app(argc, argv);
        return writeForever(writerPath);
    }
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestPreferencesCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preferencescrash.moc"
