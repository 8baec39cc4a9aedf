#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>

#include <sys/types.h>

// A process started directly (posix_spawn) and reaped with wait4, so that its wall time from start to
// exit and the CPU time it used are its own, without an event loop between. Killed when the object
// goes while it still runs.
class ChildProcess final
{
public:
    struct Outcome
    {
        bool exited = false; // normally, not by a signal
        int exitCode = -1;
        double wallMs = 0;
        double cpuMs = 0; // user + system
    };

    ChildProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool isStarted() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Waits for the exit; a process still running after the time-out is killed and reported as such.
    Outcome wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Asks it to end (SIGTERM) and waits.
    Outcome terminate();

    // What /proc says of its memory now, in KiB: resident set, and proportional set (shared pages
    // divided among their users); 0 when unknown.
    qint64 residentKilobytes() const;
    qint64 proportionalKilobytes() const;

private:
    pid_t m_pid = -1;
    qint64 m_startedNs = 0;
};

// The environment of this process with nothing of ours or Qt's carried over (settings, display,
// platform), for a child whose environment the benchmark sets itself.
QProcessEnvironment cleanEnvironment();
