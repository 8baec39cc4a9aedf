/*
 * Maps a widget palette to the library screen's colours. Most colours pass a palette role straight
 * through, placeholder derives a shade from the window colour, and the bar and failure colours
 * each pick one of two fixed values by isDark, so they do not follow a custom palette's roles.
 */
#include "ui/library/LibraryColors.h"

#include <QPalette>

namespace LibraryColors {

bool isDark(const QPalette &palette)
{
    // Dark means the window colour's HSL lightness is below the midpoint: 0.3 counts as dark,
    // while exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor background(const QPalette &palette)
{
    return palette.color(QPalette::Window);
}

QColor text(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondaryText(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor placeholder(const QPalette &palette)
{
    // A dark window is lightened by 40% and a light one darkened by 12%, so the tile always
    // differs from the background.
    return isDark(palette) ? palette.color(QPalette::Window).lighter(140) : palette.color(QPalette::Window).darker(112);
}

QColor selection(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor barBackground(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xE5, 0xE5, 0xEA) : QColor(0x2C, 0x2C, 0x2E);
}

QColor barText(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7);
}

QColor failureText(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xFF, 0x8A, 0x80) : QColor(0xB3, 0x26, 0x1E);
}

} // namespace LibraryColors
