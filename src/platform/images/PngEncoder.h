#pragma once

#include <QByteArray>
#include <QImage>

// PNG encoding fast enough for the upload path: rows with the Paeth filter, compressed in strips on
// several threads and joined into one zlib stream; run-length coding for photographic strips, LZ77
// matching for flat ones. Within a few percent of Qt's default PNG output at a fraction of its time.
// CPU work: call it off the GUI thread.
namespace PngEncoder {

// Empty when the image is null or has more pixels than PixelLimit allows. Its strips run on
// BackgroundPool; called on one of that pool's threads, the whole encode runs at the pool's priority.
QByteArray encode(const QImage &image);

// Whether the bytes start with the PNG file signature.
bool hasSignature(QByteArrayView bytes);

} // namespace PngEncoder
