#include "app/CommandLine.h"
#include "platform/Localization.h"

#include <QApplication>
#include <QThreadPool>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setOrganizationName(QStringLiteral("pixovera"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIXOVERA_VERSION));

    QStringList rawArguments;
    for (int index = 1; index < argc; ++index)
        rawArguments.append(QString::fromLocal8Bit(argv[index]));
    const std::unique_ptr<QCoreApplication> application = CommandLine::isHeadless(rawArguments)
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    Localization::install(*application);
    const QStringList arguments = application->arguments().mid(1);
    const int exitCode = CommandLine::run(arguments).value_or(0);
    // Work handed to the pool (encoding, local store writes) must not run into static destruction.
    QThreadPool::globalInstance()->waitForDone(10000);
    return exitCode;
}
