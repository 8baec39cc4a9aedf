#include "platform/widgets/TabBarController.h"

TabBarController *TabBarController::of(ViewController *screen)
{
    for (ViewController *parent = screen ? screen->parentViewController() : nullptr; parent;
         parent = parent->parentViewController()) {
        if (auto *tabs = qobject_cast<TabBarController *>(parent))
            return tabs;
    }
    return nullptr;
}
