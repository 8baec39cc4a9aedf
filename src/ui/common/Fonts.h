#pragma once

#include <QFont>
#include <QString>

// Fonts in points, as the screens give them (a point is one device-independent pixel). The product's
// faces are stood in for by free fonts installed with the application's packages (Inter for the system
// font and Avenir, Dancing Script for SignPainter, Liberation Sans for Helvetica), found by family name
// with a fallback to the platform's sans serif; emoji are drawn with Noto Color Emoji when installed.
// Call after the QGuiApplication exists.
namespace Fonts {

// The platform's system font.
QFont system(qreal points, QFont::Weight weight = QFont::Normal, bool italic = false);
// A product face by its name: "SignPainter", "Avenir-Black", "Avenir-Medium", "Helvetica-Bold".
QFont named(const QString &productName, qreal points);

// Sets a size in points (device-independent pixels) on a font.
void setPoints(QFont &font, qreal points);

} // namespace Fonts
