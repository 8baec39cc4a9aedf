/*
 * Builds a Bézier-spline easing curve from one cubic segment ending at (1, 1).
 */
#include "platform/widgets/TimingCurve.h"

#include <QPointF>

namespace TimingCurve {

QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace TimingCurve
