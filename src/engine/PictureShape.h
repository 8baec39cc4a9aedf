#pragma once

#include <QString>

#include <optional>

// The picture's proportions. Square is what every route asked for before shapes existed, and each
// route still sends exactly that request for it.
enum class PictureShape { square, portrait, landscape };

namespace PictureShapes {

// "square", "portrait", "landscape": the name in records, PNG text fields, feed documents and on the
// command line.
QString name(PictureShape shape);
std::optional<PictureShape> fromName(const QString &name);

// Width over height: 1, 2/3, 3/2.
double aspectRatio(PictureShape shape);

} // namespace PictureShapes
