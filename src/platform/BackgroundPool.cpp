#include "platform/BackgroundPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace BackgroundPool {

namespace {

// Weighs about a tenth of a normal thread with the kernel's scheduler, and a thread of normal priority
// that wakes up takes the CPU from it at once. QThread::LowPriority would do nothing here: under Linux's
// default policy every thread has the same static priority and only the nice value differs.
constexpr int kNice = 10;

} // namespace

QThreadPool *instance()
{
    static QThreadPool pool;
    // Work still queued when the application object goes must end before the libraries' own globals
    // (the SQL connection registry, for one) are torn down after main returns.
    static const bool waitsAtExit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { BackgroundPool::instance()->waitForDone(); });
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    return &pool;
}

void enter()
{
    thread_local bool lowered = false;
    if (lowered || !instance()->contains(QThread::currentThread()))
        return;
    lowered = true;
#if defined(Q_OS_LINUX)
    // On Linux a nice value belongs to the thread, not to the whole process.
    const auto thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < kNice)
        ::setpriority(PRIO_PROCESS, thread, kNice);
#endif
}

} // namespace BackgroundPool
