/*
 * Presents a widget to accessibility clients as a selectable item whose name, selected state and
 * press action come from the three Behaviour callbacks rather than from the widget. parent()
 * reports the list given to setList while that widget still exists, and otherwise the widget-based
 * parent.
 */
#include "platform/widgets/SelectableItemAccessible.h"

SelectableItemAccessible::SelectableItemAccessible(QWidget *item, QAccessible::Role role, Behaviour behaviour)
    : QAccessibleWidget(item, role)
    , m_behaviour(std::move(behaviour))
{
}

QAccessibleInterface *SelectableItemAccessible::parent() const
{
    if (m_list)
        return QAccessible::queryAccessibleInterface(m_list.data());
    return QAccessibleWidget::parent();
}

QString SelectableItemAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return m_behaviour.name();
    return QAccessibleWidget::text(t);
}

QAccessible::State SelectableItemAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    // Read from the callback on every query, so the state follows the current selection without
    // any notification.
    state.selected = m_behaviour.selected();
    return state;
}

QStringList SelectableItemAccessible::actionNames() const
{
    // The press action is listed first, ahead of the widget's own actions.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void SelectableItemAccessible::doAction(const QString &name)
{
    if (name == pressAction())
        m_behaviour.press();
    else
        QAccessibleWidget::doAction(name);
}
