/*
 * Finds the welcome sheet module and loads it through QPluginLoader. The loader is kept in a
 * function-static and never deleted, so later calls reuse it. Candidate folders are tried in
 * order: the configured install folder relative to the program, the program's own folder, then the
 * configured build-tree folder. The first folder that holds the file wins.
 */
#include "app/WelcomeSheetLoader.h"

#include "ui/onboarding/welcome/WelcomeSheetModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace WelcomeSheetLoader {

namespace {

QString modulePath()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders{
#ifdef PIXOVERA_INSTALLED_MODULE_DIR
        QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(PIXOVERA_INSTALLED_MODULE_DIR)),
#endif
        programFolder,
#ifdef PIXOVERA_WELCOME_MODULE_DIR
        QStringLiteral(PIXOVERA_WELCOME_MODULE_DIR),
#endif
    };
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kFileName));
        // An empty folder is skipped instead of being resolved against the working directory.
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

Result<WelcomeSheetModule *> load()
{
    static QPluginLoader *loader = nullptr;
    if (!loader) {
        const QString path = modulePath();
        // On NotFound the loader stays null, so the next call searches the folders again.
        if (path.isEmpty())
            return Error(QLatin1String(kErrorDomain), NotFound,
                         QStringLiteral("%1 is neither installed beside the executable nor in its build tree").arg(QLatin1String(kFileName)));
        loader = new QPluginLoader(path);
        // Every symbol is bound now: one the executable does not offer fails here, with its name, not
        // later in the middle of a call.
        loader->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    }
    // instance() loads the file. If loading fails, or the root object is not a WelcomeSheetModule,
    // the NotLoadable error carries the loader's own error text.
    auto *module = qobject_cast<WelcomeSheetModule *>(loader->instance());
    if (!module)
        return Error(QLatin1String(kErrorDomain), NotLoadable, loader->errorString());
    return module;
}

} // namespace WelcomeSheetLoader
