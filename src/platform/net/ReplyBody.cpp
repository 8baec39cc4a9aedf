#include "platform/net/ReplyBody.h"

#include <QNetworkReply>

namespace {

// How far the network thread may read ahead of us.
constexpr qint64 kReadWindow = 256 * 1024;

} // namespace

std::shared_ptr<ReplyBody> ReplyBody::collect(QNetworkReply *reply, qint64 cap, std::function<void()> overflow)
{
    auto body = std::make_shared<ReplyBody>();
    body->m_overflow = overflow ? std::move(overflow) : std::function<void()>([reply] { abortLater(reply); });
    // The window reaches the network thread only once the request has started, on a later turn of
    // the loop.
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadWindow); }, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap] {
        const QByteArray chunk = reply->readAll();
        if (body->m_tooLarge)
            return;
        if (body->m_bytes.size() + chunk.size() > cap) {
            body->overflowOnce();
            return;
        }
        body->m_bytes.append(chunk);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [body, cap](qint64 received, qint64 total) {
        if (received > cap || total > cap)
            body->overflowOnce();
    });
    return body;
}

void ReplyBody::abortLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void ReplyBody::overflowOnce()
{
    if (std::exchange(m_tooLarge, true))
        return;
    m_overflow();
}

QByteArray ReplyBody::take(QNetworkReply *reply)
{
    m_bytes.append(reply->readAll());
    return std::exchange(m_bytes, {});
}
