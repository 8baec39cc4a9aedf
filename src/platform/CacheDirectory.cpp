/*
 * Chooses the folders for cached pictures and for drag files. When PIXOVERA_DATA_DIR is set, they
 * go under the data directory; otherwise they go under the system's generic cache location. Each
 * call makes its folder owner-only. removeFormerImageCache deletes the data directory's old image
 * cache once pictures are cached elsewhere.
 */
#include "platform/CacheDirectory.h"

#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

bool dataFolderHoldsEverything()
{
    return !qEnvironmentVariableIsEmpty("PIXOVERA_DATA_DIR");
}

QString formerImageCache()
{
    return DeploymentSettings::dataDirectoryPath() + QStringLiteral("/image-cache");
}

} // namespace

namespace CacheDirectory {

QString images()
{
    // With PIXOVERA_DATA_DIR set, the former cache folder is still the one in use.
    const QString folder = dataFolderHoldsEverything()
        ? formerImageCache()
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/pixovera/images");
    OwnerOnly::makeFolder(folder);
    return folder;
}

QString drags()
{
    const QString folder = dataFolderHoldsEverything()
        ? DeploymentSettings::dataDirectoryPath() + QStringLiteral("/drags")
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/pixovera/drags");
    OwnerOnly::makeFolder(folder);
    return folder;
}

QString removeFormerImageCache()
{
    // The folder is in use then, so nothing is removed and the result is empty.
    if (dataFolderHoldsEverything())
        return {};
    const QString folder = formerImageCache();
    if (!QFileInfo(folder).isDir())
        return {};
    // Only pictures fetched earlier: nothing in it is lost, and a large one must not hold up the start.
    (void)QtConcurrent::run([folder] {
        if (!QDir(folder).removeRecursively())
            Log::line(QStringLiteral("The former picture cache could not be removed: "), folder);
    });
    return folder;
}

} // namespace CacheDirectory
