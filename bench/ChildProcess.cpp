/*
 * Starts a program with posix_spawn from argument and environment arrays built here, then measures
 * it. wait blocks on a pidfd with a time-out, kills the process when the time-out passes, and
 * reaps it with wait4 to read its own CPU use. The memory figures are read from /proc while the
 * process still runs. m_pid holds the state: -1 means not started or already reaped, and each
 * member checks it before touching the process.
 */
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Monotonic nanoseconds, so changes to the wall clock never skew the timings; 2 s and 5 ns
    // give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double milliseconds(const timeval &time)
{
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

qint64 procField(pid_t pid, const char *file, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    for (const QString &name : names) {
        // Drops pixovera's own settings, Qt settings, variables starting with FIRE and the display
        // variables, so the child sees only what the caller inserts afterwards.
        if (name.startsWith(QLatin1String("PIXOVERA_")) || name.startsWith(QLatin1String("QT_"))
            || name.startsWith(QLatin1String("FIRE")) || name == QLatin1String("DISPLAY")
            || name == QLatin1String("WAYLAND_DISPLAY") || name == QLatin1String("XAUTHORITY"))
            environment.remove(name);
    }
    return environment;
}

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    // storage owns every byte array, and argv and envp only point into it, so it must outlive the
    // posix_spawn call.
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    const qsizetype argumentCount = qsizetype(storage.size());
    const QStringList variables = environment.toStringList();
    for (const QString &variable : variables)
        storage.push_back(variable.toLocal8Bit());
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (qsizetype i = 0; i < qsizetype(storage.size()); ++i)
        (i < argumentCount ? argv : envp).push_back(storage[size_t(i)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    // Its console lines would only blur the benchmark's table; PIXOVERA_BENCH_LOG=1 keeps them.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG")) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The start time is taken just before spawning, so wallMs covers everything from the spawn to
    // the exit.
    m_startedNs = nowNs();
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

ChildProcess::Outcome ChildProcess::wait(std::chrono::milliseconds timeout)
{
    Outcome outcome;
    if (m_pid <= 0)
        return outcome;
    // A descriptor that becomes readable when the process ends: waiting with a time-out and no polling.
    const int pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&ended, 1, int(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        ::close(pidfd);
        // poll returns 0 only when the time-out passed with the process alive; the kill lets wait4
        // return at once and the outcome then reports a signal exit.
        if (ready == 0)
            ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    // wait4 is retried on EINTR, and its rusage gives the child's own user and system time.
    while (::wait4(m_pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    outcome.wallMs = double(nowNs() - m_startedNs) / 1e6;
    outcome.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Once reaped, later calls return an empty Outcome and the destructor does nothing.
    m_pid = -1;
    return outcome;
}

ChildProcess::Outcome ChildProcess::terminate()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
    return wait();
}

qint64 ChildProcess::residentKilobytes() const
{
    return m_pid > 0 ? procField(m_pid, "status", "VmRSS:") : 0;
}

qint64 ChildProcess::proportionalKilobytes() const
{
    return m_pid > 0 ? procField(m_pid, "smaps_rollup", "Pss:") : 0;
}
