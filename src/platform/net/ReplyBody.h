#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

#include <QNetworkReply>

// Owns a reply until it has finished; deleted later, since its signals may still be on the way.
struct DeleteReplyLater
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using OwnedReply = std::unique_ptr<QNetworkReply, DeleteReplyLater>;

// A reply's body taken as it arrives, with a cap. The network thread may read only a small window
// ahead of us, so that an oversized answer stops near the cap: left to itself, it reads on at full
// speed while the abort waits its turn, hundreds of megabytes on a fast link.
class ReplyBody final
{
public:
    // Starts collecting. When the body passes the cap (received or announced), tooLarge() turns
    // true and overflow is called once; by default it aborts the reply (see abortLater).
    static std::shared_ptr<ReplyBody> collect(QNetworkReply *reply, qint64 cap, std::function<void()> overflow = {});

    // Queued, so that a coroutine waiting for the reply never resumes inside the signal that asked.
    static void abortLater(QNetworkReply *reply);

    bool tooLarge() const { return m_tooLarge; }
    // Everything received, including what the reply still holds; call once, when it has finished.
    QByteArray take(QNetworkReply *reply);

private:
    void overflowOnce();

    QByteArray m_bytes;
    bool m_tooLarge = false;
    std::function<void()> m_overflow;
};
