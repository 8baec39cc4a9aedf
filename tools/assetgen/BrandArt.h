#pragma once

#include <QImage>
#include <QList>
#include <QSize>

class QPainter;

// The application's own pictures: its icon, the watermark, the onboarding backgrounds and the
// painted spiral shown for a prompt without a sample.
class BrandArt final
{
public:
    // The icon on a transparent square with rounded corners, or filling the square when opaque.
    static QImage icon(int size, bool opaque);
    // The same icon for any paint device, in a 1024 × 1024 space (the icon theme's scalable SVG).
    static void paintIcon(QPainter &p, bool opaque);
    // "Pixovera" in script with a wand, white with a soft shadow, partly transparent; 139 × 45 points at 3×.
    static QImage watermark();
    // Dark, rich backdrop for white text, with the given art faintly tiled across its top.
    static QImage premiumBackground(QSize size, const QList<QImage> &art);
    static QImage spiral();
};
