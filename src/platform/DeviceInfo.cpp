#include "platform/DeviceInfo.h"

#include "platform/AtomicFile.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMutex>
#include <QUuid>

namespace {

QString canonical(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString readOrMake(const QString &path)
{
    // Two processes starting at once on a new installation must agree on one identifier.
    OwnerOnly::makeFolder(QFileInfo(path).absolutePath());
    QLockFile fileLock(path + QStringLiteral(".lock"));
    fileLock.tryLock(2000);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QUuid stored = QUuid::fromString(QString::fromLatin1(existing.read(64)).trimmed());
        if (!stored.isNull())
            return canonical(stored);
        // Empty or damaged (a write cut short by an older version): the records made under it cannot
        // be found again whatever is done, so a new identifier takes its place.
        Log::line(QStringLiteral("Device identifier in %1 is not usable; a new one replaces it")
                      .arg(QDir::toNativeSeparators(path)));
    }
    const QString made = canonical(QUuid::createUuid());
    const Status written = AtomicFile::save(path, made.toLatin1() + '\n', OwnerOnly::kFile);
    if (!written)
        Log::line(QStringLiteral("Device identifier not stored in %1: %2; this run keeps it in memory")
                      .arg(QDir::toNativeSeparators(path), written.error().describe()));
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
    // Kept for the whole run even when it could not be stored: every record of this run then carries
    // the same one.
    known = readOrMake(path);
    knownPath = path;
    return known;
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
