#include "config/Preferences.h"

#include "config/PreferenceKeys.h"
#include "platform/DeploymentSettings.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// INI files keep integers and Booleans as text, so their kind is checked on reading.
std::optional<qint64> asInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        static const QRegularExpression integer(QStringLiteral("^[-+]?[0-9]{1,19}$"));
        const QString text = value.toString();
        if (!integer.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 parsed = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> asBoolean(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (value.metaType().id() == QMetaType::QString) {
        if (value.toString() == QStringLiteral("true"))
            return true;
        if (value.toString() == QStringLiteral("false"))
            return false;
    }
    return std::nullopt;
}

} // namespace

Preferences &Preferences::standard()
{
    static Preferences *preferences =
        new Preferences(DeploymentSettings::dataDirectory() + QStringLiteral("/preferences.ini"));
    return *preferences;
}

Preferences::Preferences(const QString &filePath)
    : m_filePath(filePath)
    , m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    // Never fall back to writing the file in place: a crash mid-write would tear it.
    m_settings->setAtomicSyncRequired(true);
}

Preferences::~Preferences() = default;

qint64 Preferences::integer(const QString &key) const
{
    return asInteger(m_settings->value(key)).value_or(0);
}

bool Preferences::boolean(const QString &key) const
{
    return asBoolean(m_settings->value(key)).value_or(false);
}

QVariant Preferences::object(const QString &key) const
{
    return m_settings->value(key);
}

QDateTime Preferences::date(const QString &key) const
{
    const QVariant value = object(key);
    if (value.metaType().id() != QMetaType::QDateTime)
        return {};
    return value.toDateTime();
}

void Preferences::setInteger(const QString &key, qint64 value)
{
    setValues({{key, QVariant::fromValue(value)}});
}

void Preferences::setBoolean(const QString &key, bool value)
{
    setValues({{key, value}});
}

void Preferences::setObject(const QString &key, const QVariant &value)
{
    setValues({{key, value}});
}

void Preferences::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    for (const auto &[key, value] : values) {
        if (value.isValid())
            m_settings->setValue(key, value);
        else
            m_settings->remove(key);
    }
    // Writes are rare (a few per launch); putting each on disk at once keeps them across a crash.
    flush();
}

bool Preferences::isFirstLaunch()
{
    if (object(PreferenceKeys::appLoaded).isValid())
        return false;
    setObject(PreferenceKeys::appLoaded, QStringLiteral("true"));
    return true;
}

void Preferences::increment(const QString &key)
{
    setInteger(key, integer(key) + 1);
}

void Preferences::flush()
{
    m_settings->sync();
}
