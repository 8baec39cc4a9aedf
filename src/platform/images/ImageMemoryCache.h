#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// Decoded pictures by URL, least recently used first out, bounded by their size in bytes.
// Safe to use from any thread.
class ImageMemoryCache final
{
public:
    explicit ImageMemoryCache(qint64 maxBytes);

    std::optional<QImage> find(const QString &key);
    void insert(const QString &key, const QImage &image);
    void clear();
    qint64 totalBytes() const;

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache;
};
