/*
 * Provides the building blocks that object styles paint with: emblems scaled out of their 100 ×
 * 100 design box, left-lit gradients and shaded limbs, 1024 × 1024 backdrops, and soft shadows.
 * Each function either returns a new image or gradient or draws into the caller's painter,
 * restoring any transform it changes.
 */
#include "Shapes.h"

#include "Filters.h"
#include "SceneKit.h"

#include <QPainter>

namespace Shapes {

QPainterPath fitted(const QPainterPath &emblem, const QRectF &box)
{
    // Qt applies the later scale to points first and the translation second: in box (660, 560,
    // 130, 130) the design point (50, 50) becomes (65, 65), then (725, 625).
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / 100.0, box.height() / 100.0);
    return t.map(emblem);
}

QLinearGradient rounded(const QRectF &box, QColor colour)
{
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, SceneKit::lighter(colour, 0.25));
    g.setColorAt(0.45, colour);
    g.setColorAt(1, SceneKit::darker(colour, 0.35));
    return g;
}

void limb(QPainter &p, QPointF from, QPointF to, double width, QColor colour)
{
    const QLineF line(from, to);
    p.save();
    p.translate(from);
    // QLineF::angle runs counterclockwise while QPainter::rotate turns clockwise, so negating it
    // lays the x axis along the limb; the box starts half a width before `from` and ends half a
    // width past `to`, giving round ends.
    p.rotate(-line.angle());
    const QRectF box(-width / 2, -width / 2, line.length() + width, width);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, SceneKit::lighter(colour, 0.2));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, SceneKit::darker(colour, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, width / 2, width / 2);
    p.restore();
}

QImage studio(QColor top, QColor bottom)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    QPainter p(&image);
    QRadialGradient light(QPointF(512, 380), 900);
    light.setColorAt(0, top);
    light.setColorAt(1, bottom);
    p.fillRect(image.rect(), light);
    return image;
}

void groundShadow(QPainter &p, QPointF centre, double width, double height)
{
    QRadialGradient shadow(centre, width);
    shadow.setColorAt(0, QColor(0, 0, 0, 90));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    // Pen and brush are set before save(), so they stay on the caller's painter afterwards.
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.save();
    p.translate(centre);
    p.scale(1, height / width);
    p.drawEllipse(QPointF(0, 0), width, width);
    p.restore();
}

// A plastic hero in a standing pose, about 560 px tall, feet at the given point.

QImage canvas(QColor fill)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void dropShadow(QPainter &p, const QPainterPath &shape, QPointF offset, int blur, int alpha)
{
    // The layer is always 1024 × 1024 and drawn at the origin, so any part of the shape outside
    // that canvas is lost.
    QImage layer(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter s(&layer);
    s.setRenderHint(QPainter::Antialiasing);
    s.setPen(Qt::NoPen);
    s.setBrush(QColor(0, 0, 0, alpha));
    s.drawPath(shape.translated(offset));
    s.end();
    p.drawImage(0, 0, Filters::blurred(layer, blur));
}

} // namespace Shapes
