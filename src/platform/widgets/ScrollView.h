#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScroller>
#include <QTimer>

class QGraphicsOpacityEffect;
class QScrollBar;
class QVariantAnimation;

// The phone's scroll view: content that moves along one axis under a kinetic drag (mouse and touch,
// through QScroller, with overshoot past the ends), the wheel and the touchpad, and programmatic moves
// that may be animated. The offset is a real number and may lie outside the content while pulled past
// an end. A thin scroll bar is drawn over the content while it moves and fades out after, taking no
// room from it. Keyboard focus moving into the content brings the focused widget into view.
//
// Subclasses lay their content out in the viewport for the offset (scrollOffsetChanged), give the range
// and decide what a wheel does; the scroller's states reach them through scrollerStateChanged.
class ScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ScrollView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~ScrollView() override;

    Qt::Orientation orientation() const { return m_orientation; }

    // Along the axis: 0 shows the start of the content.
    qreal scrollOffset() const { return m_offset; }
    virtual qreal minimumScrollOffset() const { return 0; }
    virtual qreal maximumScrollOffset() const = 0;
    // The content's length along the axis.
    virtual qreal contentLength() const = 0;
    qreal clampedScrollOffset(qreal offset) const;

    // Scrolls as little as needed to show the rectangle (content coordinates), animated or at once.
    void scrollRectToVisible(const QRect &rect, bool animated);
    // Scrolls as little as needed to show a widget inside the content, with a margin around it.
    void ensureWidgetVisible(QWidget *child, int margin = 16);

    QScroller *scroller() const { return m_scroller; }
    QScroller::State scrollerState() const { return m_scrollerState; }

    // The overlay scroll bar; hidden while the content rests.
    QScrollBar *scrollIndicator() const { return m_indicator; }
    void setShowsScrollIndicator(bool shows);

protected:
    // Moves the content: the subclass lays it out for the new offset.
    void setScrollOffset(qreal offset);
    virtual void scrollOffsetChanged(qreal offset) = 0;
    // The length of the viewport along the axis.
    qreal viewportLength() const;
    // Where a drag starts from: the offset by default.
    virtual qreal scrollerStartOffset() const { return m_offset; }
    // Called before a drag takes the content; false refuses the drag.
    virtual bool scrollerWillPrepare() { return true; }
    virtual void scrollerStateChanged(QScroller::State previous, QScroller::State state);
    // Stops the scroller where the content is: stopping by itself, it would jump to a place of its own.
    void stopScroller();
    // Applies the scroller's position on each of its steps, overshoot included.
    virtual void scrollerMoved(qreal position) { setScrollOffset(position); }

    // Where scrollRectToVisible sends the content.
    virtual void moveScrollOffset(qreal target, bool animated);
    // Programmatic moves.
    void animateScrollOffset(qreal target, int milliseconds);
    void stopScrollAnimation();
    bool isScrollAnimationRunning() const;

    // Wheel and touchpad: a run of events without a pause of this length is one burst.
    void setWheelBurstGap(int milliseconds) { m_wheelIdle.setInterval(milliseconds); }
    void continueWheelBurst() { m_wheelIdle.start(); }
    void stopWheelBurst() { m_wheelIdle.stop(); }
    bool isWheelBurstActive() const { return m_wheelIdle.isActive(); }
    virtual void wheelBurstEnded() {}

    // The rectangle (content coordinates) to bring into view for a widget given keyboard focus.
    virtual QRect focusRectFor(QWidget *focused) const;
    // Where the content's origin is in the viewport, for mapping widgets into content coordinates.
    virtual QPoint contentOrigin() const;

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showIndicator();
    void updateIndicator();
    void placeIndicator();
    void focusChanged(QWidget *now);

    Qt::Orientation m_orientation;
    qreal m_offset = 0;
    QScroller *m_scroller;
    QScroller::State m_scrollerState = QScroller::Inactive;
    bool m_stoppingScroller = false;
    QVariantAnimation *m_animation;
    QTimer m_wheelIdle;

    QScrollBar *m_indicator;
    QGraphicsOpacityEffect *m_indicatorOpacity;
    QVariantAnimation *m_indicatorFade;
    QTimer m_indicatorRest;
    bool m_showsIndicator = true;
    bool m_updatingIndicator = false;
};
