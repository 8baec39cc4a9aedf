#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class TabBarItem;

// A tab bar at the bottom of the window: one item per tab with a symbol and a title, the selected one
// in the tint colour. It reports every tap, also on the selected item; selecting is the owner's call.
class TabBar final : public QWidget
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    // Adds an item; `symbol` names one of the application's symbols.
    void addItem(const QString &title, const QString &symbol);
    int count() const { return int(m_items.size()); }
    TabBarItem *item(int index) const;

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    void setTintColor(const QColor &color);

    static constexpr int kHeight = 56;

Q_SIGNALS:
    void itemTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutItems();

    QList<TabBarItem *> m_items;
    int m_selected = -1;
    QColor m_tint = Qt::black;
};
