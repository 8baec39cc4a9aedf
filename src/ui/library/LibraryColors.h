#pragma once

#include <QColor>

class QPalette;

// Every colour the library screen draws with, taken from the widget palette so that light and dark
// both work. Kept in this one place.
namespace LibraryColors {

QColor background(const QPalette &palette);
QColor text(const QPalette &palette);
QColor secondaryText(const QPalette &palette);
// Where a thumbnail is still being made, or could not be.
QColor placeholder(const QPalette &palette);
QColor selection(const QPalette &palette);
// The undo bar and the failure message.
QColor barBackground(const QPalette &palette);
QColor barText(const QPalette &palette);
QColor failureText(const QPalette &palette);
bool isDark(const QPalette &palette);

} // namespace LibraryColors
