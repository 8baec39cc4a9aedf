/*
 * Checks the Firestore value helpers in two parts. The first parses timestamp text into
 * microseconds since the epoch. The second builds typed value objects (timestamp, string, boolean,
 * null) and reads them back. Parsing rows pair each text with the expected microseconds, or -1
 * where parsing must fail.
 */
#include "TestSupport.h"

#include "platform/firebase/FirestoreValue.h"

#include <QTimeZone>

class TestFirestoreValue : public QObject
{
    Q_OBJECT

private slots:
    void timestampsParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros"); // -1: not a timestamp
        // base is 2024-05-01 12:30:15 UTC in microseconds, and each row adds its fraction: ".123"
        // gives base + 123000 and ".5" gives base + 500000.
        const qint64 base = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15), QTimeZone::utc()).toSecsSinceEpoch() * 1000000;
        QTest::newRow("no fraction") << QStringLiteral("2024-05-01T12:30:15Z") << base;
        QTest::newRow("milliseconds") << QStringLiteral("2024-05-01T12:30:15.123Z") << base + 123000;
        QTest::newRow("microseconds") << QStringLiteral("2024-05-01T12:30:15.123456Z") << base + 123456;
        // Digits past the sixth are cut off, not rounded: .123456789 yields 123456, not 123457.
        QTest::newRow("nanoseconds cut") << QStringLiteral("2024-05-01T12:30:15.123456789Z") << base + 123456;
        QTest::newRow("one digit") << QStringLiteral("2024-05-01T12:30:15.5Z") << base + 500000;
        // The offset is removed to reach UTC: 14:30:15+02:00 and 07:00:15-05:30 both land on
        // 12:30:15Z.
        QTest::newRow("offset") << QStringLiteral("2024-05-01T14:30:15+02:00") << base;
        QTest::newRow("negative offset") << QStringLiteral("2024-05-01T07:00:15-05:30") << base;
        QTest::newRow("lower case") << QStringLiteral("2024-05-01t12:30:15z") << base;
        // Nine fraction digits parse, as the nanosecond rows show, but a tenth makes the whole
        // text invalid.
        QTest::newRow("ten digits") << QStringLiteral("2024-05-01T12:30:15.1234567890Z") << qint64(-1);
        QTest::newRow("no zone") << QStringLiteral("2024-05-01T12:30:15") << qint64(-1);
        QTest::newRow("date only") << QStringLiteral("2024-05-01") << qint64(-1);
        QTest::newRow("month 13") << QStringLiteral("2024-13-01T12:30:15Z") << qint64(-1);
        QTest::newRow("text") << QStringLiteral("yesterday") << qint64(-1);
        // first and last bound the accepted instants, from year 1 to year 9999.
        const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() * 1000000;
        const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()).toSecsSinceEpoch() * 1000000;
        QTest::newRow("first instant") << QStringLiteral("0001-01-01T00:00:00Z") << first;
        QTest::newRow("last instant") << QStringLiteral("9999-12-31T23:59:59.999999999Z") << last + 999999;
        // Both written dates lie inside the range, but their offsets carry the UTC instant past
        // it. 23:59:59-10:00 becomes 09:59:59 in year 10000, and 00:30+01:00 becomes 23:30 in year
        // 0.
        QTest::newRow("offset into year 10000") << QStringLiteral("9999-12-31T23:59:59.999999-10:00") << qint64(-1);
        QTest::newRow("offset into year 0") << QStringLiteral("0001-01-01T00:30:00+01:00") << qint64(-1);
    }
    void timestampsParse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        const auto parsed = FirestoreValue::parseTimestampMicros(text);
        // value_or(-1) maps a failed parse onto the same -1 the rows use.
        QCOMPARE(parsed.value_or(-1), micros);
    }

    void valuesHaveExactlyTheirType()
    {
        const QDateTime date(QDate(2024, 5, 1), QTime(12, 30, 15, 7), QTimeZone::utc());
        const auto stamp = FirestoreValue::timestamp(date);
        QCOMPARE(*stamp, (QJsonObject{{QStringLiteral("timestampValue"), QStringLiteral("2024-05-01T12:30:15.007Z")}}));
        QCOMPARE(FirestoreValue::toTimestamp(*stamp), std::optional<QDateTime>(date));
        // An invalid QDateTime yields no value at all.
        QCOMPARE(FirestoreValue::timestamp(QDateTime()), std::nullopt);
        // Local dates are written in UTC.
        const QDateTime local(QDate(2024, 5, 1), QTime(14, 30, 15, 7), QTimeZone(7200));
        // The +02:00 local time is shifted back two hours before it is written.
        QCOMPARE(FirestoreValue::formatTimestamp(local), QStringLiteral("2024-05-01T12:30:15.007Z"));

        QCOMPARE(FirestoreValue::toString(FirestoreValue::string(QStringLiteral("x"))), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(FirestoreValue::toString(*stamp), std::nullopt);
        // A stringValue key whose payload is a number is not a string.
        QCOMPARE(FirestoreValue::toString(QJsonObject{{QStringLiteral("stringValue"), 1}}), std::nullopt);
        // A second type key next to stringValue makes the object unreadable as a string.
        QCOMPARE(FirestoreValue::toString(QJsonObject{{QStringLiteral("stringValue"), QStringLiteral("x")},
                                                      {QStringLiteral("nullValue"), QJsonValue::Null}}),
                 std::nullopt);
        QCOMPARE(FirestoreValue::toBoolean(FirestoreValue::boolean(true)), std::optional<bool>(true));
        // There is no coercion: the text "true" does not read as a boolean.
        QCOMPARE(FirestoreValue::toBoolean(FirestoreValue::string(QStringLiteral("true"))), std::nullopt);
        QVERIFY(FirestoreValue::isNull(FirestoreValue::null()));
        // An undefined QJsonValue does not count as the Firestore null value.
        QVERIFY(!FirestoreValue::isNull(QJsonValue()));
    }
};

PIXOVERA_TEST_MAIN(TestFirestoreValue)
#include "tst_firestorevalue.moc"
