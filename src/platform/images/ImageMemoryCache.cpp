#include "platform/images/ImageMemoryCache.h"

ImageMemoryCache::ImageMemoryCache(qint64 maxBytes)
    : m_cache(qsizetype(maxBytes))
{
}

std::optional<QImage> ImageMemoryCache::find(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_cache.object(key))
        return *image;
    return std::nullopt;
}

void ImageMemoryCache::insert(const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // A picture larger than the whole cache is not kept (QCache drops it at once).
    m_cache.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
}

void ImageMemoryCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

qint64 ImageMemoryCache::totalBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.totalCost();
}
