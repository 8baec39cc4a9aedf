/*
 * Sizes one content widget to the viewport and scrolls it vertically by moving it up by the scroll
 * offset, keeping the area's vertical scroll bar in step. layoutContent resizes the widget and
 * resets the bar's range and page step whenever the view resizes, the viewport asks for a layout,
 * or the content widget resizes or asks for a layout. scrollOffsetChanged then places the widget
 * and sets the bar. m_followingOffset marks bar changes the class makes itself, so
 * scrollContentsBy turns only the bar moves it did not make (wheel, keys) into a new offset.
 */
#include "platform/widgets/ContentScrollView.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

namespace {

// The least size a widget's layout and policy allow, as layouts reckon it.
QSize smallestSize(const QWidget *widget)
{
    // An ignored policy contributes 0. A policy that may shrink takes the minimum size hint, and
    // any other takes the larger of the two hints: with hint 300 × 200 and minimum hint 100 × 50,
    // Preferred gives 100 × 50 and Fixed gives 300 × 200.
    const QSizePolicy policy = widget->sizePolicy();
    const QSize hint = widget->sizeHint();
    const QSize minimumHint = widget->minimumSizeHint();
    QSize size(0, 0);
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        size.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? minimumHint.width()
                                                                         : qMax(hint.width(), minimumHint.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        size.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? minimumHint.height()
                                                                        : qMax(hint.height(), minimumHint.height()));
    size = size.boundedTo(widget->maximumSize());
    // An explicitly set minimum width or height replaces the computed one.
    if (widget->minimumWidth() > 0)
        size.setWidth(widget->minimumWidth());
    if (widget->minimumHeight() > 0)
        size.setHeight(widget->minimumHeight());
    // Both hints can be invalid (−1), so the result is kept from going negative.
    return size.expandedTo(QSize(0, 0));
}

} // namespace

ContentScrollView::ContentScrollView(QWidget *parent)
    : ScrollView(Qt::Vertical, parent)
{
    // Each wheel or arrow step moves the bar in steps of 20 pixels.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ContentScrollView::~ContentScrollView() = default;

void ContentScrollView::setWidget(QWidget *widget)
{
    // Setting the same widget again would install its event filter twice.
    if (m_widget == widget)
        return;
    // Only the filter on the old widget is removed; it keeps its parent.
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    if (!widget)
        return;
    // As a child of the viewport the widget is clipped by it, and moving it scrolls it. The filter
    // lets its resizes and layout requests re-run layoutContent.
    widget->setParent(viewport());
    widget->installEventFilter(this);
    widget->setAutoFillBackground(true);
    widget->show();
    layoutContent();
}

qreal ContentScrollView::maximumScrollOffset() const
{
    // This is 0 when the content is shorter than the viewport; content 1500 high in a 600 high
    // viewport gives 900.
    return qMax(0, m_contentHeight - viewport()->height());
}

void ContentScrollView::layoutContent()
{
    if (!m_widget)
        return;
    const QSize view = viewport()->size();
    QSize smallest = smallestSize(m_widget);
    const QSize largest = m_widget->maximumSize();
    const bool heightForWidth = m_widget->layout() ? m_widget->layout()->hasHeightForWidth()
                                                   : m_widget->sizePolicy().hasHeightForWidth();
    // The width is the view's width held between the smallest and largest widths, and the height
    // is at least what that width needs. In a 400 × 600 view, a widget needing 1000 at width 400
    // is sized 400 × 1000, and the bar's range becomes 0 to 400.
    if (heightForWidth) {
        const QSize fitted = view.expandedTo(smallest).boundedTo(largest);
        smallest = QSize(fitted.width(), qMax(fitted.height(), m_widget->heightForWidth(fitted.width())));
    }
    m_widget->resize(view.expandedTo(smallest).boundedTo(largest));
    m_contentHeight = m_widget->height();

    // setRange can clamp the bar's value and so call scrollContentsBy. The flag keeps that from
    // being taken for a scroll and stopping the animation.
    m_followingOffset = true;
    verticalScrollBar()->setRange(0, qMax(0, m_contentHeight - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_followingOffset = false;
    // While a gesture or animation runs, the offset may lie past the range and is left alone.
    // Otherwise it is clamped to the new range. When it is unchanged, scrollOffsetChanged is still
    // called so the widget and bar follow the new layout.
    const qreal offset = scrollerState() == QScroller::Inactive ? clampedScrollOffset(scrollOffset()) : scrollOffset();
    if (offset != scrollOffset())
        setScrollOffset(offset);
    else
        scrollOffsetChanged(offset);
}

void ContentScrollView::scrollOffsetChanged(qreal offset)
{
    // The content's top is moved up by the offset, rounded to whole pixels.
    if (m_widget)
        m_widget->move(0, -qRound(offset));
    m_followingOffset = true;
    // The offset may overscroll beyond the range; the bar only takes the clamped value.
    verticalScrollBar()->setValue(qRound(clampedScrollOffset(offset)));
    m_followingOffset = false;
}

void ContentScrollView::moveScrollOffset(qreal target, bool)
{
    // The animated flag is ignored: the offset always jumps.
    stopScrollAnimation();
    setScrollOffset(target);
}

void ContentScrollView::scrollContentsBy(int, int)
{
    // These are bar changes made by layoutContent or scrollOffsetChanged themselves.
    if (m_followingOffset)
        return;
    stopScrollAnimation();
    setScrollOffset(verticalScrollBar()->value());
}

void ContentScrollView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutContent();
}

bool ContentScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        layoutContent();
    return ScrollView::viewportEvent(event);
}

bool ContentScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // The resize made by layoutContent comes back here once. The second pass computes the same
    // size, so resize sends no further event.
    if (watched == m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        layoutContent();
    return ScrollView::eventFilter(watched, event);
}
