/*
 * Makes paths usable by their owner alone. makeFolder builds each missing folder with owner-only
 * permissions. restrict strips group and other bits from an existing path. prepareFile either
 * narrows an existing file, or makes its folders and then creates it empty and owner-only.
 */
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace OwnerOnly {

bool makeFolder(const QString &path)
{
    // The missing folders, from the deepest up.
    QStringList missing;
    // A relative path is resolved against the current folder and its ".." parts are folded away.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Walks up to the nearest existing ancestor: with only /a present, /a/b/c yields the list
    // [/a/b, /a/b/c], made in that order.
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, which ends the walk.
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &made : std::as_const(missing)) {
        // Another process may make it at the same moment.
        if (!QDir().mkdir(made, kFolder) && !QFileInfo(made).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

bool restrict(const QString &path)
{
    const QFileInfo info(path);
    // A symbolic link is refused, so the permissions of its target are never changed through it.
    if (!info.exists() || info.isSymLink())
        return false;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // With nothing to take away, no write is attempted.
    if (!(info.permissions() & others))
        return true;
    return QFile::setPermissions(path, info.permissions() & ~others);
}

bool prepareFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return restrict(path);
    if (!makeFolder(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // NewOnly fails when another process created the file first, and that existing file still
    // counts as success.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFile) || QFileInfo::exists(path);
}

} // namespace OwnerOnly
