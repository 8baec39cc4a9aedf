/*
 * Serves row icons to Qt Quick by parsing the request id into a row key and a tint, looking the
 * row's picture up under the mutex, and rendering it at a clamped size. The mutex guards only the
 * map, so setImages can replace it while loader threads render copies outside the lock.
 */
#include "ui/onboarding/welcome/WelcomeSheetImageProvider.h"

namespace {

constexpr int kDefaultPixels = 74;
constexpr int kLargestPixels = 512;

} // namespace

WelcomeSheetImageProvider::WelcomeSheetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

void WelcomeSheetImageProvider::setImages(QHash<QString, WelcomeSheetImage> images)
{
    QMutexLocker lock(&m_mutex);
    m_images = std::move(images);
}

QImage WelcomeSheetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // With no slash, left(-1) returns the whole id as the row key and the tint falls back to
    // black.
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QString rowId = id.left(slash);
    const QColor tint = slash < 0 ? QColor(Qt::black) : QColor::fromString(QStringLiteral("#") + id.mid(slash + 1));

    WelcomeSheetImage image;
    {
        QMutexLocker lock(&m_mutex);
        // An unknown row yields a default picture of kind none, which renders null and becomes the
        // clear square below.
        image = m_images.value(rowId);
    }
    QSize pixels = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(kDefaultPixels, kDefaultPixels);
    // Each side is clamped on its own: a request of 1000×300 renders at 512×300, and an empty or
    // invalid one at 74×74.
    pixels = pixels.boundedTo(QSize(kLargestPixels, kLargestPixels));
    // A tint that fails to parse draws black rather than invalid colour.
    QImage rendered = image.rendered(tint.isValid() ? tint : QColor(Qt::black), pixels);
    if (rendered.isNull()) {
        // Nothing to draw: a clear square keeps the row's layout.
        rendered = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
    }
    if (size)
        *size = rendered.size();
    return rendered;
}
