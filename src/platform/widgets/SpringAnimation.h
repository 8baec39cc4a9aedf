#pragma once

#include <QVariantAnimation>

// An animation that moves like a damped spring, as the phone platform's spring animations do: given a
// damping ratio (1 settles without overshoot, lower values overshoot and swing back) and an initial
// velocity in animation distances per second, the spring is made stiff enough to settle within the
// duration, and ends exactly on the end value. Any type QVariantAnimation interpolates can be animated;
// values past the end value are what the overshoot looks like.
class SpringAnimation final : public QVariantAnimation
{
    Q_OBJECT

public:
    SpringAnimation(qreal dampingRatio, qreal initialVelocity, QObject *parent = nullptr);

    qreal dampingRatio() const { return m_dampingRatio; }
    qreal initialVelocity() const { return m_initialVelocity; }

    // The spring's position at a fraction of the duration: 0 at 0, exactly 1 at 1, above 1 while an
    // under-damped spring overshoots. Damping ratios are taken in (0, 1]; a ratio above 1 behaves as 1.
    static qreal position(qreal fraction, qreal durationSeconds, qreal dampingRatio, qreal initialVelocity);

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override;

private:
    qreal m_dampingRatio;
    qreal m_initialVelocity;
};
