#include "config/Preferences.h"

#include "config/PreferenceKeys.h"
#include "platform/DeploymentSettings.h"
#include "platform/FileLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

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

// Held only for a re-read and a write (milliseconds, seconds on a machine loaded to the hilt). It is a
// kernel lock: a holder that dies, however it dies, leaves nothing behind to wait for.
constexpr std::chrono::seconds kLockWait{20};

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
    static Preferences *preferences =
        new Preferences(DeploymentSettings::dataDirectory() + QStringLiteral("/preferences.ini"));
    return *preferences;
}

Preferences::Preferences(const QString &filePath)
    : m_filePath(filePath)
    , m_lockPath(lockPathFor(filePath))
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

void Preferences::setValues(const Writes &values)
{
    update([&values](const Preferences &) { return values; });
}

void Preferences::update(const Change &change)
{
    // The lock file lives beside the store, whose folder may not exist before the first write.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    const FileLock lock = FileLock::acquire(m_lockPath, kLockWait);
    // Without the lock (a folder that cannot hold it) the write is still made, as before.
    if (lock.isHeld()) {
        // QSettings takes a lock of its own while it writes, which every writer does under this
        // one: found now, it was left by a writer that died, and would hold the next write up for
        // half a minute when it died before naming itself in it.
        const QString settingsLock = m_filePath + QStringLiteral(".lock");
        if (QFileInfo::exists(settingsLock))
            QFile::remove(settingsLock);
    }
    reload();
    const Writes values = change(*this);
    if (!values.isEmpty())
        write(values);
}

void Preferences::reload()
{
    // QSettings reads the file again when its size or modification time changed; write() makes
    // sure every write changes the time.
    m_settings->sync();
}

void Preferences::write(const Writes &values)
{
    const QDateTime before = QFileInfo(m_filePath).lastModified().toUTC();
    for (const auto &[key, value] : values) {
        if (value.isValid())
            m_settings->setValue(key, value);
        else
            m_settings->remove(key);
    }
    // Writes are rare (a few per launch); putting each on disk at once keeps them across a crash.
    flush();
    // File times have the granularity of the kernel's clock tick, and QSettings in other processes
    // tells a changed file by size and time: two writes of the same size in one tick would look
    // like none. Each write therefore moves the time forward by at least a millisecond.
    QFile file(m_filePath);
    if (before.isValid() && file.open(QIODevice::ReadOnly)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        file.setFileTime(std::max(now, before.addMSecs(1)), QFileDevice::FileModificationTime);
    }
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
    m_settings->sync();
}
