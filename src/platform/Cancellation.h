#pragma once

#include <QObject>

#include <memory>

// A piece of work's way to be called off. Its owner cancels; the work checks isCancelled() after each
// step, and a transfer under way listens for cancelled() and aborts. Used on one thread.
class Cancellation final : public QObject
{
    Q_OBJECT

public:
    static std::shared_ptr<Cancellation> create() { return std::make_shared<Cancellation>(); }

    bool isCancelled() const { return m_cancelled; }
    // Once: a second call does nothing.
    void cancel();

    // True for a token that has been cancelled; a missing token never is.
    static bool isCancelled(const std::shared_ptr<Cancellation> &token) { return token && token->isCancelled(); }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
