#include "app/Commands.h"

#include <cstdio>

namespace Commands {

void print(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printUsage(bool toStandardError)
{
    static const char usage[] =
        "Usage: pixovera [COMMAND [ARGS]]\n"
        "\n"
        "Without a command the application window opens. Commands, headless but for welcome-sheet:\n"
        "  styles              list the styles in carousel order\n"
        "  config [--fetch]    print the remote configuration (--fetch: fetch and activate first)\n"
        "  feed [--mine]       print the global feed (--mine: this device's history), newest first, one JSON object a line\n"
        "  feedback TEXT       post TEXT as a feedback record\n"
        "  generate [--style NAME|POSITION] [--] PROMPT\n"
        "                      make a picture as the generator screen does; last line: success URL,\n"
        "                      failed, contentWarning, flagged or capped (exit 0, 1, 3, 4, 5)\n"
        "  welcome-sheet [--dark] [--modal] FILE.json\n"
        "                      show the welcome sheet of FILE.json in a window until it is dismissed\n";
    std::fputs(usage, toStandardError ? stderr : stdout);
    std::fflush(toStandardError ? stderr : stdout);
}

} // namespace Commands
