#pragma once

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

// Threads for work that nobody on screen waits for, such as encoding a picture to be stored. They run
// at a lower scheduling priority than the rest of the process and the display server: an encode spread
// over every core must not take the CPU that the GUI thread needs for its next frame.
namespace BackgroundPool {

// The pool, idealThreadCount() threads at most.
QThreadPool *instance();

// Lowers the calling thread's priority, once per thread, when it is one of the pool's; does nothing on
// any other thread. Work that may run on the pool calls this first. (QFuture::result() runs work that
// has not started yet on the thread that waits, which must keep its priority.)
void enter();

// Runs work on every item of sequence on the pool and returns when all are done. Safe on one of the
// pool's own threads: that thread gives up its place while it waits, so nested use cannot take every
// thread and wait for itself.
template <typename Sequence, typename Work>
void blockingMap(Sequence &sequence, Work work)
{
    QThreadPool *pool = instance();
    const bool onPool = pool->contains(QThread::currentThread());
    if (onPool)
        pool->releaseThread();
    QtConcurrent::blockingMap(pool, sequence, [&work](auto &item) {
        enter();
        work(item);
    });
    if (onPool)
        pool->reserveThread();
}

} // namespace BackgroundPool
