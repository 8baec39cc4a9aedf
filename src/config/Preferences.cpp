#include "config/Preferences.h"

#include "config/PreferenceKeys.h"
#include "config/PreferencesWriter.h"
#include "platform/DeploymentSettings.h"
#include "platform/OwnerOnly.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cstdlib>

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

// Not "<name>.lock": earlier versions take that one with QLockFile, which would read this file, kept
// from write to write, as a lock left behind and wait for it to go stale.
QString lockPathFor(const QString &filePath)
{
    const QFileInfo file(filePath);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".flock");
}

} // namespace

Preferences &Preferences::standard()
{
    static Preferences *preferences = [] {
        auto *created = new Preferences(DeploymentSettings::dataDirectory() + QStringLiteral("/preferences.ini"));
        // It lives as long as the process: what is still on its way to disk goes there before the
        // application object does (an exit without one waits at the end of the process).
        qAddPostRoutine([] { standard().flush(); });
        std::atexit([] { standard().flush(); });
        return created;
    }();
    return *preferences;
}

Preferences::Preferences(const QString &filePath)
    : m_filePath(filePath)
    , m_writer(std::make_unique<PreferencesWriter>(filePath, lockPathFor(filePath)))
{
    PreferencesWriter::flushAll(m_filePath);
    m_writer->read([this] { reload(); });
}

Preferences::~Preferences() = default;

qint64 Preferences::integer(const QString &key) const
{
    return asInteger(m_values.value(key)).value_or(0);
}

bool Preferences::boolean(const QString &key) const
{
    return asBoolean(m_values.value(key)).value_or(false);
}

QVariant Preferences::object(const QString &key) const
{
    return m_values.value(key);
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

void Preferences::setValues(const Writes &values)
{
    update([&values](const Preferences &) { return values; });
}

void Preferences::update(const Change &change)
{
    // The lock file lives beside the store, whose folder may not exist before the first write.
    OwnerOnly::makeFolder(QFileInfo(m_filePath).absolutePath());
    m_writer->update([this] { reload(); },
                     [this, &change] {
                         const Writes values = change(*this);
                         for (const auto &[key, value] : values) {
                             if (value.isValid())
                                 m_values.insert(key, value);
                             else
                                 m_values.remove(key);
                         }
                         return values;
                     });
}

void Preferences::reload()
{
    // QSettings reads the file again when its size or modification time changed; every write moves
    // the time forward.
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.sync();
    QHash<QString, QVariant> values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    // What this process wrote but could not save still holds for it.
    for (const Writes &writes : m_writer->unsaved()) {
        for (const auto &[key, value] : writes) {
            if (value.isValid())
                values.insert(key, value);
            else
                values.remove(key);
        }
    }
    m_values = std::move(values);
}

bool Preferences::isFirstLaunch()
{
    bool first = false;
    update([&first](const Preferences &current) -> Writes {
        if (current.object(PreferenceKeys::appLoaded).isValid())
            return {};
        first = true;
        return {{PreferenceKeys::appLoaded, QStringLiteral("true")}};
    });
    return first;
}

void Preferences::increment(const QString &key)
{
    update([&key](const Preferences &current) -> Writes { return {{key, QVariant::fromValue(current.integer(key) + 1)}}; });
}

void Preferences::flush()
{
    m_writer->flush();
}
