#include "ui/common/ImageAssets.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ImageAssets {

namespace {

constexpr const char *kExtensions[] = {"png", "jpg", "jpeg"};

// The stored picture of an asset name: the name's extension, if it has one of ours, does not matter,
// as in an asset catalogue ("chatgpt.png" finds chatgpt.jpg).
QString resourcePath(const QString &name)
{
    QString stem = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QStringView suffix = QStringView(name).mid(dot + 1);
        for (const char *extension : kExtensions)
            if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                stem = name.left(dot);
    }
    if (stem.isEmpty() || stem.contains(QLatin1Char('/')))
        return {};
    for (const char *extension : kExtensions) {
        const QString path = QStringLiteral(":/assets/") + stem + QLatin1Char('.') + QLatin1String(extension);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

QImage image(const QString &name)
{
    const QString path = resourcePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

QImage image(const QString &name, const QSize &pixels)
{
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    const QSize full = reader.size();
    if (pixels.isValid() && full.isValid() && full.width() > pixels.width() && full.height() > pixels.height()) {
        // Decoders that can (JPEG) skip the detail that would be thrown away by scaling down.
        reader.setScaledSize(full.scaled(pixels, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

QPixmap pixmap(const QString &name, const QSize &pixels)
{
    const QString key = QStringLiteral("asset:%1@%2x%3").arg(name).arg(pixels.width()).arg(pixels.height());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap loaded = QPixmap::fromImage(image(name, pixels));
    if (!loaded.isNull())
        QPixmapCache::insert(key, loaded);
    return loaded;
}

QPixmap pixmap(const QString &name)
{
    const QString key = QStringLiteral("asset:") + name;
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    QPixmap loaded(path);
    QPixmapCache::insert(key, loaded);
    return loaded;
}

bool exists(const QString &name)
{
    return !resourcePath(name).isEmpty();
}

QPixmap symbol(const QString &name, const QColor &tint, const QSize &points, qreal devicePixelRatio)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || points.isEmpty() || devicePixelRatio <= 0)
        return {};
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    if (!QFileInfo::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(points * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(points)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(points)), tint);
    return pixmap;
}

} // namespace ImageAssets
