#pragma once

#include <QAccessibleWidget>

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

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

private:
    Behaviour m_behaviour;
};
