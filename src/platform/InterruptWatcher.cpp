#include "platform/InterruptWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read on the event loop; -1 while no watcher lives.
int g_sockets[2] = {-1, -1};

extern "C" void onInterrupt(int)
{
    // errno is saved and restored because write may change it underneath the interrupted code.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
    errno = saved;
}

} // namespace

InterruptWatcher::InterruptWatcher(QObject *parent)
    : QObject(parent)
{
    // A pair that is already open means another watcher holds it; m_notifier then stays null and
    // isActive() reports false.
    if (g_sockets[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0) {
        return;
    }
    // A full buffer must never block the handler; further bytes would say nothing new.
    ::fcntl(g_sockets[0], F_SETFL, ::fcntl(g_sockets[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_sockets[1], F_SETFL, ::fcntl(g_sockets[1], F_GETFL) | O_NONBLOCK);

    struct sigaction action{};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls cut off by Ctrl+C resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, &m_previous) != 0) {
        ::close(g_sockets[0]);
        ::close(g_sockets[1]);
        // Reset to -1 so a later watcher can try to install the handler again.
        g_sockets[0] = g_sockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::drain);
}

InterruptWatcher::~InterruptWatcher()
{
    if (!m_notifier)
        return;
    ::sigaction(SIGINT, &m_previous, nullptr);
    delete m_notifier;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    // The earlier handler was restored first, so no further signal writes into the closed sockets.
    g_sockets[0] = g_sockets[1] = -1;
}

void InterruptWatcher::drain()
{
    char bytes[16];
    bool any = false;
    // Reading until the non-blocking socket is empty turns several presses that arrive together
    // into one interrupted() signal.
    while (::read(g_sockets[1], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        Q_EMIT interrupted();
}
