#pragma once

#include <QEasingCurve>

// The phone platform's named animation curves, as Qt easing curves.
namespace TimingCurve {

// The default ease-in-ease-out curve: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInEaseOut();

} // namespace TimingCurve
