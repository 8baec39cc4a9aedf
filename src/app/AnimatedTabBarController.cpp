/*
 * Keeps the tab screens, the tab bar and the selection in step. A tap or a Ctrl+digit shortcut
 * goes through tabBarDidSelectItem, which runs the hook, bounces the icon and then calls
 * setSelectedIndex. The new index and the bar's highlight are set in a callback of switchScreens.
 * layoutChildren splits the widget between bar and pages on every added tab, rail change and
 * resize.
 */
#include "app/AnimatedTabBarController.h"

#include "app/TabBar.h"
#include "app/TabBarItem.h"
#include "platform/Haptics.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Palette.h"

#include <QKeySequence>
#include <QShortcut>

AnimatedTabBarController::AnimatedTabBarController(QWidget *parent)
    : TabBarController(parent)
    , m_tabBar(new TabBar(this))
{
    connect(m_tabBar, &TabBar::itemTapped, this, &AnimatedTabBarController::tabBarDidSelectItem);
    m_tabBar->setRail(DeviceClass::isDesktop());
}

void AnimatedTabBarController::setRail(bool rail)
{
    m_tabBar->setRail(rail);
    layoutChildren();
}

void AnimatedTabBarController::addTab(ViewController *screen, const QString &title, const QString &symbol)
{
    screen->setParent(this);
    screen->hide();
    // Screens and bar items are appended together, so a screen's index is also its item's index.
    m_screens.append(screen);
    m_tabBar->addItem(title, symbol);
    // Ctrl+1, Ctrl+2 … as a tap on the item, while the keyboard is on the tabs' screens.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + m_screens.size() - 1)), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Captured by value: Ctrl+1 selects index 0, Ctrl+2 selects index 1.
    const int index = int(m_screens.size()) - 1;
    connect(shortcut, &QShortcut::activated, this, [this, index] { tabBarDidSelectItem(index); });
    layoutChildren();
}

QList<ViewController *> AnimatedTabBarController::viewControllers() const
{
    QList<ViewController *> screens;
    for (const auto &screen : m_screens)
        screens.append(screen);
    return screens;
}

ViewController *AnimatedTabBarController::viewController(int index) const
{
    // Out of range gives null; a QPointer to a screen already deleted also gives null.
    return index >= 0 && index < m_screens.size() ? m_screens.at(index).data() : nullptr;
}

void AnimatedTabBarController::viewDidLoad()
{
    // The generator at index 1 is selected first; with fewer than two tabs viewController(1) is
    // null and nothing is selected.
    setSelectedIndex(1);
    Palette::bind(m_tabBar, [bar = m_tabBar] { bar->setTintColor(Palette::current().label); });
}

void AnimatedTabBarController::setSelectedIndex(int index)
{
    ViewController *next = viewController(index);
    // Tapping the current tab stops here, after tabBarDidSelectItem has already run its hook and
    // bounce.
    if (!next || index == m_selected)
        return;
    switchScreens(selectedViewController(), next,
                  [this, index] {
                      m_selected = index;
                      m_tabBar->setSelectedIndex(index);
                  },
                  [this] { layoutChildren(); });
}

void AnimatedTabBarController::tabBarDidSelectItem(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    const auto &hook = index == 0 ? didSelectFeed : didSelectGenerate;
    if (hook)
        hook();
    TabBarItem *item = m_tabBar->item(index);
    if (item && item->hasIcon()) {
        item->bounce(bounceAnimation.values(), kBounceMilliseconds);
        Haptics::impact(Haptics::Impact::medium);
    }
    setSelectedIndex(index);
}

void AnimatedTabBarController::resizeEvent(QResizeEvent *event)
{
    layoutChildren();
    TabBarController::resizeEvent(event);
}

void AnimatedTabBarController::layoutChildren()
{
    QRect pages = rect();
    if (m_tabBar->isRail()) {
        m_tabBar->setGeometry(0, 0, TabBar::kRailWidth, height());
        pages.setLeft(TabBar::kRailWidth);
    } else {
        const int barTop = height() - TabBar::kHeight;
        m_tabBar->setGeometry(0, barTop, width(), TabBar::kHeight);
        // QRect's bottom is inclusive, so the pages end one pixel above the bar's top edge.
        pages.setBottom(barTop - 1);
    }
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen)
            screen->setGeometry(pages);
    }
}
