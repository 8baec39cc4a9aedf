#include "app/CommandLine.h"
#include "app/WindowApplication.h"
#include "platform/BackgroundPool.h"
#include "platform/Localization.h"
#include "platform/crash/CrashReporter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThreadPool>


int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setOrganizationName(QStringLiteral("pixovera"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIXOVERA_VERSION));

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Work handed to the pools (encoding, local store writes) must end before the application object and
    // static destruction.
    const auto drain = [] {
        QThreadPool::globalInstance()->waitForDone(10000);
        BackgroundPool::instance()->waitForDone(10000);
    };
    if (CommandLine::isHeadless(arguments)) {
        QCoreApplication application(argc, argv);
        Localization::install(application);
        CrashReporter::install();
        const int exitCode = CommandLine::run(arguments).value_or(0);
        drain();
        return exitCode;
    }
    // The window belongs to the installed menu entry (its icon and name on Wayland and in task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("app.pixovera.Pixovera"));
    QApplication application(argc, argv);
    Localization::install(application);
    // Commands run in this branch too; the window's start-up also tells of earlier crashes.
    CrashReporter::install();
    const std::optional<int> commandExit = CommandLine::run(arguments);
    const int exitCode = commandExit ? *commandExit : WindowApplication::run(application);
    drain();
    return exitCode;
}
