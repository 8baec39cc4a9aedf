#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QTest>

#include <memory>

// A phone-sized window showing an empty root screen for a presentation to cover. True once the window
// is active: keys go to the active window only.
inline bool openPhoneWindow(std::unique_ptr<Window> &window, ViewController *&root)
{
    window = std::make_unique<Window>();
    window->resize(390, 844);
    root = new ViewController;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return QTest::qWaitForWindowActive(window.get());
}
