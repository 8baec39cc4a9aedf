#include "app/CommandLine.h"
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QThreadPool>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setOrganizationName(QStringLiteral("pixovera"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIXOVERA_VERSION));

    QCoreApplication application(argc, argv);
    Localization::install(application);
    const QStringList arguments = application.arguments().mid(1);
    const int exitCode = CommandLine::run(arguments).value_or(0);
    // Work handed to the pool (encoding, local store writes) must not run into static destruction.
    QThreadPool::globalInstance()->waitForDone(10000);
    return exitCode;
}
