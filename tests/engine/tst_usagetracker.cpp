/*
 * Drives UsageTracker through a temporary preferences store, a controllable clock and a counted
 * coin, to pin the daily premium cap. Each test builds short-lived trackers, so any count, date or
 * reservation one tracker writes must reach the store for the next tracker to see it. Remote cap
 * and throttle values are read through RemoteConfigManager and take effect only after
 * resetRemoteValues, which setLimits always calls. The cases cover midnight rollover, clock
 * changes, unreadable stored dates, reservations that are held, given back, counted or expired,
 * the throttle coin, and the same-day rule.
 */
#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/UsageTracker.h"

namespace {

// Builds a local-time moment on the given day of one fixed month; with no time spec given,
// QDateTime treats it as local time.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute));
}

} // namespace

class TestUsageTracker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_directory;
    // Recreated for every test function and data row in init, so no counts carry over.
    std::unique_ptr<Preferences> m_preferences;
    // The clock that every tracker reads; tests move it forward or back to cross midnight or let
    // reservations lapse.
    QDateTime m_now;
    // The coin's next answer: true makes the throttle refuse, false lets the attempt through.
    bool m_coin = true;
    // Counts how many times any tracker asked for the coin, so tests can show that it was asked or
    // not asked at all.
    int m_flips = 0;
    // Gives each store file a unique number, so data rows of the same function never share a file.
    int m_stores = 0;

    UsageTracker tracker()
    {
        // Each call returns a new tracker over the same store, clock and coin, so state survives
        // only through Preferences and the process-wide remote values.
        return UsageTracker(*m_preferences, [this] { return m_now; }, [this] {
            ++m_flips;
            return m_coin;
        });
    }

    static void setLimits(const QString &cap, const QString &throttle)
    {
        RemoteConfigManager::shared().config.activate(
            {{RemoteConfigKeys::maxPremiumDailyGenerations, cap}, {RemoteConfigKeys::shouldThrottleMaxPremiumLimit, throttle}});
        // Without this reset the tracker would keep the cap and throttle it cached earlier; see
        // remoteValuesAreReadOncePerProcess.
        UsageTracker::resetRemoteValues();
    }

    void record(int times)
    {
        // A separate tracker records each generation, so the count has to build up in the store.
        for (int i = 0; i < times; ++i)
            tracker().recordGeneration();
    }

    qint64 storedCount() const { return m_preferences->integer(PreferenceKeys::generatedTodayCount); }
    QDateTime storedDate() const { return m_preferences->date(PreferenceKeys::lastGeneratedDate); }

private slots:
    void init()
    {
        // A fresh store for every function and data row.
        m_preferences = std::make_unique<Preferences>(m_directory.filePath(
            QStringLiteral("prefs-%1-%2.ini").arg(++m_stores).arg(QString::fromLatin1(QTest::currentTestFunction()))));
        // Sets the count to zero and clears the date, so each test starts as an installation that
        // has never generated.
        m_preferences->setInteger(PreferenceKeys::generatedTodayCount, 0);
        m_preferences->setObject(PreferenceKeys::lastGeneratedDate, QVariant());
        m_now = local(10, 12);
        m_coin = true;
        m_flips = 0;
        // Throttle is on by default; tests that need a plain cap set it to "false" themselves.
        setLimits(QStringLiteral("200"), QStringLiteral("true"));
    }

    void freshInstallation()
    {
        QVERIFY(!tracker().isOverDailyCap());
        QCOMPARE(tracker().generatedToday(), 0);
        record(1);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedDate(), m_now);
        QCOMPARE(tracker().generatedToday(), 1);

        // What was recorded is read back as a date by a later launch.
        Preferences reopened(m_preferences->filePath());
        QCOMPARE(reopened.date(PreferenceKeys::lastGeneratedDate), m_now);
        QCOMPARE(reopened.integer(PreferenceKeys::generatedTodayCount), 1);
    }

    void cap_data()
    {
        QTest::addColumn<QString>("cap");
        QTest::addColumn<bool>("throttle");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<bool>("coin");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("flipped");
        // The cap is reached when the recorded count equals it: with a cap of 2, two recorded are
        // over. With a cap of 0, a day with nothing recorded still passes, and one recorded is
        // over.
        QTest::newRow("cap 2, none yet") << QStringLiteral("2") << false << 0 << true << false << false;
        QTest::newRow("cap 2, one recorded") << QStringLiteral("2") << false << 1 << true << false << false;
        QTest::newRow("cap 2, two recorded") << QStringLiteral("2") << false << 2 << true << true << false;
        QTest::newRow("cap 2, three recorded") << QStringLiteral("2") << false << 3 << true << true << false;
        // The coin is asked only at or above the cap with throttle on; true refuses and false lets
        // the attempt through. Under the cap it is never asked.
        QTest::newRow("throttle, coin refuses") << QStringLiteral("2") << true << 2 << true << true << true;
        QTest::newRow("throttle, coin lets through") << QStringLiteral("2") << true << 2 << false << false << true;
        QTest::newRow("throttle, under the cap") << QStringLiteral("2") << true << 1 << true << false << false;
        QTest::newRow("default cap, 199") << QStringLiteral("200") << false << 199 << true << false << false;
        QTest::newRow("default cap, 200") << QStringLiteral("200") << false << 200 << true << true << false;
        QTest::newRow("cap 0, new day") << QStringLiteral("0") << false << 0 << true << false << false;
        QTest::newRow("cap 0, one today") << QStringLiteral("0") << false << 1 << true << true << false;
    }

    void cap()
    {
        QFETCH(QString, cap);
        QFETCH(bool, throttle);
        QFETCH(int, recorded);
        QFETCH(bool, coin);
        QFETCH(bool, over);
        QFETCH(bool, flipped);
        setLimits(cap, throttle ? QStringLiteral("true") : QStringLiteral("false"));
        record(recorded);
        m_coin = coin;
        QCOMPARE(tracker().isOverDailyCap(), over);
        QCOMPARE(m_flips > 0, flipped);
    }

    void throttleDrawsAFreshCoinEveryAttempt()
    {
        setLimits(QStringLiteral("1"), QStringLiteral("true"));
        record(1);
        const QList<bool> coins{true, false, false, true};
        for (const bool coin : coins) {
            m_coin = coin;
            // Every check draws a new coin and follows it, so four checks give four flips and no
            // answer is cached.
            QCOMPARE(tracker().isOverDailyCap(), coin);
        }
        QCOMPARE(m_flips, int(coins.size()));
    }

    void midnightRollsOver()
    {
        setLimits(QStringLiteral("2"), QStringLiteral("false"));
        // Two records at 23:50 fill a cap of 2; twenty minutes later it is a new day, the count
        // reads 0, and a new record writes 1 with the new date instead of 3.
        m_now = local(10, 23, 50);
        record(2);
        QVERIFY(tracker().isOverDailyCap());

        m_now = local(11, 0, 10);
        QVERIFY(!tracker().isOverDailyCap());
        QCOMPARE(tracker().generatedToday(), 0);
        record(1);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedDate(), m_now);
    }

    void dateMovedForwardAndBack()
    {
        m_now = local(10, 9);
        record(3);
        m_now = local(12, 9);
        // Reading never rewrites the store: two days later the count reads 0, but back on the
        // stored day it reads 3 again.
        QCOMPARE(tracker().generatedToday(), 0);
        m_now = local(10, 22);
        QCOMPARE(tracker().generatedToday(), 3);

        // Back before the stored day: a new day as well, and recording starts it over.
        m_now = local(9, 15);
        QCOMPARE(tracker().generatedToday(), 0);
        record(1);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedDate(), m_now);
    }

    void storedValueThatIsNotADateReadsAbsent()
    {
        m_preferences->setInteger(PreferenceKeys::generatedTodayCount, 150);
        // A string in the date key reads as no date, so the stored 150 does not count toward today
        // and the next record overwrites both keys.
        m_preferences->setObject(PreferenceKeys::lastGeneratedDate, QStringLiteral("2025-06-10"));
        setLimits(QStringLiteral("2"), QStringLiteral("false"));
        QCOMPARE(tracker().generatedToday(), 0);
        QVERIFY(!tracker().isOverDailyCap());
        record(1);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedDate(), m_now);
    }

    void remoteValuesAreReadOncePerProcess()
    {
        setLimits(QStringLiteral("1"), QStringLiteral("false"));
        record(1);
        QVERIFY(tracker().isOverDailyCap());

        // A later activation applies from the next launch only.
        RemoteConfigManager::shared().config.activate(
            {{RemoteConfigKeys::maxPremiumDailyGenerations, QStringLiteral("50")}, {RemoteConfigKeys::shouldThrottleMaxPremiumLimit, QStringLiteral("true")}});
        m_coin = false;
        // The activation of 50 with throttle on is not yet in use: the cap stays 1 with no
        // throttle, so the tracker is still over and never asks the coin.
        QVERIFY(tracker().isOverDailyCap());
        QCOMPARE(m_flips, 0);

        UsageTracker::resetRemoteValues();
        // After the reset, the cap is 50; one recorded is under it, so the check passes without
        // asking the coin.
        QVERIFY(!tracker().isOverDailyCap());
    }

    // Places held by requests under way count toward the cap like counted generations; a day on
    // which nothing was counted or held still lets the first attempt through.
    void reservations_data()
    {
        QTest::addColumn<QString>("cap");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("held"); // places taken before the attempt
        QTest::addColumn<bool>("passes");
        // Reading a row: with cap 2, one counted and one held make two, which fills the cap; with
        // cap 3 the same two leave room.
        QTest::newRow("cap 2, none") << QStringLiteral("2") << 0 << 0 << true;
        QTest::newRow("cap 2, one held") << QStringLiteral("2") << 0 << 1 << true;
        QTest::newRow("cap 2, two held") << QStringLiteral("2") << 0 << 2 << false;
        QTest::newRow("cap 2, one counted, one held") << QStringLiteral("2") << 1 << 1 << false;
        QTest::newRow("cap 3, one counted, one held") << QStringLiteral("3") << 1 << 1 << true;
        // As with plain recording, a cap of 0 lets the day's first attempt through, but one held
        // place is enough to refuse the next.
        QTest::newRow("cap 0, new day") << QStringLiteral("0") << 0 << 0 << true;
        QTest::newRow("cap 0, one held") << QStringLiteral("0") << 0 << 1 << false;
    }

    void reservations()
    {
        QFETCH(QString, cap);
        QFETCH(int, recorded);
        QFETCH(int, held);
        QFETCH(bool, passes);
        setLimits(cap, QStringLiteral("false"));
        record(recorded);
        // Each place is taken by its own tracker, so held places must be kept in the store to
        // count for later trackers.
        for (int i = 0; i < held; ++i)
            QVERIFY(tracker().reserveGeneration());
        // The plain test, which takes no place, agrees.
        QCOMPARE(tracker().isOverDailyCap(), !passes);
        QCOMPARE(bool(tracker().reserveGeneration()), passes);
        // Throttle is off here, so no reservation or check should ask the coin.
        QCOMPARE(m_flips, 0);
    }

    void placesAreGivenBackOrCounted()
    {
        setLimits(QStringLiteral("2"), QStringLiteral("false"));
        const auto first = tracker().reserveGeneration();
        const auto second = tracker().reserveGeneration();
        // Two places held at once must have different identifiers, so each can be given back or
        // counted on its own.
        QVERIFY(first && second && *first != *second);
        QVERIFY(!tracker().reserveGeneration());

        // A request that ended without a picture gives its place back.
        tracker().releaseReservation(*first);
        const auto third = tracker().reserveGeneration();
        QVERIFY(third);
        QVERIFY(!tracker().reserveGeneration());

        // A counted result turns its place into the count, in one write.
        tracker().recordGeneration(*second);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedDate(), m_now);
        QVERIFY(!tracker().reserveGeneration());
        tracker().recordGeneration(*third);
        QCOMPARE(storedCount(), 2);
        // Once every place is counted or given back, the generationReservations key is gone from
        // the store entirely.
        QVERIFY(!m_preferences->object(QStringLiteral("generationReservations")).isValid());
        QVERIFY(tracker().isOverDailyCap());
    }

    // A process that crashed never gives its place back: the place lapses after 15 minutes.
    void heldPlacesExpire()
    {
        setLimits(QStringLiteral("1"), QStringLiteral("false"));
        QVERIFY(tracker().reserveGeneration());
        // One second short of fifteen minutes the place still holds; two seconds later it has
        // lapsed and a new place can be taken.
        m_now = m_now.addSecs(15 * 60 - 1);
        QVERIFY(!tracker().reserveGeneration());
        m_now = m_now.addSecs(2);
        QVERIFY(tracker().reserveGeneration());
    }

    void throttledReservation_data()
    {
        QTest::addColumn<bool>("coin");
        QTest::addColumn<bool>("passes");
        QTest::newRow("coin refuses") << true << false;
        QTest::newRow("coin lets through") << false << true;
    }

    void throttledReservation()
    {
        QFETCH(bool, coin);
        QFETCH(bool, passes);
        setLimits(QStringLiteral("1"), QStringLiteral("true"));
        record(1);
        m_coin = coin;
        const auto place = tracker().reserveGeneration();
        QCOMPARE(bool(place), passes);
        // At the cap with throttle on, a reservation asks the coin exactly once, whichever way it
        // lands.
        QCOMPARE(m_flips, 1);
        // One that got through is counted on success like any other.
        if (place) {
            tracker().recordGeneration(*place);
            QCOMPARE(storedCount(), 2);
        }
    }

    void isSameDay_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<bool>("same");
        // An absent moment on either side is never the same day, even when both are absent.
        QTest::newRow("first absent") << QDateTime() << local(10, 12) << false;
        QTest::newRow("second absent") << local(10, 12) << QDateTime() << false;
        QTest::newRow("both absent") << QDateTime() << QDateTime() << false;
        QTest::newRow("morning and night") << local(10, 0, 1) << local(10, 23, 59) << true;
        QTest::newRow("either side of midnight") << local(10, 23, 59) << local(11, 0, 1) << false;
        // The same instant given in UTC must still count as the same day as local 23:30, so both
        // sides are compared in one time zone.
        QTest::newRow("same moment in UTC") << local(10, 23, 30) << local(10, 23, 30).toUTC() << true;
        // The same day of the month in another month is a different day.
        QTest::newRow("a month apart") << local(10, 12) << QDateTime(QDate(2025, 7, 10), QTime(12, 0)) << false;
    }

    void isSameDay()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(bool, same);
        QCOMPARE(UsageTracker::isSameDay(first, second), same);
    }
};

PIXOVERA_TEST_MAIN(TestUsageTracker)
#include "tst_usagetracker.moc"
