#pragma once

#include <optional>

// The device class the layouts follow: desktop, tablet (the pad idiom) or phone. Chosen once per process
// from the setting ui.deviceClass ("desktop", "phone", "tablet" or "auto") and fixed from then on, as on
// a device. "auto" is the desktop class whenever a windowing system shows the window; without one (the
// offscreen platform) it keeps the device rule: tablet when the primary screen's available area holds
// 820 × 1180 points, else phone.
namespace DeviceClass {

enum class Idiom { phone, tablet, desktop };

Idiom current();
inline bool isTablet() { return current() == Idiom::tablet; }
inline bool isDesktop() { return current() == Idiom::desktop; }

// A phone / tablet pair of layout values, as the screens give them. The desktop class arranges the
// screens itself and takes the compact (phone) metrics inside them.
template<typename T>
T pick(T phone, T tablet)
{
    return isTablet() ? tablet : phone;
}

struct Size
{
    int width;
    int height;
};
// The window's opening size in points for the class: 390 × 844, 820 × 1180, or on the desktop about
// 1200 × 800 or 85 % of the primary screen's available area, whichever is smaller.
Size windowSize();
// The smallest window the class's layouts are made for: 720 × 560 on the desktop (or the primary
// screen's available area where that is smaller); none (0 × 0) for the phone and tablet, whose windows
// take any size.
Size minimumWindowSize();

// Tests switch the class; nothing else may.
void overrideForTesting(std::optional<Idiom> idiom);

} // namespace DeviceClass
