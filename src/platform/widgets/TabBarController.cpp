/*
 * Walks a screen's parent chain to find the tab container holding it, and swaps the visible screen
 * inside paired appearance transitions.
 */
#include "platform/widgets/TabBarController.h"

TabBarController *TabBarController::of(ViewController *screen)
{
    // The search starts at the screen's parent, so a tab controller passed in is only found if
    // another one encloses it; a null screen gives null.
    for (ViewController *parent = screen ? screen->parentViewController() : nullptr; parent;
         parent = parent->parentViewController()) {
        if (auto *tabs = qobject_cast<TabBarController *>(parent))
            return tabs;
    }
    return nullptr;
}

void TabBarController::switchScreens(ViewController *previous, ViewController *next, const std::function<void()> &select,
                                     const std::function<void()> &layout)
{
    // Read once, so the begin and end calls below always pair up.
    const bool onScreen = hasAppeared();
    if (onScreen) {
        if (previous)
            previous->beginAppearanceTransition(false);
        next->beginAppearanceTransition(true);
    }
    select();
    next->loadViewIfNeeded();
    next->show();
    if (previous)
        previous->hide();
    layout();
    if (onScreen) {
        if (previous)
            previous->endAppearanceTransition();
        next->endAppearanceTransition();
    }
}
