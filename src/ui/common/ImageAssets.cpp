#include "ui/common/ImageAssets.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <optional>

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

// Smaller copies the asset generator stores of some pictures ("sizes/<stem>/<width>.jpg"), narrowest
// first.
QList<Variant> variantsOf(const QString &path)
{
    const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString folder = QStringLiteral(":/assets/sizes/") + file.left(file.lastIndexOf(QLatin1Char('.')));
    QList<Variant> found;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        const int width = QStringView(name).left(name.lastIndexOf(QLatin1Char('.'))).toInt(&ok);
        if (ok && width > 0)
            found.append({width, folder + QLatin1Char('/') + name});
    }
    std::sort(found.begin(), found.end(), [](const Variant &a, const Variant &b) { return a.width < b.width; });
    return found;
}

// The pictures being (or already) decoded ahead of need, by name and size; each is taken once. A few
// asked for at a size no one asks for again are dropped, oldest first.
class Prefetched final
{
public:
    void add(const QString &key, QFuture<QImage> future)
    {
        QMutexLocker lock(&m_mutex);
        if (m_futures.contains(key))
            return;
        if (m_order.size() >= kLimit)
            m_futures.remove(m_order.takeFirst());
        m_order.append(key);
        m_futures.insert(key, std::move(future));
    }

    std::optional<QFuture<QImage>> take(const QString &key)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_futures.find(key);
        if (found == m_futures.end())
            return std::nullopt;
        QFuture<QImage> future = found.value();
        m_futures.erase(found);
        m_order.removeOne(key);
        return future;
    }

private:
    static constexpr qsizetype kLimit = 64;
    QMutex m_mutex;
    QHash<QString, QFuture<QImage>> m_futures;
    QStringList m_order;
};

Prefetched &prefetched()
{
    static Prefetched instance;
    return instance;
}

QString sizedKey(const QString &name, const QSize &pixels)
{
    return QStringLiteral("%1@%2x%3").arg(name).arg(pixels.width()).arg(pixels.height());
}

QImage decode(const QString &name, const QSize &pixels)
{
    QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    if (pixels.isValid()) {
        // The narrowest stored copy that still covers the size.
        const QList<Variant> smaller = variantsOf(path);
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

} // namespace

QImage image(const QString &name)
{
    const QString path = resourcePath(name);
    return path.isEmpty() ? QImage() : AssetReader(path).read();
}

QImage image(const QString &name, const QSize &pixels)
{
    if (std::optional<QFuture<QImage>> ahead = prefetched().take(sizedKey(name, pixels)))
        return ahead->result();
    return decode(name, pixels);
}

void prefetch(const QString &name, const QSize &pixels)
{
    QPixmap cached;
    if (!exists(name) || QPixmapCache::find(QStringLiteral("asset:") + sizedKey(name, pixels), &cached))
        return;
    prefetched().add(sizedKey(name, pixels), QtConcurrent::run([name, pixels] { return decode(name, pixels); }));
}

QPixmap pixmap(const QString &name, const QSize &pixels)
{
    const QString key = QStringLiteral("asset:") + sizedKey(name, pixels);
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
    // Drawn on every paint of their controls (a tab bar repaints under every moving screen above it):
    // parsed and rendered once per name, tint, size and density.
    const QString key = QStringLiteral("symbol:%1:%2:%3x%4@%5")
                            .arg(name)
                            .arg(tint.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(points.width())
                            .arg(points.height())
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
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
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace ImageAssets
