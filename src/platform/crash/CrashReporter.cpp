/*
 * Writes a crash report when the process gets SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL, then
 * lets that signal end it. install stores the version text and an open folder descriptor in
 * globals, and registers onFatalSignal to run on an alternate stack. The handler builds the file
 * name and header in fixed Text buffers, computes UTC time by hand, and writes with openat, write
 * and backtrace_symbols_fd; dieOf then restores the default action. A later start logs each report
 * not yet logged and renames it with kReportedSuffix.
 */
#include "platform/crash/CrashReporter.h"

#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

struct FatalSignal
{
    int number;
    const char *name;
};

// These signals are both handled and named in reports; signalName answers "unknown" for any other.
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"},
};

// Everything the handler reads is prepared here by start(); the handler allocates nothing.
std::atomic<int> g_directory{-1};
std::atomic<bool> g_crashing{false};
// Filled by useVersion with at most 127 bytes plus the terminator; it reads "unknown" until then.
char g_version[128] = "unknown";
// A stack overflow leaves no room for the handler on the faulting stack.
alignas(16) char g_alternateStack[64 * 1024];

// A fixed buffer that texts and numbers are appended to without allocating.
class Text final
{
public:
    void add(const char *text)
    {
        // Stops one byte short of the buffer, so data() always has room for the terminator; longer
        // text is cut off.
        while (*text && m_size < sizeof(m_buffer) - 1)
            m_buffer[m_size++] = *text++;
    }
    void add(long long number, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = number < 0;
        // Negating in unsigned arithmetic also covers the most negative long long, which has no
        // positive counterpart.
        unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(number)
                                            : static_cast<unsigned long long>(number);
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value && count < int(sizeof(digits)));
        // Pads with zeros up to width: 7 with width 2 gives "07". A minus sign goes before the
        // padding.
        while (count < width && count < int(sizeof(digits)))
            digits[count++] = '0';
        if (negative)
            add("-");
        while (count > 0 && m_size < sizeof(m_buffer) - 1)
            m_buffer[m_size++] = digits[--count];
    }
    const char *data()
    {
        m_buffer[m_size] = '\0';
        return m_buffer;
    }
    size_t size() const { return m_size; }

private:
    char m_buffer[512];
    size_t m_size = 0;
};

struct UtcTime
{
    long long year;
    int month, day, hour, minute, second;
};

// Calendar arithmetic by hand: gmtime_r is not async-signal-safe.
UtcTime utcTime(long long seconds)
{
    // Division truncates toward zero, so a negative time is corrected here: -1 s gives days -1 and
    // rest 86399.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Shifts the count so that years start in March, which puts the leap day at a year's end;
    // 146097 is the number of days in 400 Gregorian years. Example: seconds 0 gives days 719468,
    // era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and monthIndex 10. That yields month 1,
    // day 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // monthIndex counts from March, so 10 and 11 are January and February of the next calendar
    // year, hence the +1 below.
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, int(rest / 3600), int(rest % 3600 / 60), int(rest % 60)};
}

const char *signalName(int number)
{
    for (const auto &fatal : kFatalSignals) {
        if (fatal.number == number)
            return fatal.name;
    }
    return "unknown";
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // Gives up on the first error or zero-byte write, leaving whatever was already written.
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeReport(int directory, int number)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const UtcTime time = utcTime(now.tv_sec);
    const pid_t pid = getpid();

    // The name is crash-YYYYMMDDTHHMMSSZ-<pid>.txt, zero-padded so that name order follows time
    // order.
    Text name;
    name.add("crash-");
    name.add(time.year, 4);
    name.add(time.month, 2);
    name.add(time.day, 2);
    name.add("T");
    name.add(time.hour, 2);
    name.add(time.minute, 2);
    name.add(time.second, 2);
    name.add("Z-");
    name.add(pid);
    name.add(".txt");
    // O_EXCL leaves an existing file of the same name untouched, and mode 0600 limits the report
    // to its owner. If no file is opened, nothing is written.
    const int fd = ::openat(directory, name.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    Text header;
    header.add("signal: ");
    header.add(number);
    header.add(" (");
    header.add(signalName(number));
    header.add(")\ntime: ");
    header.add(time.year, 4);
    header.add("-");
    header.add(time.month, 2);
    header.add("-");
    header.add(time.day, 2);
    header.add("T");
    header.add(time.hour, 2);
    header.add(":");
    header.add(time.minute, 2);
    header.add(":");
    header.add(time.second, 2);
    header.add("Z\nversion: ");
    header.add(g_version);
    header.add("\npid: ");
    header.add(pid);
    header.add("\nbacktrace:\n");
    // The header is written first so it precedes the frames that backtrace_symbols_fd writes
    // straight to the file.
    writeAll(fd, header.data(), header.size());

    void *frames[64];
    // Takes at most 64 frames; backtrace_symbols_fd writes their symbols without allocating,
    // unlike backtrace_symbols.
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

// Dies of the signal with its default action (a core dump where the system keeps them).
void dieOf(int number)
{
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // The default action replaces this handler, so raising the signal again cannot re-enter it.
    sigaction(number, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, number);
    // The signal stays blocked while its own handler runs, so it is unblocked here for raise to
    // take effect now.
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(number);
}

void onFatalSignal(int number, siginfo_t *, void *)
{
    // Only the first crashing thread writes a report. Any other waits 100 × 50 ms, five seconds in
    // all, and then dies.
    if (g_crashing.exchange(true)) {
        // Another thread is writing its report: give it time to finish, then go down too.
        for (int i = 0; i < 100; ++i) {
            const timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        dieOf(number);
        return;
    }
    const int directory = g_directory.load();
    // Without an open folder (open failed, or install never ran) the process dies with no report.
    if (directory >= 0)
        writeReport(directory, number);
    dieOf(number);
}

void installHandlers()
{
    static bool stackInstalled = false;
    // The alternate stack is set only once; a failed sigaltstack leaves the flag false, so the
    // next call tries again.
    if (!stackInstalled) {
        stack_t stack{};
        stack.ss_sp = g_alternateStack;
        stack.ss_size = sizeof(g_alternateStack);
        stackInstalled = sigaltstack(&stack, nullptr) == 0;
    }
    // backtrace() loads its unwinder on first use, which allocates: do that now, not in the handler.
    void *frame[1];
    backtrace(frame, 1);

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    // SA_ONSTACK runs the handler on that stack. With an empty sa_mask, only the signal being
    // handled is blocked while it runs.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const auto &fatal : kFatalSignals)
        sigaction(fatal.number, &action, nullptr);
}

void useDirectory(const QString &path)
{
    OwnerOnly::makeFolder(path);
    // The descriptor lets the handler create files with openat without building a path; if opening
    // fails it is -1, and no reports are written.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The exchange is atomic, so the handler sees either the old descriptor or the new one, and
    // the old one is closed only after the swap.
    const int previous = g_directory.exchange(fd);
    if (previous >= 0)
        ::close(previous);
}

void useVersion(const QString &version)
{
    const QByteArray bytes = (version.isEmpty() ? QStringLiteral("unknown") : version).toUtf8();
    // Longer versions are cut to 127 bytes so the terminator always fits.
    const size_t size = std::min(size_t(bytes.size()), sizeof(g_version) - 1);
    std::memcpy(g_version, bytes.constData(), size);
    g_version[size] = '\0';
}

} // namespace

CrashReporter::Options CrashReporter::defaultOptions()
{
    return {DeploymentSettings::dataDirectoryPath() + QStringLiteral("/crashes"),
            QCoreApplication::applicationVersion()};
}

QStringList CrashReporter::start()
{
    return start(defaultOptions());
}

QStringList CrashReporter::start(const Options &options)
{
    install(options);
    QStringList logged;
    for (const QString &report : unreportedReports(options.directory)) {
        // The renamed file ends in .reported and no longer matches crash-*.txt, so it is not
        // logged again.
        const QString renamed = report + QLatin1String(kReportedSuffix);
        // Logged once: the report stays for the user under its new name.
        const bool marked = QFile::rename(report, renamed);
        // A failed rename still logs the original path, which is then logged again on the next
        // launch.
        logged.append(QDir::toNativeSeparators(marked ? renamed : report));
        Log::line(QStringLiteral("Previous run crashed; report: ") + logged.constLast());
    }
    return logged;
}

void CrashReporter::install()
{
    install(defaultOptions());
}

void CrashReporter::install(const Options &options)
{
    useVersion(options.version);
    useDirectory(options.directory);
    installHandlers();
}

QStringList CrashReporter::unreportedReports(const QString &directory)
{
    const QDir folder(directory);
    QStringList reports;
    // Sorting by name gives time order thanks to the zero-padded UTC stamp, hence oldest first;
    // hidden and system files are included.
    const QStringList names =
        folder.entryList({QStringLiteral("crash-*.txt")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        reports.append(folder.absoluteFilePath(name));
    return reports;
}
