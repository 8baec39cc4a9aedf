#pragma once

#include <QColor>
#include <QStringView>

// The welcome sheet's colour from hex text. Like the shared helper (3, 6 or 8 digits after stripping
// everything that is neither letter nor digit from both ends), except that any other length gives
// red 1, green 1, blue 0 and alpha 1 out of 255: a practically invisible colour, not black.
namespace WelcomeSheetHexColor {

QColor fromHex(QStringView text);

// Whether the text has one of the lengths that name a colour (3, 6 or 8 after stripping).
bool hasColorLength(QStringView text);

} // namespace WelcomeSheetHexColor
