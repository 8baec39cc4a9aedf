#pragma once

#include "platform/widgets/ActivityIndicatorView.h"

class QPainter;
class QRectF;
class QColor;

// Draws one frame of an activity indicator style, at a time in seconds since the animation started,
// centred in a square that fits the area. Pure drawing: the view owns the clock.
namespace ActivityIndicatorPainter {

void paint(QPainter &painter, ActivityIndicatorView::Style style, const QRectF &area, const QColor &color, qreal seconds);

} // namespace ActivityIndicatorPainter
