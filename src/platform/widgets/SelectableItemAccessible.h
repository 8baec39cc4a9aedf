#pragma once

#include <QAccessibleWidget>
#include <QWidget>
#include <QPointer>

#include <functional>

// An item of a list a screen reader walks (a tab, a style, a segment): named by its text, selectable,
// selected while it is the current one, and pressed as a tap presses it.
class SelectableItemAccessible final : public QAccessibleWidget
{
public:
    struct Behaviour
    {
        std::function<QString()> name;
        std::function<bool()> selected;
        std::function<void()> press;
    };

    SelectableItemAccessible(QWidget *item, QAccessible::Role role, Behaviour behaviour);

    // The list the item belongs to, when that is not its parent widget (a scroll view's cells sit in
    // its viewport).
    void setList(QWidget *list) { m_list = list; }

    QAccessibleInterface *parent() const override;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

private:
    Behaviour m_behaviour;
    QPointer<QWidget> m_list;
};
