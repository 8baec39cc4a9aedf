/*
 * Tests RelativeTime::format, which turns the gap between a date and a reference moment into the
 * largest whole unit in the locale's own words. Each row of largestWholeUnitInFullWords_data
 * reaches largestWholeUnitInFullWords through QFETCH, which formats the row's date against kNow.
 * The rows show that units are counted down, never rounded up, from seconds through years, and
 * that past and future take different phrasing. The last two tests check that the zone a time is
 * written in is ignored and that an invalid date on either side gives an empty string.
 */
#include "TestSupport.h"

#include "platform/RelativeTime.h"

#include <QTimeZone>

namespace {

// A fixed reference in UTC, so every expected text is independent of the clock and the zone of the
// machine running the suite.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

} // namespace

class TestRelativeTime : public QObject
{
    Q_OBJECT

private slots:
    void largestWholeUnitInFullWords_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        const QString en = QStringLiteral("en_US");
        // A zero gap is phrased as future ("in 0 seconds"), not past.
        QTest::newRow("same moment") << kNow << en << QStringLiteral("in 0 seconds");
        QTest::newRow("one second") << kNow.addSecs(-1) << en << QStringLiteral("1 second ago");
        QTest::newRow("seconds") << kNow.addSecs(-59) << en << QStringLiteral("59 seconds ago");
        // 90 seconds is 1.5 minutes; the count is truncated to 1, not rounded to 2.
        QTest::newRow("minute and a half") << kNow.addSecs(-90) << en << QStringLiteral("1 minute ago");
        // 2 h 59 min is still 2 whole hours.
        QTest::newRow("hours, counted whole") << kNow.addSecs(-(2 * 3600 + 59 * 60)) << en << QStringLiteral("2 hours ago");
        QTest::newRow("a day") << kNow.addDays(-1) << en << QStringLiteral("1 day ago");
        // 604799 seconds is one second short of a week, so the unit stays days and gives 6.
        QTest::newRow("almost a week") << kNow.addSecs(-(7 * 86400 - 1)) << en << QStringLiteral("6 days ago");
        // 20 days is 2 whole weeks plus 6 days, reported as 2 weeks.
        QTest::newRow("weeks") << kNow.addDays(-20) << en << QStringLiteral("2 weeks ago");
        QTest::newRow("calendar month") << kNow.addDays(-40) << en << QStringLiteral("1 month ago");
        // Eleven calendar months and three days count as 11 months.
        QTest::newRow("months") << kNow.addMonths(-11).addDays(-3) << en << QStringLiteral("11 months ago");
        QTest::newRow("a year") << kNow.addDays(-400) << en << QStringLiteral("1 year ago");
        // Dates before the Unix epoch work: 1969-07-20 to 2024-05-01 is 54 whole years.
        QTest::newRow("before 1970") << QDateTime(QDate(1969, 7, 20), QTime(20, 17), QTimeZone::utc()) << en
                                     << QStringLiteral("54 years ago");
        // The count is grouped with the locale's separator: 2023 years print as "2,023".
        QTest::newRow("year one") << QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()) << en
                                  << QStringLiteral("2,023 years ago");
        QTest::newRow("future hours") << kNow.addSecs(3 * 3600 + 5) << en << QStringLiteral("in 3 hours");
        QTest::newRow("future years") << kNow.addYears(2).addDays(1) << en << QStringLiteral("in 2 years");
        QTest::newRow("German") << kNow.addSecs(-2 * 3600) << QStringLiteral("de_DE") << QStringLiteral("vor 2 Stunden");
        QTest::newRow("German future") << kNow.addDays(1) << QStringLiteral("de_DE") << QStringLiteral("in 1 Tag");
        // The C locale's texts are English.
        QTest::newRow("C locale") << kNow.addSecs(-5 * 60) << QStringLiteral("C") << QStringLiteral("5 minutes ago");
    }

    void largestWholeUnitInFullWords()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The arguments are the date, the reference moment and the locale.
        QCOMPARE(RelativeTime::format(date, kNow, QLocale(locale)), expected);
    }

    void sameInstantWhateverTheZone()
    {
        // Moments compare as instants: a time written in another zone is no nearer or farther.
        const QDateTime tokyo = kNow.addSecs(-3600).toTimeZone(QTimeZone("Asia/Tokyo"));
        QCOMPARE(RelativeTime::format(tokyo, kNow, QLocale(QStringLiteral("en_US"))), QStringLiteral("1 hour ago"));
    }

    void invalidMomentsSayNothing()
    {
        // An invalid date on either side gives an empty string, not a text about zero.
        QCOMPARE(RelativeTime::format(QDateTime(), kNow, QLocale(QStringLiteral("en_US"))), QString());
        QCOMPARE(RelativeTime::format(kNow, QDateTime(), QLocale(QStringLiteral("en_US"))), QString());
    }
};

PIXOVERA_TEST_MAIN(TestRelativeTime)
#include "tst_relativetime.moc"
