#pragma once

#include <QDebug>
#include <QString>

// A secret text (API key, token). It has no implicit conversion and prints as redacted, so it cannot
// reach a log line or an error text by accident; reveal() is for the one place that sends it.
class Secret final
{
public:
    Secret() = default;
    explicit Secret(QString value) : m_value(std::move(value)) {}

    bool isEmpty() const { return m_value.isEmpty(); }
    const QString &reveal() const { return m_value; }
    // "set" or "unset": the only way a secret may be shown.
    QString presence() const { return isEmpty() ? QStringLiteral("unset") : QStringLiteral("set"); }

    bool operator==(const Secret &) const = default;

private:
    QString m_value;
};

inline QDebug operator<<(QDebug debug, const Secret &)
{
    return debug << "<redacted>";
}
