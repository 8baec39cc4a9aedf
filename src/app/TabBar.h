#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class TabBarItem;

// A tab bar at the bottom of the window, or a navigation rail down its left edge: one item per tab with a
// symbol and a title, the selected one in the tint colour. It reports every tap, also on the selected
// item; selecting is the owner's call. The arrow keys along the bar move the keyboard between items.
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

    // A rail stacks the items from the top and takes a fixed width instead of a fixed height.
    void setRail(bool rail);
    bool isRail() const { return m_rail; }

    static constexpr int kHeight = 56;
    static constexpr int kRailWidth = 88;
    static constexpr int kRailItemHeight = 64;

Q_SIGNALS:
    void itemTapped(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutItems();

    QList<TabBarItem *> m_items;
    int m_selected = -1;
    bool m_rail = false;
    QColor m_tint = Qt::black;
};
