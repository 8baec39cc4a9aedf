#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// One caller's interest in a picture load: where and how to deliver it, and whether it still wants it.
class ImageTicket final
{
public:
    using Callback = std::function<void(std::optional<QImage>)>;
    // The picture, or why there is none (ImageDownloader's error codes).
    using OutcomeCallback = std::function<void(Result<QImage>)>;

    // With a context, the callback runs on the context's thread while the context exists; without
    // one, on whichever thread delivers. Make it on the context's thread.
    ImageTicket(quint64 id, QObject *context, OutcomeCallback callback);
    ~ImageTicket();
    ImageTicket(const ImageTicket &) = delete;
    ImageTicket &operator=(const ImageTicket &) = delete;

    quint64 id() const { return m_id; }
    // Marks the ticket finished; true when it had not been before.
    bool finish() { return !m_finished.exchange(true); }
    bool isFinished() const { return m_finished; }

    // Hands the result over, from any thread.
    static void deliver(const std::shared_ptr<ImageTicket> &ticket, Result<QImage> outcome);

private:
    quint64 m_id;
    QPointer<QObject> m_context;
    // Lives on the context's thread and dies with the ticket: the safe target to post to from
    // another thread, since the context itself may be deleted at any moment there.
    QObject *m_relay = nullptr;
    OutcomeCallback m_callback;
    std::atomic_bool m_finished{false}; // delivered or cancelled: the callback never runs (again)
};

// The handle of a picture load; cancels it when destroyed or reset. A load cancelled on the
// thread of its context never delivers.
class ImageLoad final
{
public:
    ImageLoad() = default;
    ImageLoad(std::weak_ptr<ImageTicket> ticket, std::function<void(quint64)> withdraw)
        : m_ticket(std::move(ticket))
        , m_withdraw(std::move(withdraw))
    {
    }
    ImageLoad(ImageLoad &&other) noexcept
        : m_ticket(std::exchange(other.m_ticket, {}))
        , m_withdraw(std::exchange(other.m_withdraw, {}))
    {
    }
    ImageLoad &operator=(ImageLoad &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_ticket = std::exchange(other.m_ticket, {});
            m_withdraw = std::exchange(other.m_withdraw, {});
        }
        return *this;
    }
    ImageLoad(const ImageLoad &) = delete;
    ImageLoad &operator=(const ImageLoad &) = delete;
    ~ImageLoad() { cancel(); }

    void cancel()
    {
        const auto ticket = std::exchange(m_ticket, {}).lock();
        const auto withdraw = std::exchange(m_withdraw, {});
        if (!ticket || !ticket->finish())
            return;
        if (withdraw)
            withdraw(ticket->id());
    }
    // Still waiting for its picture.
    bool isActive() const
    {
        const auto ticket = m_ticket.lock();
        return ticket && !ticket->isFinished();
    }

private:
    std::weak_ptr<ImageTicket> m_ticket;
    std::function<void(quint64)> m_withdraw;
};
