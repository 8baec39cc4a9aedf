#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Type on the pictures, in the faces installed with the application's font packages.
namespace Lettering {

QFont font(const QString &family, double pixels, QFont::Weight weight = QFont::Normal, bool italic = false,
           double spacing = 0);
// Text centred on a point (its visual box), filled and optionally outlined.
void centred(QPainter &painter, QPointF centre, const QString &text, const QFont &font, QColor fill,
             QColor outline = Qt::transparent, double outlineWidth = 0);
// The width of a text in a font, in pixels.
double width(const QString &text, const QFont &font);

} // namespace Lettering
