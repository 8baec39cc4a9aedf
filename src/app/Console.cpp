/*
 * Writes command output to standard output and keeps the first write or flush error in a
 * process-wide atomic, so a command can report at the end that its output was lost. print and the
 * standard-output branch of printUsage go through writeOut. outputFailure flushes once more and
 * turns the kept error into a message. Usage sent to standard error does not touch the kept error.
 */
#include "app/Commands.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The error of the first write to standard output that failed; 0 while none did.
std::atomic<int> outputError{0};

void noteOutputFailure(int error)
{
    int none = 0;
    // compare_exchange_strong replaces only the 0 it expects, so a later failure never overwrites
    // the first. A failing call that left errno at 0 is kept as EIO, since a stored 0 would read
    // as no failure.
    outputError.compare_exchange_strong(none, error != 0 ? error : EIO);
}

void writeOut(const QByteArray &bytes)
{
    // Cleared first so that an errno left over from earlier code is not taken for this write's
    // cause.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0)
        noteOutputFailure(errno);
}

} // namespace

namespace Commands {

void print(const QString &line)
{
    writeOut(line.toUtf8() + '\n');
}

std::optional<QString> outputFailure()
{
    errno = 0;
    // Flushes once more so that anything still buffered is tried before the kept error is read.
    if (std::fflush(stdout) != 0)
        noteOutputFailure(errno);
    const int error = outputError.load();
    if (error == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(error));
}

void printUsage(bool toStandardError)
{
    static const char usage[] =
        "Usage: pixovera [COMMAND [ARGS]]\n"
        "       pixovera --version | --help\n"
        "\n"
        "Without a command the application window opens. Commands, headless but for welcome-sheet:\n"
        "  styles              list the styles in carousel order\n"
        "  config [--fetch]    print the remote configuration (--fetch: fetch and activate first)\n"
        "  feed [--mine]       print the global feed (--mine: this device's history), newest first, one JSON object a line\n"
        "  feedback TEXT       post TEXT as a feedback record\n"
        "  library [--search TEXT] [--style KIND] [--limit N]\n"
        "                      print the pictures made here, newest first, one JSON object a line\n"
        "  library --delete ID delete a picture from the library, and from the feed when it was shared\n"
        "  generate [--style NAME|POSITION] [--shape square|portrait|landscape] [--private] [--] PROMPT\n"
        "                      make a picture as the generator screen does; last line: success URL,\n"
        "                      failed, contentWarning, flagged or capped (exit 0, 1, 3, 4, 5); after a\n"
        "                      success the line before says `stored URL`, `not stored: REASON` or\n"
        "                      `kept private` (--private: the feed gets nothing), and the one before\n"
        "                      that `library ID` (exit 6 when the picture could not be kept); Ctrl+C\n"
        "                      cancels: last line cancelled, nothing stored (exit 130)\n"
        "  welcome-sheet [--dark] [--modal] FILE.json\n"
        "                      show the welcome sheet of FILE.json in a window until it is dismissed\n";
    if (toStandardError) {
        std::fputs(usage, stderr);
        std::fflush(stderr);
    } else {
        writeOut(QByteArray(usage));
    }
}

} // namespace Commands
