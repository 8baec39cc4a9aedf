#pragma once

#include <Qt>

// Controls draw a focus ring only where the keyboard put the focus (Tab, Shift+Tab, a shortcut), not
// where a click went or where a window or panel placed it on opening.
namespace FocusRing {

inline bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace FocusRing
