#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "platform/images/PixelLimit.h"

#include <optional>

// Decodes a picture from bytes with bounds on what the bytes may make us allocate. CPU work: call
// it off the GUI thread.
namespace ImageDecoder {

struct Limits
{
    int allocationLimitMegabytes = 128; // Qt refuses pictures that would need more
    int maxSide = 8192; // pixels, checked against the header before decoding and the picture after
    qint64 maxPixels = PixelLimit::kMaxPixels; // width × height, checked the same way
};

std::optional<QImage> decode(const QByteArray &bytes, Limits limits = {});

} // namespace ImageDecoder
