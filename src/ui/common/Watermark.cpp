/*
 * Stamps the watermark asset into a copy of a picture at a fixed rectangle measured from the
 * picture's bottom-right corner.
 */
#include "ui/common/Watermark.h"

#include "ui/common/ImageAssets.h"

#include <QPainter>

namespace Watermark {

QRectF rectFor(const QSizeF &pictureSize)
{
    // For a 1024 × 768 picture this gives the rectangle at (881, 719), 139 wide and 45 high.
    return QRectF(pictureSize.width() - 143, pictureSize.height() - 49, 139, 45);
}

QImage apply(const QImage &picture)
{
    const QImage mark = ImageAssets::image(QStringLiteral("pixoverawatermark"));
    if (picture.isNull() || mark.isNull())
        return picture;
    // Drawn in the picture's own points, at its own scale, whatever its size.
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rectFor(picture.deviceIndependentSize()), mark);
    painter.end();
    return copy;
}

} // namespace Watermark
