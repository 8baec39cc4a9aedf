#pragma once

#include <QImage>

// The watermark of saved pictures: the asset "pixoverawatermark" drawn into the 139 × 45-point
// rectangle whose top-left corner is 143 points from the right and 49 from the bottom of the picture,
// at the asset's own opacity.
namespace Watermark {

// The rectangle for a picture of the given size in points.
QRectF rectFor(const QSizeF &pictureSize);

// A copy of the picture with the watermark; the picture itself when the asset is missing.
QImage apply(const QImage &picture);

} // namespace Watermark
