/*
 * Lays out, paints and exposes to screen readers a row of TabBarItem buttons, either along the
 * bottom of the window or as a rail down its edge. addItem creates each item, connects its click
 * to itemTapped with the index it was added at, and filters the item's key events so the arrow
 * keys along the bar move focus between items. setSelectedIndex only marks the items and notifies
 * assistive tools. layoutItems places every item again after each add, resize or mode switch.
 */
#include "app/TabBar.h"

#include "app/TabBarItem.h"
#include "platform/Localization.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/SelectableItemAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Screen readers read the bar as a list of page tabs, the shown one selected; pressing a tab taps it.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<TabBar *>(object))
        return new QAccessibleWidget(bar, QAccessible::PageTabList);
    if (auto *item = qobject_cast<TabBarItem *>(object))
        return new SelectableItemAccessible(item, QAccessible::PageTab,
                                            {[item] { return item->text(); }, [item] { return item->isSelected(); },
                                             [item] { item->click(); }});
    return nullptr;
}

} // namespace

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
{
    // The static's initializer runs once per process, so only the first bar built installs the
    // factory.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(kHeight);
    setAccessibleName(Localization::text("Tabs"));
}

void TabBar::addItem(const QString &title, const QString &symbol)
{
    auto *item = new TabBarItem(title, symbol, this);
    item->setTintColor(m_tint);
    const int index = int(m_items.size());
    // Items are only ever appended here, so the captured index stays equal to the item's place in
    // m_items.
    connect(item, &TabBarItem::clicked, this, [this, index] { Q_EMIT itemTapped(index); });
    item->installEventFilter(this);
    m_items.append(item);
    item->show();
    layoutItems();
}

TabBarItem *TabBar::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void TabBar::setSelectedIndex(int index)
{
    // There is no range check. An index outside the list, such as -1, leaves every item unselected
    // and sends no accessibility event, because item() returns null for it.
    m_selected = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(i == index);
    if (QAccessible::isActive() && item(index)) {
        QAccessibleEvent event(item(index), QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
    }
}

void TabBar::setRail(bool rail)
{
    if (m_rail == rail)
        return;
    m_rail = rail;
    // The limits on the axis that becomes free are reset first, because an earlier setFixedHeight
    // or setFixedWidth pinned both its minimum and its maximum.
    if (rail) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(kRailWidth);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(kHeight);
    }
    layoutItems();
    update();
}

bool TabBar::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows along the bar reach the bar before the item, which would walk the whole focus chain.
    const int current = int(m_items.indexOf(qobject_cast<TabBarItem *>(watched)));
    // Only key presses on one of this bar's own items are handled; other objects and other events
    // go to the default filter.
    if (current < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int back = m_rail ? Qt::Key_Up : Qt::Key_Left;
    const int forward = m_rail ? Qt::Key_Down : Qt::Key_Right;
    if (key->modifiers() != Qt::NoModifier || (key->key() != back && key->key() != forward))
        return QWidget::eventFilter(watched, event);
    const int count = int(m_items.size());
    // Focus wraps around. With 4 items, forward from item 3 goes to (3+1)%4 = 0, and back from
    // item 0 goes to (0+3)%4 = 3. Adding count-1 instead of subtracting 1 keeps the left operand
    // of % non-negative.
    m_items.at((current + (key->key() == forward ? 1 : count - 1)) % count)->setFocus(Qt::TabFocusReason);
    return true;
}

void TabBar::setTintColor(const QColor &color)
{
    m_tint = color;
    for (TabBarItem *item : std::as_const(m_items))
        item->setTintColor(color);
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::current().barBackground);
    // Draws a one-pixel separator: down the right edge of a rail, or along the top of a bottom
    // bar.
    painter.fillRect(m_rail ? QRect(width() - 1, 0, 1, height()) : QRect(0, 0, width(), 1), Palette::current().barSeparator);
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    layoutItems();
    QWidget::resizeEvent(event);
}

void TabBar::layoutItems()
{
    if (m_items.isEmpty())
        return;
    if (m_rail) {
        for (int i = 0; i < m_items.size(); ++i)
            m_items.at(i)->setGeometry(4, 12 + i * kRailItemHeight, width() - 9, kRailItemHeight);
        return;
    }
    // Items share the width, but never stretch wider than a comfortable target on a large window.
    const int itemWidth = qMin(width() / int(m_items.size()), 160);
    const int left = (width() - itemWidth * int(m_items.size())) / 2;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(left + i * itemWidth, 1, itemWidth, height() - 1);
}
