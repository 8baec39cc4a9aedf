#include "platform/images/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace ImageDecoder {

std::optional<QImage> decode(const QByteArray &bytes, Limits limits)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QByteArray data = bytes; // shared, not copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(limits.allocationLimitMegabytes);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limits.maxSide || size.height() > limits.maxSide || !PixelLimit::allows(size, limits.maxPixels)))
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    // The header may not tell the truth: a GIF's first frame can be small on a huge canvas.
    if (image.width() > limits.maxSide || image.height() > limits.maxSide || !PixelLimit::allows(image.size(), limits.maxPixels))
        return std::nullopt;
    return image;
}

} // namespace ImageDecoder
