#include "platform/widgets/SpringAnimation.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// What is left of the distance when the duration ends: small enough that the final correction onto
// the end value is below a pixel on any screen.
constexpr qreal kSettledFraction = 1e-3;
constexpr qreal kMinimumDamping = 0.05;

// Remaining distance to the rest position (1 at t = 0) of a spring with natural frequency w0 and
// damping ratio zeta, released with velocity v0 towards the rest position.
qreal displacement(qreal t, qreal w0, qreal zeta, qreal v0)
{
    if (zeta >= 1.0) {
        // Critically damped.
        return (1.0 + (w0 - v0) * t) * std::exp(-w0 * t);
    }
    const qreal wd = w0 * std::sqrt(1.0 - zeta * zeta);
    const qreal b = (zeta * w0 - v0) / wd;
    return std::exp(-zeta * w0 * t) * (std::cos(wd * t) + b * std::sin(wd * t));
}

} // namespace

SpringAnimation::SpringAnimation(qreal dampingRatio, qreal initialVelocity, QObject *parent)
    : QVariantAnimation(parent)
    , m_dampingRatio(dampingRatio)
    , m_initialVelocity(initialVelocity)
{
    // The spring is the curve; the animation's own progress must stay linear in time.
    setEasingCurve(QEasingCurve::Linear);
}

qreal SpringAnimation::position(qreal fraction, qreal durationSeconds, qreal dampingRatio, qreal initialVelocity)
{
    if (fraction <= 0.0)
        return 0.0;
    if (fraction >= 1.0 || durationSeconds <= 0.0)
        return 1.0;
    const qreal zeta = std::clamp(dampingRatio, kMinimumDamping, 1.0);
    // Stiffness such that the envelope has decayed to kSettledFraction when the duration ends.
    const qreal w0 = -std::log(kSettledFraction) / (zeta * durationSeconds);
    const qreal t = fraction * durationSeconds;
    const qreal value = 1.0 - displacement(t, w0, zeta, initialVelocity);
    // Spread the tiny remainder over the run so the last frame lands exactly on the end value.
    const qreal remainder = displacement(durationSeconds, w0, zeta, initialVelocity);
    return value + fraction * remainder;
}

QVariant SpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    const qreal seconds = duration() / 1000.0;
    return QVariantAnimation::interpolated(from, to, position(progress, seconds, m_dampingRatio, m_initialVelocity));
}
