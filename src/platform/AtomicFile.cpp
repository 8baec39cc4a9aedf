#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (permissions && !QFileInfo::exists(path)) {
        // QSaveFile's temporary file takes the umask's mode unless the file exists already.
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, *permissions) && !QFileInfo::exists(path))
            return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return false;
    }
    // QSaveFile alone is not enough on a full disk: bytes it still buffers are written when it is
    // closed, and a failure then did not stop it from renaming the short file into place (Qt 6.4).
    // So the buffer is flushed and synced while a failure still counts.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // Delayed allocation may report a full disk only here; EINVAL means no sync is possible.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace AtomicFile
