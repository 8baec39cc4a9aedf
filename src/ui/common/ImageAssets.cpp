#include "ui/common/ImageAssets.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ImageAssets {

namespace {

QString resourcePath(const QString &name)
{
    const QString base = QFileInfo(name).completeBaseName().isEmpty() ? name : QFileInfo(name).completeBaseName();
    const QString stem = name.contains(QLatin1Char('.')) ? base : name;
    for (const char *extension : {"png", "jpg", "jpeg"}) {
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
