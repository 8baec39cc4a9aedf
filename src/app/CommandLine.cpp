#include "app/CommandLine.h"

#include "app/Commands.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <functional>

namespace {

using Handler = std::function<QCoro::Task<int>(QStringList)>;

struct Command
{
    const char *name;
    Handler handler;
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> table = {
        {"styles", Commands::styles},
        {"config", Commands::config},
        {"feedback", Commands::feedback},
        {"generate", Commands::generate},
        {"feed", Commands::feed},
        {"library", Commands::library},
        {"welcome-sheet", Commands::welcomeSheet},
    };
    return table;
}

// A command whose output could not be written has failed, whatever it did besides.
int finish(int exitCode)
{
    if (const auto failure = Commands::outputFailure()) {
        Log::line(QStringLiteral("Standard output could not be written: ") + *failure);
        if (exitCode == Commands::Success)
            return Commands::Failure;
    }
    return exitCode;
}

} // namespace

namespace CommandLine {

bool isHeadless(const QStringList &arguments)
{
    // Without a command the window opens; the welcome sheet opens one of its own. Without a display the
    // welcome sheet still runs headless, so that it can read its file and say why no window comes.
    if (arguments.isEmpty())
        return false;
    if (arguments.first() != QStringLiteral("welcome-sheet"))
        return true;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::optional<int> run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString &name = arguments.first();
    if (name == QStringLiteral("--help") || name == QStringLiteral("-h") || name == QStringLiteral("help")) {
        Commands::printUsage(false);
        return finish(Commands::Success);
    }
    if (name == QStringLiteral("--version") || name == QStringLiteral("-v") || name == QStringLiteral("version")) {
        Commands::print(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return finish(Commands::Success);
    }
    for (const Command &command : commands()) {
        if (name == QLatin1String(command.name))
            return finish(QCoro::waitFor(command.handler(arguments.mid(1))));
    }
    Commands::printUsage(true);
    return int(Commands::Usage);
}

} // namespace CommandLine
