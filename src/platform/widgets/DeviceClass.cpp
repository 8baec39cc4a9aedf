#include "platform/widgets/DeviceClass.h"

#include "platform/DeploymentSettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace DeviceClass {

namespace {

constexpr Size kPhone{390, 844};
constexpr Size kTablet{820, 1180};

std::optional<Idiom> &overridden()
{
    static std::optional<Idiom> idiom;
    return idiom;
}

Idiom detect()
{
    const QString setting = DeploymentSettings::instance().value(DeploymentSettings::Key::UiDeviceClass).trimmed().toLower();
    if (setting == QStringLiteral("phone"))
        return Idiom::phone;
    if (setting == QStringLiteral("tablet"))
        return Idiom::tablet;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Idiom::phone;
    const QSize available = screen->availableSize();
    return available.width() >= kTablet.width && available.height() >= kTablet.height ? Idiom::tablet : Idiom::phone;
}

} // namespace

Idiom current()
{
    if (overridden())
        return *overridden();
    static const Idiom detected = detect();
    return detected;
}

Size windowSize()
{
    return isTablet() ? kTablet : kPhone;
}

void overrideForTesting(std::optional<Idiom> idiom)
{
    overridden() = idiom;
}

} // namespace DeviceClass
