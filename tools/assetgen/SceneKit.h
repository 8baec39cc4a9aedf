#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPainterPath>
#include <QPointF>

#include <cstdint>

class QPainter;

// Shared strokes of the scenes: skies, clouds, glows.
namespace SceneKit {

void verticalGradient(QPainter &painter, const QRectF &rect, const QGradientStops &stops);
void glow(QPainter &painter, QPointF centre, double radius, QColor colour);
// A cumulus cloud built of overlapping puffs, lit from above.
void cloud(QPainter &painter, QPointF centre, double width, std::uint64_t seed, QColor top, QColor bottom);
// The soft blue anime sky with large white clouds, down to the horizon line.
void pastelSky(QPainter &painter, double horizon, std::uint64_t seed);
// A smooth closed path through points (Catmull-Rom turned into cubic curves).
QPainterPath smoothPath(const QList<QPointF> &points, bool closed);
QColor lighter(QColor colour, double amount); // 0..1 towards white
QColor darker(QColor colour, double amount);  // 0..1 towards black

} // namespace SceneKit
