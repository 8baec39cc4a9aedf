/*
 * Keeps named secrets in a JSON object file; a name the file lacks is read from the settings
 * file's cache/ group. A process-wide mutex orders calls within the process, and a lock file
 * beside the secrets file orders writers across processes. Each write re-reads the file, merges
 * the new values and replaces the file atomically with owner-only permissions.
 */
#include "platform/SecretStore.h"

#include "platform/AtomicFile.h"
#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QSettings>

namespace {

constexpr int kLockWaitMs = 10000;

QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

// The entries of the secrets file; a removed entry stays as an empty text, so that the settings
// file's former value of it is not read again.
QJsonObject readEntries(const QString &path)
{
    // A missing or unreadable file, or one that does not hold a JSON object, reads as no entries.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

Error writeError(const QString &path)
{
    return Error(QString::fromLatin1(SecretStore::kErrorDomain), SecretStore::WriteFailed,
                 QStringLiteral("The secrets file %1 could not be written.").arg(path));
}

} // namespace

namespace SecretStore {

Secret read(const QString &name)
{
    QMutexLocker lock(&storeMutex());
    const DeploymentSettings &settings = DeploymentSettings::instance();
    const QJsonObject entries = readEntries(settings.secretsFile());
    // Only a string counts as present, so an entry stored as an empty text still hides the
    // settings file's value.
    if (const QJsonValue value = entries.value(name); value.isString())
        return Secret(value.toString());
    const QSettings legacy(settings.settingsFile(), QSettings::IniFormat);
    return Secret(legacy.value(QStringLiteral("cache/") + name).toString());
}

Status write(const QString &name, const Secret &value)
{
    return write({{name, value}});
}

Status write(const QList<std::pair<QString, Secret>> &values)
{
    QMutexLocker lock(&storeMutex());
    const QString path = DeploymentSettings::instance().secretsFile();
    // Other processes of this installation write the same file.
    QLockFile fileLock(path + QStringLiteral(".lock"));
    // Waits up to ten seconds for a writer in another process; on timeout nothing is written.
    if (!fileLock.tryLock(kLockWaitMs))
        return writeError(path);
    QJsonObject entries = readEntries(path);
    bool changed = false;
    for (const auto &[name, value] : values) {
        const QJsonValue stored = entries.value(name);
        if (stored.isString() && stored.toString() == value.reveal())
            continue;
        // An empty secret is stored as an empty text rather than deleted, which is what keeps
        // read() from falling back to the settings file.
        entries.insert(name, value.reveal());
        changed = true;
    }
    if (!changed)
        return Done{};
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    if (!AtomicFile::write(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return writeError(path);
    return Done{};
}

} // namespace SecretStore
