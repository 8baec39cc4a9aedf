#pragma once

#include "platform/widgets/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class RefreshControl;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A vertical list of rows, the phone's table view on the desktop. Each row is a cell the data source
// hands over, usually one the table gives back for reuse: reloading resets every cell
// (prepareForReuse) and asks for them again. Every row of the lists here has its cell (they are short),
// so scrolling only moves them.
//
// Scrolling (a vertical scroll view): a drag with the mouse or a finger, the wheel and the touchpad,
// Page Up / Page Down, Home / End and the arrow keys; keyboard focus moving to a row's control brings
// it into view. With a refresh control, pulling the list down past the top (drag,
// wheel or touchpad) starts a refresh, which keeps the spinner in view until it ends.
class TableView final : public ScrollView
{
    Q_OBJECT

public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(TableViewDelegate *delegate) { m_delegate = delegate; }

    using CellFactory = std::function<TableViewCell *()>;
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    // A free cell of that kind (oldest first), or a new one from its factory; null when none is registered.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);

    void reloadData();
    int numberOfRows() const { return int(m_rows.size()); }
    // The cell shown for a row; null outside the list.
    TableViewCell *cellForRow(int row) const;
    // The cells that can be seen now, in row order.
    QList<TableViewCell *> visibleCells() const;
    // Where a row lies in the list's content (0 is the top of the header).
    QRect rectForRow(int row) const;
    QWidget *headerView() const { return m_header; }

    // Rows can be chosen (the delegate is told); off by default.
    void setAllowsSelection(bool allows);
    void deselectRow(int row, bool animated);

    // Shown behind the rows, over the whole table. The table keeps the view; replacing it hides the old one.
    void setBackgroundView(QWidget *view);
    QWidget *backgroundView() const { return m_background; }

    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }

    // Attaches the pull-to-refresh control (the table keeps it).
    void setRefreshControl(RefreshControl *control);
    RefreshControl *refreshControl() const;
    // What a finished pull does, for the keyboard: scrolls to the top, shows the spinner and has the
    // control send valueChanged; nothing while a refresh is under way.
    void triggerRefresh();

    // How far the content is scrolled: 0 shows the top of the list, negative values the room above it
    // (while pulled down, or while the refresh spinner shows).
    qreal contentOffset() const { return scrollOffset(); }
    void setContentOffset(qreal offset, bool animated = false);
    qreal contentHeight() const { return m_contentHeight; }
    qreal minimumContentOffset() const;
    qreal maximumContentOffset() const;
    qreal minimumScrollOffset() const override { return minimumContentOffset(); }
    qreal maximumScrollOffset() const override { return maximumContentOffset(); }
    qreal contentLength() const override { return m_contentHeight; }
    void scrollToTop(bool animated);
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const QRect &rect, bool animated);
    // Moving on its own: an animation, a flick or a bounce.
    bool isScrolling() const;

    static constexpr int kLineStep = 40;

Q_SIGNALS:
    void contentOffsetChanged(qreal offset);

protected:
    void scrollOffsetChanged(qreal offset) override;
    bool scrollerWillPrepare() override;
    void scrollerStateChanged(QScroller::State previous, QScroller::State state) override;
    void moveScrollOffset(qreal target, bool animated) override;
    void wheelBurstEnded() override;
    QRect focusRectFor(QWidget *focused) const override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void recycle(TableViewCell *cell);
    void layoutRows();
    void applyOffset(qreal offset);
    void placeRefreshControl();
    void stopScrolling();
    void settle(bool animated);
    void refreshingChanged(bool refreshing);
    void chainFocus();
    bool pullable() const;
    qreal clamped(qreal offset) const;
    // Distance pulled past the top.
    qreal pulled() const { return minimumContentOffset() - scrollOffset(); }

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<TableViewCell *>> m_free;
    QList<TableViewCell *> m_rows;
    QList<int> m_rowTops; // in content coordinates, one past the last row's bottom at the end
    QWidget *m_content;
    QPointer<QWidget> m_header;
    int m_headerHeight = 0;
    QPointer<QWidget> m_background;
    QPointer<RefreshControl> m_refreshControl;
    bool m_allowsSelection = false;
    bool m_scrollEnabled = true;
    qreal m_contentHeight = 0;
    bool m_releasingPull = false;
    // Wheel and touchpad: a gesture is a burst of events; only one that began at the top pulls the list
    // down (a fast scroll up that reaches the top stops there).
    bool m_wheelBeganAtTop = false;
    qreal m_wheelPull = 0; // raw wheel distance past the top
};
