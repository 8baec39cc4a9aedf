#include "app/CommandLine.h"
#include "platform/Localization.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setOrganizationName(QStringLiteral("pixovera"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIXOVERA_VERSION));

    QCoreApplication application(argc, argv);
    Localization::install(application);
    const QStringList arguments = application.arguments().mid(1);
    return CommandLine::run(arguments).value_or(0);
}
