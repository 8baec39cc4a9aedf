#pragma once

#include <functional>

// The haptic engine. A desktop has no haptic hardware, so nothing physical happens; every request is
// still made where a phone would feel it, and tests observe them.
namespace Haptics {

enum class Impact { light, medium, heavy };

// One impact tick, as the platform's impact feedback generator gives it.
void impact(Impact style);

// Whether the device can play custom haptic patterns (the continuous confirmation). Never on a desktop.
bool supportsHaptics();
// One continuous event of the given length; does nothing without haptic hardware.
void playContinuous(double seconds);

struct Event
{
    enum class Kind { impact, continuous } kind;
    Impact style = Impact::light;
    double seconds = 0;
};
// Sees every request (tests); returns the previous observer. Main thread only.
using Observer = std::function<void(const Event &)>;
Observer setObserver(Observer observer);

} // namespace Haptics
