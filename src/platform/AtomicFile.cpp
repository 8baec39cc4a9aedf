#include "platform/AtomicFile.h"

#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace AtomicFile {

namespace {

Error failure(ErrorCode code, const QString &reason)
{
    return Error(QString::fromLatin1(kErrorDomain), code, reason);
}

Error cancelled(QSaveFile &file, const QString &reason)
{
    file.cancelWriting();
    return failure(NotWritten, reason);
}

} // namespace

Status save(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    // A file kept from others sits in a folder kept from them.
    const QString folder = QFileInfo(path).absolutePath();
    const bool ownerOnly = permissions && !(*permissions & ~OwnerOnly::kFolder);
    if (!(ownerOnly ? OwnerOnly::makeFolder(folder) : QDir().mkpath(folder)))
        return failure(FolderNotMade, QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(folder)));
    // An empty file made here for its permissions does not outlive a failed write.
    bool madeEmpty = false;
    const auto failed = [&path, &madeEmpty](Error error) {
        if (madeEmpty)
            QFile::remove(path);
        return error;
    };
    if (permissions && !QFileInfo::exists(path)) {
        // QSaveFile's temporary file takes the umask's mode unless the file exists already.
        QFile created(path);
        madeEmpty = created.open(QIODevice::WriteOnly | QIODevice::NewOnly, *permissions);
        if (!madeEmpty && !QFileInfo::exists(path))
            return failure(NotWritten, created.errorString());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(failure(NotWritten, file.errorString()));
    if (permissions && !file.setPermissions(*permissions))
        return failed(cancelled(file, file.errorString()));
    // QSaveFile alone is not enough on a full disk: bytes it still buffers are written when it is
    // closed, and a failure then did not stop it from renaming the short file into place (Qt 6.4).
    // So the buffer is flushed and synced while a failure still counts.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(cancelled(file, file.errorString()));
    // Delayed allocation may report a full disk only here; EINVAL means no sync is possible.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return failed(cancelled(file, QString::fromLocal8Bit(std::strerror(errno))));
    if (!file.commit())
        return failed(failure(NotWritten, file.errorString()));
    return Done{};
}

bool write(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    return save(path, bytes, permissions).ok();
}

} // namespace AtomicFile
