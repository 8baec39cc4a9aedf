/*
 * Maps each picture shape to its lower-case name and its width-over-height ratio, and parses a
 * name back to a shape; in both switches the square case falls through to the return after the
 * switch.
 */
#include "engine/PictureShape.h"

namespace PictureShapes {

QString name(PictureShape shape)
{
    switch (shape) {
    case PictureShape::portrait:
        return QStringLiteral("portrait");
    case PictureShape::landscape:
        return QStringLiteral("landscape");
    case PictureShape::square:
        break;
    }
    return QStringLiteral("square");
}

// The comparison ignores case, so "Portrait" gives portrait; any other text, the empty string
// included, gives no shape.
std::optional<PictureShape> fromName(const QString &name)
{
    for (const PictureShape shape : {PictureShape::square, PictureShape::portrait, PictureShape::landscape}) {
        if (name.compare(PictureShapes::name(shape), Qt::CaseInsensitive) == 0)
            return shape;
    }
    return std::nullopt;
}

double aspectRatio(PictureShape shape)
{
    switch (shape) {
    case PictureShape::portrait:
        return 2.0 / 3.0;
    case PictureShape::landscape:
        return 3.0 / 2.0;
    case PictureShape::square:
        break;
    }
    return 1.0;
}

} // namespace PictureShapes
