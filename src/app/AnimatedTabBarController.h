#pragma once

#include "platform/widgets/KeyframeCurve.h"
#include "platform/widgets/TabBarController.h"

#include <QList>
#include <QPointer>

#include <functional>

class TabBar;
class QStackedLayout;

// The root screen: two tabs, the feed (index 0) and the generator (index 1), with the tab bar at the
// bottom, or on the desktop as a navigation rail down the left edge. On every tab tap it tells the owning screen through a hook and bounces the tapped icon with
// a haptic tick.
class AnimatedTabBarController final : public TabBarController
{
    Q_OBJECT

public:
    explicit AnimatedTabBarController(QWidget *parent = nullptr);

    // Run when the first tab's item is tapped, also when it is already selected.
    std::function<void()> didSelectFeed;
    // Run when any other tab's item is tapped.
    std::function<void()> didSelectGenerate;
    // The icon bounce: scale keyframes over 0.3 s, smooth through them.
    const KeyframeCurve bounceAnimation{{1.0, 1.1, 0.9, 1.02, 1.0}};
    static constexpr int kBounceMilliseconds = 300;

    // The tabs, in order: a screen, its title and its symbol.
    void addTab(ViewController *screen, const QString &title, const QString &symbol);
    QList<ViewController *> viewControllers() const;
    ViewController *viewController(int index) const override;

    int selectedIndex() const override { return m_selected; }
    void setSelectedIndex(int index) override;
    ViewController *selectedViewController() const { return viewController(m_selected); }

    TabBar *tabBar() const { return m_tabBar; }
    // The bar as a rail on the left (the desktop class's choice unless set).
    void setRail(bool rail);

    ViewController *visibleChildViewController() const override { return selectedViewController(); }

    // What a tap on an item does (the tab bar calls it).
    void tabBarDidSelectItem(int index);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    TabBar *m_tabBar = nullptr;
    QList<QPointer<ViewController>> m_screens;
    int m_selected = -1;
};
