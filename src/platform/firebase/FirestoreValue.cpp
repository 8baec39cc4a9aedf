/*
 * Builds and reads Firestore's REST encoding of single typed values, in which a value is a JSON
 * object with one member whose name is the type. The builders wrap a payload under its type name.
 * Each reader goes through payload, which refuses objects with any other set of members, and then
 * checks the payload's JSON kind. Timestamps are written in UTC with millisecond precision and
 * read through parseTimestampMicros, which does all the range checking.
 */
#include "platform/firebase/FirestoreValue.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kString = QStringLiteral("stringValue");
const QString kBoolean = QStringLiteral("booleanValue");
const QString kTimestamp = QStringLiteral("timestampValue");
const QString kNull = QStringLiteral("nullValue");

// The one member of a Value of the given type; a Value with other or more members is not one.
std::optional<QJsonValue> payload(const QJsonValue &value, const QString &type)
{
    // A value that is not an object gives an empty object here, so it fails the size check like
    // any other wrong shape.
    const QJsonObject object = value.toObject();
    if (object.size() != 1 || !object.contains(type))
        return std::nullopt;
    return object.value(type);
}

} // namespace

namespace FirestoreValue {

QJsonObject string(const QString &text)
{
    return QJsonObject{{kString, text}};
}

QJsonObject boolean(bool value)
{
    return QJsonObject{{kBoolean, value}};
}

QJsonObject null()
{
    return QJsonObject{{kNull, QJsonValue::Null}};
}

std::optional<QJsonObject> timestamp(const QDateTime &date)
{
    // An invalid date has no instant to write, so no value is built for it.
    if (!date.isValid())
        return std::nullopt;
    return QJsonObject{{kTimestamp, formatTimestamp(date)}};
}

std::optional<QString> toString(const QJsonValue &value)
{
    const auto inner = payload(value, kString);
    if (!inner || !inner->isString())
        return std::nullopt;
    return inner->toString();
}

std::optional<bool> toBoolean(const QJsonValue &value)
{
    const auto inner = payload(value, kBoolean);
    if (!inner || !inner->isBool())
        return std::nullopt;
    return inner->toBool();
}

std::optional<QDateTime> toTimestamp(const QJsonValue &value)
{
    const auto inner = payload(value, kTimestamp);
    if (!inner || !inner->isString())
        return std::nullopt;
    const auto micros = parseTimestampMicros(inner->toString());
    if (!micros)
        return std::nullopt;
    // The microseconds are cut to milliseconds, the precision QDateTime keeps. The result is in
    // UTC whatever offset the text carried.
    return QDateTime::fromMSecsSinceEpoch(*micros / 1000, QTimeZone::utc());
}

bool isNull(const QJsonValue &value)
{
    const auto inner = payload(value, kNull);
    return inner && inner->isNull();
}

QString formatTimestamp(const QDateTime &date)
{
    // The date is converted to UTC first, so the written instant keeps its value whatever the time
    // zone of the input. The fraction always has exactly three digits.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<qint64> parseTimestampMicros(const QString &text)
{
    // Groups 1 to 6 are the date and time fields and 7 is the optional fraction. Group 8 is a Z,
    // and groups 9 to 11 are the sign, hours and minutes of an offset. T and Z are taken in either
    // case.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern only checks digit counts, so QDate and QTime are what catch a month of 13 or a
    // second of 60.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // Without a Z the offset groups must have matched, since the pattern ends in one or the other.
    if (!match.hasCaptured(8)) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Example: "-05:30" gives (5 × 60 + 30) × 60 × -1 = -19800 seconds.
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime local(date, time, QTimeZone(offsetSeconds));
    if (!local.isValid())
        return std::nullopt;
    // The fraction is padded with zeros and cut to six digits. ".5" becomes 500000 microseconds,
    // ".123456789" becomes 123456, and no fraction gives 0.
    const QString fraction = QString(match.captured(7) + QStringLiteral("000000")).left(6);
    // toSecsSinceEpoch applies the offset, so this is the UTC instant. The fraction is added to
    // whole seconds, which also holds before the epoch.
    const qint64 micros = local.toSecsSinceEpoch() * 1000000 + fraction.toLongLong();
    // Firestore's range in UTC: an offset must not carry the instant to year 0 or 10000.
    static const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() * 1000000;
    static const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()).toSecsSinceEpoch() * 1000000 + 999999;
    if (micros < first || micros > last)
        return std::nullopt;
    return micros;
}

} // namespace FirestoreValue
