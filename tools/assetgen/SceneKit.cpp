/*
 * Drawing helpers the scenes call directly, each drawing with the painter it is given. Those that
 * take a seed build their own Rng, so the same seed gives the same shapes without touching the
 * caller's random sequence.
 */
#include "SceneKit.h"

#include "Rng.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace SceneKit {

void verticalGradient(QPainter &painter, const QRectF &rect, const QGradientStops &stops)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setStops(stops);
    painter.fillRect(rect, gradient);
}

void glow(QPainter &painter, QPointF centre, double radius, QColor colour)
{
    QRadialGradient gradient(centre, radius);
    QColor edge = colour;
    edge.setAlpha(0);
    QColor middle = colour;
    // Alpha falls to 35% at a third of the radius and to zero at the edge; a starting alpha of 150
    // gives about 53 in the middle ring.
    middle.setAlphaF(colour.alphaF() * 0.35);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(0.35, middle);
    gradient.setColorAt(1, edge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

void cloud(QPainter &painter, QPointF centre, double width, std::uint64_t seed, QColor top, QColor bottom)
{
    Rng rng(seed);
    QPainterPath body;
    // Seven to ten puffs are spaced evenly across the width, larger and higher near the centre.
    // bulge is 1 in the middle and 0.3 at the ends, so a central puff has a radius of about 0.19 ×
    // width.
    const int puffs = 7 + rng.below(4);
    for (int i = 0; i < puffs; ++i) {
        const double t = (i + 0.5) / puffs;
        const double x = centre.x() - width / 2 + t * width;
        const double bulge = 1.0 - std::abs(t - 0.5) * 1.4;
        const double r = width * (0.09 + 0.1 * bulge) * rng.range(0.8, 1.2);
        body.addEllipse(QPointF(x, centre.y() - r * 0.5 * bulge), r, r);
    }
    body.addRoundedRect(QRectF(centre.x() - width * 0.45, centre.y() - width * 0.05, width * 0.9, width * 0.1),
                        width * 0.05, width * 0.05);
    // Winding fill and simplified merge the puffs and the base into one outline, whose bounding
    // box then sets the gradient.
    body.setFillRule(Qt::WindingFill);
    body = body.simplified();
    const QRectF box = body.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    // The top colour holds down to 55% of the height, then blends into the bottom colour.
    gradient.setColorAt(0.55, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(body);
}

void pastelSky(QPainter &painter, double horizon, std::uint64_t seed)
{
    // The sky runs 4 pixels past the horizon so no seam is left at that line.
    verticalGradient(painter, QRectF(0, 0, 1024, horizon + 4),
                     {{0, QColor(0x4f9fe0)}, {0.55, QColor(0x8fcaf2)}, {1, QColor(0xe8f3f4)}});
    Rng rng(seed);
    const QColor top(0xffffff), bottom(0xc9cfe8);
    cloud(painter, QPointF(rng.range(150, 300), horizon * 0.32), rng.range(330, 420), rng.next(), top, bottom);
    cloud(painter, QPointF(rng.range(700, 860), horizon * 0.22), rng.range(380, 480), rng.next(), top, bottom);
    cloud(painter, QPointF(rng.range(420, 620), horizon * 0.7), rng.range(260, 340), rng.next(), top, bottom);
    cloud(painter, QPointF(rng.range(880, 980), horizon * 0.78), rng.range(160, 220), rng.next(), top, bottom);
}

QPainterPath smoothPath(const QList<QPointF> &points, bool closed)
{
    QPainterPath path;
    const int n = int(points.size());
    // Fewer than two points give an empty path.
    if (n < 2)
        return path;
    // Closed paths wrap indices, with the extra + n handling i = −1; open paths repeat their end
    // points instead.
    auto at = [&](int i) {
        if (closed)
            return points[((i % n) + n) % n];
        return points[std::clamp(i, 0, n - 1)];
    };
    path.moveTo(points[0]);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // This is a Catmull–Rom segment in Bézier form, with the controls a sixth of each
        // neighbour difference from p1 and p2, so the curve passes through every point. Three
        // closed points give three segments, the last returning to the first.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

QColor lighter(QColor colour, double amount)
{
    // An amount of 0 leaves the colour unchanged and 1 gives white; a channel of 0.4 with amount
    // 0.5 becomes 0.7, and alpha is kept.
    return QColor::fromRgbF(colour.redF() + (1 - colour.redF()) * amount, colour.greenF() + (1 - colour.greenF()) * amount,
                            colour.blueF() + (1 - colour.blueF()) * amount, colour.alphaF());
}

QColor darker(QColor colour, double amount)
{
    // Each channel is scaled by 1 − amount, so darker(wall, 0.45) keeps 55% of each.
    return QColor::fromRgbF(colour.redF() * (1 - amount), colour.greenF() * (1 - amount), colour.blueF() * (1 - amount),
                            colour.alphaF());
}

} // namespace SceneKit
