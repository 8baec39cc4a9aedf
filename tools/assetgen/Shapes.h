#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

class QPainter;

// Shapes shared by the styles that build objects: emblems in boxes, rounded parts, shadows, studios.
namespace Shapes {

// The scene's emblem (drawn in a 100 × 100 box) scaled into a box.
QPainterPath fitted(const QPainterPath &emblem, const QRectF &box);
// A horizontal gradient that makes a flat part look round (lit from the left).
QLinearGradient rounded(const QRectF &box, QColor colour);
// A rounded limb from one point to another, shaded across.
void limb(QPainter &painter, QPointF from, QPointF to, double width, QColor colour);
// A 1024 × 1024 studio backdrop lit from above the middle.
QImage studio(QColor top, QColor bottom);
void groundShadow(QPainter &painter, QPointF centre, double width, double height);
QImage canvas(QColor fill);
// A soft shadow of a shape on a 1024 × 1024 canvas.
void dropShadow(QPainter &painter, const QPainterPath &shape, QPointF offset, int blur, int alpha);

} // namespace Shapes
