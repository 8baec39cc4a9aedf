/*
 * Builds fonts and draws text as painter paths, so text is centred on its inked shape rather than
 * on font metrics; width measures the advance instead.
 */
#include "Lettering.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace Lettering {

QFont font(const QString &family, double pixels, QFont::Weight weight, bool italic, double spacing)
{
    QFont f(family);
    // The size is truncated to whole pixels, so 30.7 becomes 30.
    f.setPixelSize(int(pixels));
    f.setWeight(weight);
    f.setItalic(italic);
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

void centred(QPainter &painter, QPointF centre, const QString &text, const QFont &font, QColor fill, QColor outline,
             double outlineWidth)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    // Moving the path by the gap between the target point and its bounding-box centre centres the
    // visible glyphs, not the baseline.
    path.translate(centre - box.center());
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    // The outline is stroked first and the fill drawn over it, so only the outer half of the
    // stroke width shows around the letters.
    if (outlineWidth > 0) {
        painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

double width(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace Lettering
