#pragma once

#include <optional>

// The device class the layouts follow: tablet (the pad idiom) or phone (everything else). Chosen once
// per process from the setting ui.deviceClass ("phone", "tablet" or "auto": tablet when the primary
// screen's available area holds 820 × 1180 points) and fixed from then on, as on a device.
namespace DeviceClass {

enum class Idiom { phone, tablet };

Idiom current();
inline bool isTablet() { return current() == Idiom::tablet; }

// A phone / tablet pair of layout values, as the screens give them.
template<typename T>
T pick(T phone, T tablet)
{
    return isTablet() ? tablet : phone;
}

// The window's opening size in points for the class: 390 × 844 or 820 × 1180.
struct Size
{
    int width;
    int height;
};
Size windowSize();

// Tests switch the class; nothing else may.
void overrideForTesting(std::optional<Idiom> idiom);

} // namespace DeviceClass
