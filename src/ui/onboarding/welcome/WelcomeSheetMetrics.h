#pragma once

#include <QSizeF>

// Sizes the sheet derives from the device's screen, in points. On the desktop the screen is the
// device class's window (390 × 844 for a phone, 820 × 1180 for a tablet) at the primary screen's
// pixel ratio; the class is fixed per process, so these are too.
class WelcomeSheetMetrics final
{
public:
    struct Screen
    {
        QSizeF size; // points
        qreal scale = 1; // device pixels per point
        bool isTablet = false;
    };

    explicit WelcomeSheetMetrics(const Screen &screen);
    static Screen mainScreen();

    const Screen &screen() const { return m_screen; }
    qreal sideInset() const;
    qreal scaledWidth() const;
    qreal sectionSpacing() const;
    // The bottom area's padding on either side.
    qreal bottomSidePadding() const { return sideInset() + 15; }

private:
    Screen m_screen;
};
