#include "ui/common/ImageAssets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>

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

// A reader of one of our pictures with its decoder named by the file's extension: a reader allowed to
// guess loads and asks every image format plugin installed, even for a PNG, which Qt decodes itself.
class AssetReader final : public QImageReader
{
public:
    explicit AssetReader(const QString &path)
        : QImageReader(path, path.endsWith(QLatin1String(".png")) ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"))
    {
        setAutoDetectImageFormat(false);
    }
};

struct Variant
{
    int width;
    QString path;
};

// Smaller copies the asset generator stores of some pictures ("<stem>@<width>.jpg"), by stem, narrowest
// first; listed once.
const QHash<QString, QList<Variant>> &variants()
{
    static const QHash<QString, QList<Variant>> listed = [] {
        QHash<QString, QList<Variant>> found;
        const QStringList names = QDir(QStringLiteral(":/assets")).entryList(QDir::Files);
        for (const QString &name : names) {
            const qsizetype at = name.lastIndexOf(QLatin1Char('@'));
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            bool ok = false;
            const int width = at > 0 && dot > at ? QStringView(name).mid(at + 1, dot - at - 1).toInt(&ok) : 0;
            if (ok && width > 0)
                found[name.left(at)].append({width, QStringLiteral(":/assets/") + name});
        }
        for (QList<Variant> &list : found)
            std::sort(list.begin(), list.end(), [](const Variant &a, const Variant &b) { return a.width < b.width; });
        return found;
    }();
    return listed;
}

QString stemOf(const QString &path)
{
    const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return file.left(file.lastIndexOf(QLatin1Char('.')));
}

} // namespace

QImage image(const QString &name)
{
    const QString path = resourcePath(name);
    return path.isEmpty() ? QImage() : AssetReader(path).read();
}

QImage image(const QString &name, const QSize &pixels)
{
    QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    if (pixels.isValid()) {
        // The narrowest stored copy that still covers the size.
        const QList<Variant> smaller = variants().value(stemOf(path));
        for (const Variant &variant : smaller) {
            const QSize size = AssetReader(variant.path).size();
            if (size.width() >= pixels.width() && size.height() >= pixels.height()) {
                path = variant.path;
                break;
            }
        }
    }
    AssetReader reader(path);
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
    QPixmap loaded = QPixmap::fromImage(AssetReader(path).read());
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
