#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>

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
        qint64 lastToday = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess writer;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PIXOVERA_PREFERENCES_WRITER"), path);
            writer.setProcessEnvironment(environment);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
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
                // The count is copied to the second key after each increment, so the copy never
                // passes the count and never goes back. (Writers killed right after an increment
                // several rounds in a row leave it more than one behind.)
                const qint64 today = preferences.integer(PreferenceKeys::generatedTodayCount);
                QVERIFY(today <= count);
                QVERIFY(today >= lastToday);
                lastToday = today;
            }
        }
        QVERIFY(lastCount > 0);
    }
};

static int writeForever(const QString &path)
{
    Preferences preferences(path);
    preferences.isFirstLaunch();
    for (;;) {
        preferences.setObject(PreferenceKeys::lastGeneratedDate, QDateTime::currentDateTimeUtc());
        preferences.increment(PreferenceKeys::appOpenCount);
        preferences.setInteger(PreferenceKeys::generatedTodayCount, preferences.integer(PreferenceKeys::appOpenCount));
        preferences.setBoolean(PreferenceKeys::shouldRemoveWatermark, preferences.integer(PreferenceKeys::appOpenCount) % 2);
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
