#pragma once

class QThreadPool;

// Threads for work that nobody on screen waits for, such as encoding a picture to be stored. They run
// at a lower scheduling priority than the rest of the process and the display server: an encode spread
// over every core must not take the CPU that the GUI thread needs for its next frame.
namespace BackgroundPool {

// The pool, idealThreadCount() threads at most.
QThreadPool *instance();

// Lowers the calling thread's priority, once per thread, when it is one of the pool's; does nothing on
// any other thread. Work that may run on the pool calls this first (QtConcurrent's blocking calls also
// run part of the work on the thread that waits, which must keep its priority).
void enter();

} // namespace BackgroundPool
