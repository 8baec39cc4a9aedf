/*
 * Chooses the device class once per process and derives the window's opening and minimum sizes
 * from it. detect reads the setting first, then the windowing platform, then the primary screen's
 * available area. current caches that result in a function-local static unless a test override is
 * set. windowSize and minimumWindowSize both start from current and read the primary screen again
 * on each call.
 */
#include "platform/widgets/DeviceClass.h"

#include "platform/DeploymentSettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace DeviceClass {

namespace {

constexpr Size kPhone{390, 844};
constexpr Size kTablet{820, 1180};
constexpr Size kDesktop{1200, 800};
constexpr Size kDesktopMinimum{720, 560};
constexpr double kDesktopScreenShare = 0.85;

std::optional<Idiom> &overridden()
{
    // This is a function-local static shared by current and overrideForTesting, so it exists
    // before either is first called.
    static std::optional<Idiom> idiom;
    return idiom;
}

bool windowingSystem()
{
    const QString platform = QGuiApplication::platformName();
    // An empty platform name, "offscreen" and "minimal" all count as no windowing system.
    return !platform.isEmpty() && platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

Idiom detect()
{
    // The setting is trimmed and lowercased, so " Tablet " picks the tablet. Any other value,
    // "auto" or empty included, falls through to detection.
    const QString setting = DeploymentSettings::instance().value(DeploymentSettings::Key::UiDeviceClass).trimmed().toLower();
    if (setting == QStringLiteral("phone"))
        return Idiom::phone;
    if (setting == QStringLiteral("tablet"))
        return Idiom::tablet;
    if (setting == QStringLiteral("desktop") || windowingSystem())
        return Idiom::desktop;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Idiom::phone;
    const QSize available = screen->availableSize();
    // Both sides must reach the tablet's size, so a landscape area of 1180 × 820 gives the phone.
    return available.width() >= kTablet.width && available.height() >= kTablet.height ? Idiom::tablet : Idiom::phone;
}

} // namespace

Idiom current()
{
    // The override is checked on every call, so a test can switch classes even after detection.
    // Detection itself runs once and is never repeated.
    if (overridden())
        return *overridden();
    static const Idiom detected = detect();
    return detected;
}

Size windowSize()
{
    switch (current()) {
    case Idiom::phone:
        return kPhone;
    case Idiom::tablet:
        return kTablet;
    case Idiom::desktop:
        break;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDesktop;
    const QSize available = screen->availableSize();
    const Size minimum = minimumWindowSize();
    // With an available area of 1440 × 900, 85 % gives 1224 × 765 and the cap gives 1200 × 765.
    // With 800 × 600, it gives 680 × 510, which the minimum raises to 720 × 560.
    const int width = std::min(kDesktop.width, int(available.width() * kDesktopScreenShare));
    const int height = std::min(kDesktop.height, int(available.height() * kDesktopScreenShare));
    return {std::max(width, minimum.width), std::max(height, minimum.height)};
}

Size minimumWindowSize()
{
    if (!isDesktop())
        return {0, 0};
    // A screen smaller than the minimum (a small one at scale 2) holds the whole window all the same.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDesktopMinimum;
    const QSize available = screen->availableSize();
    // The minimum is clamped so that it never exceeds the screen's available area.
    return {std::min(kDesktopMinimum.width, available.width()), std::min(kDesktopMinimum.height, available.height())};
}

void overrideForTesting(std::optional<Idiom> idiom)
{
    // Passing nullopt brings back the detected class.
    overridden() = idiom;
}

} // namespace DeviceClass
