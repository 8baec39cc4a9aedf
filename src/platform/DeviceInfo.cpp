#include "platform/DeviceInfo.h"

#include "platform/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QUuid>

namespace {

QString canonical(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> readOrMake(const QString &path)
{
    // Two processes starting at once on a new installation must agree on one identifier.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile fileLock(path + QStringLiteral(".lock"));
    fileLock.tryLock(2000);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QUuid stored = QUuid::fromString(QString::fromLatin1(existing.read(64)).trimmed());
        if (!stored.isNull())
            return canonical(stored);
    }
    const QString made = canonical(QUuid::createUuid());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(made.toLatin1() + '\n') < 0 || !file.commit())
        return std::nullopt;
    return made;
}

} // namespace

namespace DeviceInfo {

std::optional<QString> deviceIdentifier()
{
    static QMutex mutex;
    // Asked on the GUI thread with every stored picture: the file (and its lock) is read once.
    static QString knownPath;
    static QString known;
    QMutexLocker lock(&mutex);
    const QString path = DeploymentSettings::dataDirectoryPath() + QStringLiteral("/device-id");
    if (path == knownPath)
        return known;
    const std::optional<QString> identifier = readOrMake(path);
    if (identifier) {
        knownPath = path;
        known = *identifier;
    }
    return identifier;
}

std::optional<QString> regionCode()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = QLocale::territoryToCode(territory);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace DeviceInfo
