#pragma once

#include <QByteArray>
#include <QImage>

// PNG encoding fast enough for the upload path: rows with the Paeth filter, compressed with zlib's
// run-length strategy in strips on several threads and joined into one zlib stream. About as small
// as Qt's default PNG output for photographic pictures at a fraction of its time. CPU work: call it
// off the GUI thread.
namespace PngEncoder {

// Empty when the image is null.
QByteArray encode(const QImage &image);

} // namespace PngEncoder
