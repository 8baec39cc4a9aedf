/*
 * Helpers for feed pictures. PictureServer serves named byte blobs from a local fake HTTP server,
 * each after its own delay, and builds PNG bytes, including tiny ones whose header claims huge
 * dimensions. feedItem builds a FeedGeneration as another installation would have stored it. A
 * test calls serve for each picture and allowIn for the downloader before loading, then uses
 * requestsFor to see how many fetches reached a name. serve writes the picture table and the route
 * handler reads it, both under one mutex.
 */
#pragma once

#include "fakes/FakeHttpServer.h"
#include "feed/FeedGeneration.h"
#include "platform/images/ImageDownloader.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QtEndian>

#include <chrono>

// Pictures served on loopback by name, each answered as late as the test says.
class PictureServer final
{
public:
    PictureServer()
    {
        // Names not served yet get a 404 with an empty JSON object; known names get their bytes as
        // image/png after their delay.
        m_server.on("GET", QStringLiteral("/pictures/(.+)"), [this](const RecordedRequest &request) {
            QMutexLocker lock(&m_mutex);
            const QString name = request.path.mid(QStringLiteral("/pictures/").size());
            const auto found = m_pictures.constFind(name);
            if (found == m_pictures.constEnd())
                return FakeResponse::json(QJsonObject{}, 404);
            return FakeResponse::raw(found->bytes, 200, "image/png").after(found->delay);
        });
    }

    // Serves the bytes under the name; the returned address is one the downloader is then allowed.
    QUrl serve(const QString &name, const QByteArray &bytes, std::chrono::milliseconds delay = {})
    {
        // Serving a name again replaces its bytes and delay. The address is the server's base with
        // the path /pictures/name.
        QMutexLocker lock(&m_mutex);
        m_pictures.insert(name, Picture{bytes, delay});
        QUrl url = m_server.baseUrl();
        url.setPath(QStringLiteral("/pictures/") + name);
        return url;
    }
    QUrl serve(const QString &name, const QImage &picture, std::chrono::milliseconds delay = {})
    {
        return serve(name, png(picture), delay);
    }

    void allowIn(ImageDownloader &downloader) const { downloader.policy().allowOrigin(m_server.baseUrl()); }
    int requestsFor(const QString &name) const
    {
        // The name is regex-escaped because request paths are matched as a pattern, so a dot in a
        // name matches only a dot.
        return int(m_server.requestsTo(QStringLiteral("/pictures/") + QRegularExpression::escape(name)).size());
    }
    int requests() const { return int(m_server.requests().size()); }

    static QByteArray png(const QImage &picture)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    static QImage filled(QColor colour, QSize size = QSize(64, 64))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }

    // A PNG whose header claims a picture of this size: a few bytes that would need gigabytes.
    static QByteArray claimedPng(quint32 width, quint32 height)
    {
        // Builds the 13-byte IHDR body: width and height as big-endian 32-bit values, then bit
        // depth and colour type, with the last three bytes left at zero. For example,
        // claimedPng(100000, 100000) stays under a hundred bytes.
        QByteArray header(13, '\0');
        qToBigEndian(width, header.data());
        qToBigEndian(height, header.data() + 4);
        header[8] = 8; // bit depth
        header[9] = 2; // truecolour
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))
               + chunk("IEND", {});
    }

private:
    struct Picture
    {
        QByteArray bytes;
        std::chrono::milliseconds delay;
    };

    static QByteArray chunk(const char *type, const QByteArray &data)
    {
        // A chunk is a length, then the type and data, then a CRC over the type and data. The
        // length counts only the data, so the empty IEND chunk has length 0 and takes 12 bytes in
        // all.
        QByteArray length(4, '\0');
        qToBigEndian(quint32(data.size()), length.data());
        const QByteArray body = QByteArray(type) + data;
        QByteArray crc(4, '\0');
        qToBigEndian(crc32(body), crc.data());
        return length + body + crc;
    }

    static quint32 crc32(const QByteArray &bytes)
    {
        // Bitwise CRC-32 as PNG chunks use it. The register starts with all bits set, each byte is
        // folded in one bit at a time, and the result is inverted at the end. 0u - (crc & 1u) is
        // all ones when the low bit is set and zero otherwise, so it selects the constant without
        // a branch.
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    FakeHttpServer m_server;
    mutable QMutex m_mutex;
    QHash<QString, Picture> m_pictures;
};

// A feed item as another installation wrote it.
inline FeedGeneration feedItem(const QString &prompt, const QUrl &picture, const QString &pattern = QStringLiteral("Watercolor"),
                               std::optional<QString> region = QStringLiteral("US"),
                               QDateTime createdAt = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 30))
{
    // By default the item was created 7230 seconds (two hours and thirty seconds) before now, in
    // region US, with pattern Watercolor and not flagged nsfw. The user id is always the same
    // fixed value.
    FeedGeneration item;
    item.imageUrl = picture.toString();
    item.prompt = prompt;
    item.pattern = pattern;
    item.createdAt = createdAt;
    item.userId = QStringLiteral("AAAAAAAA-0000-4000-8000-00000000000B");
    item.region = std::move(region);
    item.nsfw = false;
    return item;
}
