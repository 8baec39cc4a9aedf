#pragma once

#include <QSize>
#include <QtGlobal>

// The largest picture the application decodes, converts or encodes: 4096 × 4096 pixels (16.7
// million; 64 MiB at four bytes a pixel). The services draw about one to four megapixels; a larger
// picture would cost several copies of its size on its way to the file store (a 5600 × 5600 one
// took 383 MiB).
namespace PixelLimit {

inline constexpr qint64 kMaxPixels = 4096LL * 4096;

inline bool allows(QSize size, qint64 maxPixels = kMaxPixels)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxPixels;
}

} // namespace PixelLimit
