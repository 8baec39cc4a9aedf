#pragma once

#include "platform/widgets/ViewController.h"

#include <functional>

// A container of screens shown one at a time, chosen with a tab bar. Screens reach the tabs through it
// (a feed card switches to the generator) without knowing the application's own tab controller.
class TabBarController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
    virtual ViewController *viewController(int index) const = 0;

    // The tab controller a screen sits in, if any.
    static TabBarController *of(ViewController *screen);

protected:
    // Puts `next` on screen in place of `previous` (absent at the first selection): `select` records the
    // choice, then `next` is loaded and shown, `previous` hidden, and `layout` places them. While the
    // container is on screen both go through their appearance transitions around it.
    void switchScreens(ViewController *previous, ViewController *next, const std::function<void()> &select,
                       const std::function<void()> &layout);
};
