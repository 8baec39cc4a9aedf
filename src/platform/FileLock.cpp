/*
 * Wraps a flock lock in a move-only owner of one descriptor: acquire opens the file and polls for
 * the lock until a deadline, and release or the destructor closes the descriptor, which ends the
 * lock.
 */
#include "platform/FileLock.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::~FileLock()
{
    release();
}

FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        // Any lock this object holds is dropped before it takes over the other's descriptor.
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock FileLock::acquire(const QString &path, std::chrono::milliseconds wait)
{
    FileLock lock;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        // Retried on EINTR; the 0600 mode applies only when the file is made, and O_CLOEXEC keeps
        // the descriptor, and with it the lock, out of programs this process starts.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return lock;
    // Holders keep it for milliseconds: poll, waiting a little longer each time.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Pauses double from 200 µs (200, 400, 800 …) and stay at 10 ms once they reach it.
    std::chrono::microseconds pause(200);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.m_fd = fd;
            return lock;
        }
        // Any other errno ends the wait at once; the deadline is checked only after a failed try,
        // so a zero wait still makes one attempt.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    ::close(fd);
    return lock;
}

void FileLock::release()
{
    // A moved-from or unheld lock holds -1 and has nothing to close.
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the open file drops its lock.
    ::close(std::exchange(m_fd, -1));
}
