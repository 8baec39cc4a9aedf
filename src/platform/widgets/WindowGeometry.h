#pragma once

#include "platform/Result.h"

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// A window's place on the desktop and whether it was maximised, kept in a small JSON file between runs.
// The file is read as anything from outside: bounded in size, every field checked, and a place is used
// only when its title bar lies on a screen that is present now.
struct WindowGeometry final
{
    QRect normal;
    bool maximized = false;

    // The file's largest accepted size; anything bigger is not read.
    static constexpr qint64 kMaximumFileBytes = 4096;

    static std::optional<WindowGeometry> read(const QString &path);
    static WindowGeometry of(const QWidget *window);
    Status write(const QString &path) const;

    // Places the window (before it shows) where the file says, its size clamped to `minimum` and to the
    // screen it lies on; false, leaving the window as it was, when there is nothing usable.
    static bool restore(QWidget *window, const QString &path, QSize minimum);
};
