/*
 * Orders and checks Firestore's typed JSON values, each an object whose one key names its type.
 * rank places a type in the order, with integers and doubles sharing one rank. compare orders
 * first by rank, then by payload. equal needs two well-formed values that compare as zero.
 */
#include "fakes/FirestoreOrdering.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

const QStringList kTypes = {
    QStringLiteral("nullValue"),      QStringLiteral("booleanValue"),   QStringLiteral("integerValue"),
    QStringLiteral("doubleValue"),    QStringLiteral("timestampValue"), QStringLiteral("stringValue"),
    QStringLiteral("bytesValue"),     QStringLiteral("referenceValue"), QStringLiteral("geoPointValue"),
    QStringLiteral("arrayValue"),     QStringLiteral("mapValue"),
};

QString typeOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    // An object with no key or several keys has no type; indexOf then gives -1, which ranks below
    // null.
    return object.size() == 1 ? object.begin().key() : QString();
}

int rank(const QString &type)
{
    // Example: nullValue 0, booleanValue 1, integerValue and doubleValue 2, timestampValue 3,
    // mapValue 9.
    const int index = int(kTypes.indexOf(type));
    // integers and doubles are one type: numbers
    return index <= 2 ? index : index - 1;
}

double number(const QJsonValue &value)
{
    const QJsonValue payload = value.toObject().begin().value();
    // String payloads are parsed as text and others read as JSON numbers, so "7" and 7 give the
    // same double.
    return payload.isString() ? payload.toString().toDouble() : payload.toDouble();
}

// Nanoseconds since the epoch of an RFC 3339 text; absent when it is not one.
std::optional<qint64> nanos(const QString &text)
{
    // The fraction is cut out before Qt parses the rest, then added back padded to nine digits:
    // ".5" adds 500000000 ns and ".123" adds 123000000; more than nine digits is refused.
    QString whole = text;
    QString fraction;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        qsizetype end = dot + 1;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        fraction = text.mid(dot + 1, end - dot - 1);
        whole = text.left(dot) + text.mid(end);
    }
    const QDateTime time = QDateTime::fromString(whole, Qt::ISODate);
    if (!time.isValid() || fraction.size() > 9)
        return std::nullopt;
    return time.toSecsSinceEpoch() * 1000000000LL + QString(fraction + QStringLiteral("000000000")).left(9).toLongLong();
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

namespace FirestoreOrdering {

bool isValue(const QJsonValue &value)
{
    const QString type = typeOf(value);
    if (!kTypes.contains(type))
        return false;
    const QJsonValue payload = value.toObject().begin().value();
    if (type == QLatin1String("timestampValue"))
        return payload.isString() && nanos(payload.toString()).has_value();
    if (type == QLatin1String("nullValue"))
        return payload.isNull();
    if (type == QLatin1String("booleanValue"))
        return payload.isBool();
    // Other types are accepted whatever their payload.
    return true;
}

int compare(const QJsonValue &a, const QJsonValue &b)
{
    const QString typeA = typeOf(a);
    const QString typeB = typeOf(b);
    if (const int byType = threeWay(rank(typeA), rank(typeB)))
        return byType;
    const QJsonValue payloadA = a.toObject().begin().value();
    const QJsonValue payloadB = b.toObject().begin().value();
    switch (rank(typeA)) {
    case 1:
        return threeWay(payloadA.toBool(), payloadB.toBool());
    case 2:
        return threeWay(number(a), number(b));
    case 3:
        // A timestamp that does not parse counts as 0 ns.
        return threeWay(nanos(payloadA.toString()).value_or(0), nanos(payloadB.toString()).value_or(0));
    case 4:
    case 5:
    case 6:
        // Strings, bytes and references compare as text, UTF-16 unit by unit.
        return threeWay(payloadA.toString(), payloadB.toString());
    default:
        // Null, geo point, array, map and untyped values give 0 against any value of the same
        // rank.
        return 0;
    }
}

bool equal(const QJsonValue &a, const QJsonValue &b)
{
    return isValue(a) && isValue(b) && compare(a, b) == 0;
}

} // namespace FirestoreOrdering
