/*
 * Starts a private Xvfb and learns its display from the server itself through -displayfd. The
 * write end of a pipe goes to the child, and the constructor reads until a newline, end of file,
 * or a poll with no data within kStartTimeoutMs. Any failure sets m_error and leaves m_display
 * empty. Whenever the server was spawned, the destructor sends SIGTERM and reaps it.
 */
#include "XvfbServer.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kStartTimeoutMs = 15000;

} // namespace

XvfbServer::XvfbServer(QSize screen)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Only the write end goes to the server, which prints its display number there once it listens.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const QByteArray fd = QByteArray::number(fds[1]);
    // A 390 × 844 size gives "390x844x24", a 24-bit screen.
    const QByteArray geometry = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
    // Without -noreset the server starts over each time its last client leaves, as xvfb-run's does, and a
    // launch that follows waits for that; PIXOVERA_BENCH_XVFB_RESET=1 measures on such a server.
    const bool resetting = qEnvironmentVariableIntValue("PIXOVERA_BENCH_XVFB_RESET") != 0;
    const char *const arguments[] = {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", geometry.constData(),
                                     "-nolisten", "tcp", resetting ? nullptr : "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp looks Xvfb up on PATH and passes this process's environment.
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char *const *>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(fds[0]);
        m_error = QStringLiteral("cannot start Xvfb: %1").arg(QString::fromLocal8Bit(std::strerror(spawned)));
        return;
    }

    QByteArray answer;
    pollfd readable{fds[0], POLLIN, 0};
    // Each poll waits up to kStartTimeoutMs for more data; reading stops at a newline, at end of
    // file, or on a read error.
    while (!answer.contains('\n') && ::poll(&readable, 1, kStartTimeoutMs) > 0) {
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    ::close(fds[0]);
    bool ok = false;
    // The answer is the bare display number; "99\n" gives ":99".
    const int number = answer.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb did not report a display");
        return;
    }
    m_display = QStringLiteral(":%1").arg(number);
}

XvfbServer::~XvfbServer()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}
