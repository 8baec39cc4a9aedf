#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Firestore's typed value encoding over REST: a Value is a JSON object with exactly one member
// naming its type ("stringValue", "timestampValue", ...).
namespace FirestoreValue {

QJsonObject string(const QString &text);
QJsonObject boolean(bool value);
QJsonObject null();
// Absent when the date is invalid.
std::optional<QJsonObject> timestamp(const QDateTime &date);

// The payload when the value has exactly that type; absent otherwise.
std::optional<QString> toString(const QJsonValue &value);
std::optional<bool> toBoolean(const QJsonValue &value);
std::optional<QDateTime> toTimestamp(const QJsonValue &value);
bool isNull(const QJsonValue &value);

// RFC 3339 as Firestore writes it: UTC, "Z", millisecond fraction.
QString formatTimestamp(const QDateTime &date);
// Microseconds since the epoch of an RFC 3339 text (0 to 9 fraction digits, "Z" or an offset).
// Firestore keeps timestamps at microseconds; further digits are cut off. Instants outside
// 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999Z are refused, as Firestore does.
std::optional<qint64> parseTimestampMicros(const QString &text);

} // namespace FirestoreValue
