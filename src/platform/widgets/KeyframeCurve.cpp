/*
 * Evaluates the curve by finding the pair of neighbouring keyframes that a progress falls between,
 * then blending the four keyframes around that pair with the cubic Catmull-Rom formula.
 */
#include "platform/widgets/KeyframeCurve.h"

#include <QtGlobal>

#include <cmath>

KeyframeCurve::KeyframeCurve(QList<qreal> values)
    : m_values(std::move(values))
{
    Q_ASSERT(!m_values.isEmpty());
}

qreal KeyframeCurve::valueAt(qreal progress) const
{
    const int count = int(m_values.size());
    if (count == 1 || progress <= 0.0)
        return m_values.first();
    if (progress >= 1.0)
        return m_values.last();
    // With 4 keyframes and progress 0.5, position is 1.5, so segment is 1 and t is 0.5, halfway
    // from keyframe 1 to keyframe 2.
    const qreal position = progress * (count - 1);
    const int segment = qMin(int(std::floor(position)), count - 2);
    const qreal t = position - segment;
    // The end keyframes repeat themselves as their outer neighbours.
    const qreal p0 = m_values.at(qMax(segment - 1, 0));
    const qreal p1 = m_values.at(segment);
    const qreal p2 = m_values.at(segment + 1);
    const qreal p3 = m_values.at(qMin(segment + 2, count - 1));
    const qreal t2 = t * t;
    const qreal t3 = t2 * t;
    // At t = 0 this gives p1 and at t = 1 it gives p2, so the curve meets every keyframe.
    return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}
