#include "TestSupport.h"

#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/ContentModerator.h"
#include "engine/RouteRequest.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"

#include <QSettings>

// A preferences file as an installation left it, written with the key texts the device keeps, and
// the behaviour it drives when it is read back.
class TestSavedPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;
    int m_files = 0;

    // Written the way an earlier version of the application wrote it: by key text, not through the
    // store's code.
    QString savedFile(const QVariantMap &values)
    {
        const QString path = m_directory.filePath(QStringLiteral("preferences%1.ini").arg(++m_files));
        QSettings file(path, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        return path;
    }

private slots:
    void initTestCase()
    {
        RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::maxPremiumDailyGenerations, QStringLiteral("3")},
                                                       {RemoteConfigKeys::shouldThrottleMaxPremiumLimit, QStringLiteral("false")},
                                                       {RemoteConfigKeys::shouldAllowPremiumNSFW, QStringLiteral("false")}});
        UsageTracker::resetRemoteValues();
    }

    // After two refused prompts the sexual word list no longer applies; the violent one always does.
    void contentWarningsRelax_data()
    {
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("none yet, sexual") << QVariant() << "a nude study" << true;
        QTest::newRow("one, sexual") << QVariant(1) << "a nude study" << true;
        QTest::newRow("two, sexual") << QVariant(2) << "a nude study" << false;
        QTest::newRow("two as text, sexual") << QVariant(QStringLiteral("2")) << "a nude study" << false;
        QTest::newRow("five, violent") << QVariant(5) << "a bloody knife" << true;
    }

    void contentWarningsRelax()
    {
        QFETCH(QVariant, shown);
        QFETCH(QString, prompt);
        QFETCH(bool, flagged);
        QVariantMap values;
        if (shown.isValid())
            values.insert(QStringLiteral("contentWarningShownCount"), shown);
        Preferences preferences(savedFile(values));
        QCOMPARE(ContentModerator::isFlagged(prompt, preferences), flagged);
        // A refusal is counted on top of what was saved, and reaches the file.
        preferences.flush();
        QCOMPARE(QSettings(preferences.filePath(), QSettings::IniFormat).value(QStringLiteral("contentWarningShownCount")).toLongLong(),
                 shown.toLongLong() + (flagged ? 1 : 0));
    }

    // The day's count and its date decide the cap (3 here, no throttle).
    void dailyCap_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("over");
        QTest::addColumn<qint64>("today");
        QTest::newRow("three today") << QVariant(3) << 0 << true << qint64(3);
        QTest::newRow("two today") << QVariant(2) << 0 << false << qint64(2);
        QTest::newRow("three yesterday") << QVariant(3) << 1 << false << qint64(0);
        QTest::newRow("forty today") << QVariant(40) << 0 << true << qint64(40);
    }

    void dailyCap()
    {
        QFETCH(QVariant, count);
        QFETCH(int, daysAgo);
        QFETCH(bool, over);
        QFETCH(qint64, today);
        const QDateTime now = QDateTime::currentDateTime();
        Preferences preferences(savedFile({{QStringLiteral("generatedTodayCount"), count},
                                           {QStringLiteral("lastGeneratedDate"), now.addDays(-daysAgo)}}));
        UsageTracker tracker(preferences, [now] { return now; }, [] { return true; });
        QCOMPARE(tracker.generatedToday(), today);
        QCOMPARE(tracker.isOverDailyCap(), over);
        QCOMPARE(bool(tracker.reserveGeneration()), !over);
    }

    // An installation that was launched before sends Together AI its requests with the checker on
    // (premium off here); only the very first launch turns it off.
    void firstLaunchMarker_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<bool>("checkerOff");
        QTest::newRow("fresh installation") << QVariantMap() << true;
        QTest::newRow("launched") << QVariantMap{{QStringLiteral("appLoaded"), QStringLiteral("true")}} << false;
        QTest::newRow("launched, other value") << QVariantMap{{QStringLiteral("appLoaded"), 1}} << false;
    }

    void firstLaunchMarker()
    {
        QFETCH(QVariantMap, values);
        QFETCH(bool, checkerOff);
        Preferences preferences(savedFile(values));
        QCOMPARE(preferences.isFirstLaunch(), checkerOff);
        QVERIFY(!preferences.isFirstLaunch());
    }

    // The request builder asks the installation's own store.
    void togetherRequestAsksTheFirstLaunchTest()
    {
        Preferences &standard = Preferences::standard();
        QVERIFY(!QSettings(standard.filePath(), QSettings::IniFormat).contains(QStringLiteral("appLoaded")));
        const RouteRequest first = RouteRequest::forRoute(RouteKind::together, StyleCatalogue::patternAt(2), QStringLiteral("x"), {});
        const RouteRequest later = RouteRequest::forRoute(RouteKind::together, StyleCatalogue::patternAt(2), QStringLiteral("x"), {});
        QVERIFY(first.safetyCheckerOff);
        QVERIFY(!later.safetyCheckerOff);
        standard.flush();
        QCOMPARE(QSettings(standard.filePath(), QSettings::IniFormat).value(QStringLiteral("appLoaded")).toString(), QStringLiteral("true"));
    }
};

PIXOVERA_TEST_MAIN(TestSavedPreferences)
#include "tst_savedpreferences.moc"
