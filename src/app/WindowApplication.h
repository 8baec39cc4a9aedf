#pragma once

class QApplication;

// The application with its window: start-up, the window, the event loop, and an orderly exit that keeps
// what is still being stored and the queued analytics.
namespace WindowApplication {

int run(QApplication &application);

} // namespace WindowApplication
