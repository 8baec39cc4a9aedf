#pragma once

#include <QList>

// A value that passes through keyframes spaced evenly in time, interpolated smoothly (a Catmull-Rom
// spline through the keyframes, as a cubic keyframe animation does) for a progress from 0 to 1.
class KeyframeCurve final
{
public:
    explicit KeyframeCurve(QList<qreal> values);

    qreal valueAt(qreal progress) const;
    const QList<qreal> &values() const { return m_values; }

private:
    QList<qreal> m_values;
};
