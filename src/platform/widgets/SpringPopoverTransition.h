#pragma once

#include <QRect>

#include <functional>

class QAbstractAnimation;
class QWidget;

// The presentation animator of the onboarding: the presented screen rises from half a container below
// its final place into it with a damped spring. Dismissal is left to the presenter's default animation.
class SpringPopoverTransition final
{
public:
    static constexpr double transitionDuration = 0.75;
    static constexpr double springDamping = 0.75;
    static constexpr double initialSpringVelocity = 0.4;

    using Completion = std::function<void(bool finished)>;

    // Puts destination into container at finalFrame (container coordinates) shifted down by half the
    // container's height and springs it up into finalFrame over transitionDuration. completion runs
    // once: with true when the spring reached its end, with false when the animation was stopped or
    // destroyed first (the destination went away), and at once with false when there is no
    // destination, so that a presentation never hangs. Returns the running animation (owned by the
    // destination), or nullptr without a destination.
    QAbstractAnimation *animateTransition(QWidget *destination, const QRect &finalFrame, QWidget *container,
                                          Completion completion) const;
};
