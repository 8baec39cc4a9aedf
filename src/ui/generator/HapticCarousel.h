#pragma once

#include "platform/widgets/ScrollView.h"
#include "ui/generator/HapticCarouselLayout.h"

#include <QMap>

#include <optional>

class HapticCarouselDataSource;
class HapticCarouselDelegate;
class PatternSelectorCell;

// The horizontal strip of style cells, a horizontal scroll view without a scroll bar. Cells sit where
// HapticCarouselLayout puts them for the current content offset, recomputed at every scroll step, and
// are reused from a small pool as they scroll in and out. Dragging (mouse, and touch through Qt's
// synthesised mouse events) is the view's kinetic drag; wheel and touchpad bursts, arrow keys and taps
// end in the same delegate calls a drag makes, so one paginator decides where the strip comes to rest.
class HapticCarousel final : public ScrollView, private HapticCarouselLayout::View
{
    Q_OBJECT

public:
    enum class DecelerationRate { normal, fast };

    HapticCarousel(const QSizeF &centerCell, const QSizeF &normalCell, QWidget *parent = nullptr);
    ~HapticCarousel() override;

    HapticCarouselLayout &carouselLayout() { return m_layout; }
    const HapticCarouselLayout &carouselLayout() const { return m_layout; }

    void setDataSource(HapticCarouselDataSource *dataSource);
    HapticCarouselDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(HapticCarouselDelegate *delegate) { m_delegate = delegate; }
    HapticCarouselDelegate *delegate() const { return m_delegate; }
    // Asks the data source again for the number of items and the visible cells.
    void reloadData();
    int numberOfItems() const override { return m_itemCount; }

    // The item centred on the first layout pass.
    int initialIndex() const { return m_initialIndex; }
    void setInitialIndex(int index) { m_initialIndex = index; }
    bool didFirstLoad() const { return m_didFirstLoad; }

    void setDecelerationRate(DecelerationRate rate);

    // The visible rectangle in content coordinates: x is the content offset.
    QRectF bounds() const override;
    QPointF contentOffset() const { return {scrollOffset(), 0}; }
    QSizeF contentSize() const { return m_layout.collectionViewContentSize(); }
    // Moves the content, animated over 0.3 s or at once. An animated move is not a deceleration: it
    // ends without scrollViewDidEndDecelerating.
    void setContentOffset(const QPointF &offset, bool animated);
    // The total horizontal translation of the current or last drag or wheel burst; positive when the
    // content moved right (towards earlier items).
    QPointF panTranslation() const { return m_panTranslation; }
    bool isDragging() const;
    // Moving after a release (or a wheel burst) towards the target the delegate chose.
    bool isDecelerating() const { return m_motion == Motion::decelerating; }
    bool isAnimating() const { return m_motion == Motion::animating; }

    // For the data source: a cell from the reuse pool, or a new one when the pool is empty.
    PatternSelectorCell *dequeueReusableCell(int item);
    PatternSelectorCell *cellForItem(int item) const { return m_visibleCells.value(item); }
    // The cells on screen, in item order.
    QList<PatternSelectorCell *> visibleCells() const { return m_visibleCells.values(); }
    // The item whose frame holds a point in content coordinates.
    std::optional<int> indexForItemAtPoint(const QPointF &point) const;
    // The item a visible cell shows.
    std::optional<int> itemOfCell(const PatternSelectorCell *cell) const;
    // The item centred, or being centred: the current choice.
    int currentItem() const { return restingItem(); }
    // Chooses an item as a tap on it does (assistive technologies press a cell this way).
    void selectItem(int item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    qreal maximumScrollOffset() const override { return maximumOffset(); }
    qreal contentLength() const override { return contentSize().width(); }

protected:
    void scrollOffsetChanged(qreal offset) override;
    qreal scrollerStartOffset() const override { return clampedOffset(scrollOffset()); }
    void scrollerStateChanged(QScroller::State previous, QScroller::State state) override;
    void moveScrollOffset(qreal target, bool animated) override;
    void wheelBurstEnded() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Motion { idle, dragging, decelerating, animating };

    void layoutSubviews();
    void layoutCells();
    qreal maximumOffset() const;
    qreal clampedOffset(qreal x) const;
    void beginDragging();
    void endDragging(const QPointF &velocity, const QPointF &naturalTarget);
    void moveTo(qreal x, int milliseconds, Motion motion);
    int restingItem() const;

    HapticCarouselLayout m_layout;
    HapticCarouselDataSource *m_dataSource = nullptr;
    HapticCarouselDelegate *m_delegate = nullptr;
    int m_itemCount = 0;
    int m_initialIndex = 0;
    bool m_didFirstLoad = false;

    Motion m_motion = Motion::idle;
    qreal m_motionTarget = 0;
    qreal m_dragStartOffset = 0;
    bool m_pressInterruptedMotion = false;
    QPointF m_panTranslation;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_keyboardFocus = false;

    QMap<int, PatternSelectorCell *> m_visibleCells;
    QList<PatternSelectorCell *> m_reusableCells;
};
