/*
 * Keeps one real-valued offset along an axis and moves it from three sources: QScroller's kinetic
 * drag, through ScrollPrepare and Scroll events; programmatic moves, through a QVariantAnimation;
 * and whatever a subclass does with wheel bursts timed by m_wheelIdle. Each path ends in
 * setScrollOffset, which asks the subclass to lay out and shows the overlay bar. The bar is a real
 * QScrollBar kept in step under m_updatingIndicator, so dragging it moves the offset but syncing
 * it does not echo back. A rest timer and an opacity fade hide it once nothing moves, and focus
 * changes across the application are watched to bring focused descendants into view.
 */
#include "platform/widgets/ScrollView.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kMoveMs = 250;
// The bar stays this long after the content comes to rest, then fades out.
constexpr int kIndicatorRestMs = 600;
constexpr int kIndicatorFadeMs = 250;
constexpr int kIndicatorThickness = 6;
constexpr int kIndicatorInset = 2;

} // namespace

ScrollView::ScrollView(Qt::Orientation orientation, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_orientation(orientation)
    , m_animation(new QVariantAnimation(this))
    , m_indicator(new QScrollBar(orientation, this))
    , m_indicatorOpacity(new QGraphicsOpacityEffect(m_indicator))
    , m_indicatorFade(new QVariantAnimation(this))
{
    // The content draws the whole view: no frame, no background of the viewport's own, and no bars
    // that take room from it.
    setFrameShape(QFrame::NoFrame);
    // The area's own bars would narrow the viewport; the overlay indicator stands in for them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setBackgroundRole(QPalette::NoRole);
    setFocusPolicy(Qt::StrongFocus);

    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setScrollOffset(value.toReal()); });

    m_wheelIdle.setSingleShot(true);
    connect(&m_wheelIdle, &QTimer::timeout, this, [this] { wheelBurstEnded(); });
    // This fires for every focus change in the application; focusChanged keeps only widgets inside
    // this viewport.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });

    // The gesture lets mouse drags drive the scroller as well as touch.
    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
    m_scroller = QScroller::scroller(this);
    QScrollerProperties properties = m_scroller->scrollerProperties();
    // Overshoot is turned off on the cross axis only, so a vertical list cannot be pulled
    // sideways, while the scroll axis keeps the scroller's own overshoot setting.
    properties.setScrollMetric(orientation == Qt::Vertical ? QScrollerProperties::HorizontalOvershootPolicy
                                                           : QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::FrameRate, QVariant::fromValue(QScrollerProperties::Fps60));
    m_scroller->setScrollerProperties(properties);
    // m_scrollerState is updated before the hook runs, so a subclass reading scrollerState()
    // inside scrollerStateChanged already sees the new state.
    connect(m_scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        const QScroller::State previous = std::exchange(m_scrollerState, state);
        scrollerStateChanged(previous, state);
    });

    // A real scroll bar, drawn over the content's edge while it moves.
    m_indicator->setFocusPolicy(Qt::NoFocus);
    // Mouse events that the bar leaves unhandled do not pass up to the view.
    m_indicator->setAttribute(Qt::WA_NoMousePropagation);
    m_indicator->setStyleSheet(QStringLiteral(
        "QScrollBar { background: transparent; border: none; width: %1px; height: %1px; }"
        "QScrollBar::handle { background: rgba(0, 0, 0, 0.35); border-radius: 2px; min-width: 24px; min-height: 24px; margin: 1px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                                   .arg(kIndicatorThickness));
    m_indicator->setGraphicsEffect(m_indicatorOpacity);
    m_indicator->hide();
    // Moving the bar by hand cancels any programmatic animation and jumps the content there. The
    // guard drops the valueChanged that updateIndicator's own setValue causes.
    connect(m_indicator, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingIndicator) {
            stopScrollAnimation();
            setScrollOffset(value);
        }
    });
    m_indicatorRest.setSingleShot(true);
    m_indicatorRest.setInterval(kIndicatorRestMs);
    connect(&m_indicatorRest, &QTimer::timeout, this, [this] {
        // While the bar is held, the scroller is active or an animation runs, the wait starts
        // over, so the fade begins only after 600 ms of real rest.
        if (m_indicator->isSliderDown() || m_scrollerState != QScroller::Inactive || isScrollAnimationRunning()) {
            m_indicatorRest.start();
            return;
        }
        m_indicatorFade->start();
    });
    m_indicatorFade->setStartValue(1.0);
    m_indicatorFade->setEndValue(0.0);
    m_indicatorFade->setDuration(kIndicatorFadeMs);
    connect(m_indicatorFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_indicatorOpacity->setOpacity(value.toReal());
    });
    // Once faded, the bar is hidden so it takes no clicks; showIndicator restores full opacity
    // before showing it again.
    connect(m_indicatorFade, &QVariantAnimation::finished, m_indicator, &QWidget::hide);
}

ScrollView::~ScrollView()
{
    QScroller::ungrabGesture(this);
}

qreal ScrollView::clampedScrollOffset(qreal offset) const
{
    // When the content is shorter than the viewport, the maximum can fall below the minimum. The
    // upper bound is then raised to the minimum, so with minimum 0 and maximum -50 every offset
    // clamps to 0.
    return qBound(minimumScrollOffset(), offset, qMax(minimumScrollOffset(), maximumScrollOffset()));
}

qreal ScrollView::viewportLength() const
{
    return m_orientation == Qt::Vertical ? viewport()->height() : viewport()->width();
}

void ScrollView::setShowsScrollIndicator(bool shows)
{
    m_showsIndicator = shows;
    if (!shows)
        m_indicator->hide();
}

void ScrollView::setScrollOffset(qreal offset)
{
    // An exact match skips a redundant layout and keeps the indicator from flashing.
    if (offset == m_offset)
        return;
    m_offset = offset;
    scrollOffsetChanged(offset);
    showIndicator();
}

void ScrollView::scrollRectToVisible(const QRect &rect, bool animated)
{
    const bool vertical = m_orientation == Qt::Vertical;
    const qreal start = vertical ? rect.top() : rect.left();
    // QRect's bottom and right are inclusive, hence the + 1.
    const qreal end = vertical ? rect.bottom() + 1 : rect.right() + 1;
    const qreal length = viewportLength();
    qreal target = m_offset;
    // With a viewport of 400 at offset 100, a rect spanning 450..520 ends past 500, so the target
    // becomes 520 - 400 = 120. A rect longer than the viewport, or one starting above it, is
    // aligned by its start instead.
    if (end - start > length || start < m_offset)
        target = start;
    else if (end > m_offset + length)
        target = end - length;
    target = clampedScrollOffset(target);
    // Differences below a hundredth of a pixel start no move.
    if (std::abs(target - m_offset) >= 0.01)
        moveScrollOffset(target, animated);
}

void ScrollView::moveScrollOffset(qreal target, bool animated)
{
    if (animated) {
        animateScrollOffset(target, kMoveMs);
    } else {
        stopScrollAnimation();
        setScrollOffset(target);
    }
}

void ScrollView::ensureWidgetVisible(QWidget *child, int margin)
{
    if (!child || !viewport()->isAncestorOf(child))
        return;
    QRect target = focusRectFor(child);
    // The rect grown by the margin is clipped to the content's span so the margin never asks to
    // scroll past either end. qMax(1, ...) keeps that span non-empty when the content length is 0.
    const int length = qMax(1, int(contentLength()));
    if (m_orientation == Qt::Vertical)
        target = target.adjusted(0, -margin, 0, margin).intersected(QRect(target.left(), 0, target.width(), length));
    else
        target = target.adjusted(-margin, 0, margin, 0).intersected(QRect(0, target.top(), length, target.height()));
    scrollRectToVisible(target, true);
}

QRect ScrollView::focusRectFor(QWidget *focused) const
{
    // contentOrigin is minus the offset, so subtracting it adds the offset back: a widget at
    // viewport y 30 with offset 200 lies at content y 230.
    return QRect(focused->mapTo(viewport(), QPoint(0, 0)) - contentOrigin(), focused->size());
}

QPoint ScrollView::contentOrigin() const
{
    // The offset is rounded so widgets land on whole pixels.
    const int shift = -qRound(m_offset);
    return m_orientation == Qt::Vertical ? QPoint(0, shift) : QPoint(shift, 0);
}

void ScrollView::stopScroller()
{
    // The flag makes event() swallow the Scroll events the scroller sends while it stops, so the
    // content stays where it is.
    m_stoppingScroller = true;
    m_scroller->stop();
    m_stoppingScroller = false;
}

void ScrollView::scrollerStateChanged(QScroller::State, QScroller::State)
{
}

void ScrollView::animateScrollOffset(qreal target, int milliseconds)
{
    // A running move is replaced. Because the new one starts from the current offset, the content
    // changes course from wherever it is, without a jump.
    m_animation->stop();
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(target);
    m_animation->setDuration(milliseconds);
    m_animation->start();
}

void ScrollView::stopScrollAnimation()
{
    m_animation->stop();
}

bool ScrollView::isScrollAnimationRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

bool ScrollView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ScrollPrepare: {
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        // Ignoring the prepare event refuses the drag.
        if (!scrollerWillPrepare()) {
            prepare->ignore();
            return true;
        }
        const qreal minimum = minimumScrollOffset();
        // The range is held at 0 or more, so content shorter than the viewport gets an empty range
        // at the minimum rather than a negative rectangle.
        const qreal range = qMax<qreal>(0, maximumScrollOffset() - minimum);
        prepare->setViewportSize(QSizeF(viewport()->size()));
        if (m_orientation == Qt::Vertical) {
            prepare->setContentPosRange(QRectF(0, minimum, 0, range));
            prepare->setContentPos(QPointF(0, scrollerStartOffset()));
        } else {
            prepare->setContentPosRange(QRectF(minimum, 0, range, 0));
            prepare->setContentPos(QPointF(scrollerStartOffset(), 0));
        }
        prepare->accept();
        return true;
    }
    case QEvent::Scroll: {
        const auto *scroll = static_cast<QScrollEvent *>(event);
        if (m_stoppingScroller)
            return true;
        // Past an end the scroller reports how far the content is pulled beyond it.
        const QPointF position = scroll->contentPos() + scroll->overshootDistance();
        scrollerMoved(m_orientation == Qt::Vertical ? position.y() : position.x());
        return true;
    }
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Sent to the view itself rather than its viewport (the area would drop them): handled alike.
        return QFrame::event(event);
    default:
        return QAbstractScrollArea::event(event);
    }
}

bool ScrollView::viewportEvent(QEvent *event)
{
    // The area itself handles the scroller's events; the viewport's own scrolling stays out of it.
    if (event->type() == QEvent::ScrollPrepare || event->type() == QEvent::Scroll)
        return ScrollView::event(event);
    return QAbstractScrollArea::viewportEvent(event);
}

void ScrollView::scrollContentsBy(int, int)
{
    // The offset moves the content, not the area's own (unused) scroll bars.
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeIndicator();
    updateIndicator();
}

void ScrollView::showIndicator()
{
    // No bar appears when there is nothing to scroll or the view is hidden.
    if (!m_showsIndicator || maximumScrollOffset() <= minimumScrollOffset() || !isVisible())
        return;
    updateIndicator();
    // A fade in progress is cut short, so a new move shows the bar at once at full opacity.
    m_indicatorFade->stop();
    m_indicatorOpacity->setOpacity(1.0);
    placeIndicator();
    // The bar and the viewport are both children of the area, so raising the bar keeps it drawn
    // above the viewport.
    m_indicator->raise();
    m_indicator->show();
    m_indicatorRest.start();
}

void ScrollView::updateIndicator()
{
    m_updatingIndicator = true;
    const int minimum = qRound(minimumScrollOffset());
    m_indicator->setRange(minimum, qMax(minimum, qRound(maximumScrollOffset())));
    // A page step of the viewport's length sizes the handle to the visible fraction of the
    // content.
    m_indicator->setPageStep(qMax(1, qRound(viewportLength())));
    // While the content is pulled past an end, the bar stays pinned at that end.
    m_indicator->setValue(qRound(clampedScrollOffset(m_offset)));
    m_updatingIndicator = false;
}

void ScrollView::placeIndicator()
{
    const QRect area = viewport()->geometry();
    if (m_orientation == Qt::Vertical)
        m_indicator->setGeometry(area.right() + 1 - kIndicatorThickness - kIndicatorInset, area.top() + kIndicatorInset,
                                 kIndicatorThickness, qMax(0, area.height() - 2 * kIndicatorInset));
    else
        m_indicator->setGeometry(area.left() + kIndicatorInset, area.bottom() + 1 - kIndicatorThickness - kIndicatorInset,
                                 qMax(0, area.width() - 2 * kIndicatorInset), kIndicatorThickness);
}

void ScrollView::focusChanged(QWidget *now)
{
    // Only focus moved by the keyboard scrolls; a click lands where the user can see.
    if (!now || !viewport()->isAncestorOf(now) || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    ensureWidgetVisible(now);
}
