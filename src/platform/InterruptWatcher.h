#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns Ctrl+C (SIGINT) into a signal on the event loop for as long as it lives, instead of ending
// the process. The handler only writes a byte to a socket pair, the one thing that is safe there; the
// event loop reads it. One at a time per process; the handler before it comes back when it goes.
class InterruptWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatcher(QObject *parent = nullptr);
    ~InterruptWatcher() override;

    // False when the handler could not be installed (another watcher lives, or no socket pair).
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void interrupted();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous{};
};
