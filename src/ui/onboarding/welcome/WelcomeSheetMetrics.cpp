/*
 * Derives the sheet's side inset, content width and section spacing from a screen's point size,
 * pixel ratio and tablet flag, each picked by fixed size thresholds.
 */
#include "ui/onboarding/welcome/WelcomeSheetMetrics.h"

#include "platform/widgets/DeviceClass.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

WelcomeSheetMetrics::WelcomeSheetMetrics(const Screen &screen)
    : m_screen(screen)
{
}

WelcomeSheetMetrics::Screen WelcomeSheetMetrics::mainScreen()
{
    const DeviceClass::Size size = DeviceClass::windowSize();
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Without a primary screen the pixel ratio is taken as 1.
    return {QSizeF(size.width, size.height), primary ? primary->devicePixelRatio() : 1.0, DeviceClass::isTablet()};
}

qreal WelcomeSheetMetrics::sideInset() const
{
    const qreal height = m_screen.size.height();
    // The pixel test uses the product unrounded: a height of 1180 at scale 2.5 gives 2950 and an
    // inset of 20, while at scale 2 it gives 2360 and a tablet gets 80.
    if (height == 736 || height * m_screen.scale >= 2688)
        return 20;
    if (height == 568)
        return -10;
    return m_screen.isTablet ? 80 : 0;
}

qreal WelcomeSheetMetrics::scaledWidth() const
{
    const qreal width = m_screen.size.width();
    if (width >= 1024)
        return width / 1.65;
    if (width == 744 || width == 768)
        return width / 1.2;
    // A 390-point width gives 390 / 1.3 = 300, an 820-point width 820 / 1.35 ≈ 607.4.
    return width > 810 ? width / 1.35 : width / 1.3;
}

qreal WelcomeSheetMetrics::sectionSpacing() const
{
    const qreal height = m_screen.size.height();
    // Rounding lets a fractional pixel ratio still match exactly; otherwise 844 points gives 60
    // and anything under 736 gives 30.
    if (std::round(height * m_screen.scale) == 2340)
        return 30;
    return height < 736 ? 30 : 60;
}
