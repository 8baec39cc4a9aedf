#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

// A real X server (Xvfb) of the benchmark's own, on a display number the server picks itself, so that
// window benchmarks run beside any other display. Stopped when the object goes.
class XvfbServer final
{
public:
    explicit XvfbServer(QSize screen = QSize(1400, 1300));
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N"; empty when the server did not start.
    const QString &display() const { return m_display; }
    // Why it did not start.
    const QString &error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};
