/*
 * The horizontal style strip: a scroll view that places PatternSelectorCell widgets from its
 * layout object, returns cells that leave the view to a pool and asks the data source for the ones
 * arriving. Every way a motion ends (a release, a wheel burst, a press that stops a moving strip)
 * goes through endDragging: the layout proposes a resting offset, the delegate may change it, and
 * the kinetic scroller carries the settling move. m_motion records whether the strip is idle,
 * dragging, decelerating or animating, and the scroller's state callbacks move it between these;
 * only a deceleration that reaches its target is reported to the delegate as ended. Taps, arrow
 * keys and screen reader presses choose items through the delegate.
 */
#include "ui/generator/HapticCarousel.h"

#include "platform/widgets/Palette.h"
#include "platform/widgets/SelectableItemAccessible.h"

#include "platform/Localization.h"
#include "ui/generator/HapticCarouselDataSource.h"
#include "ui/generator/HapticCarouselDelegate.h"
#include "ui/generator/PatternSelectorCell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollerProperties>
#include <QSet>
#include <QWheelEvent>

#include <cmath>

namespace {

// The carousel a cell belongs to, found through the viewport's parent; nullptr when the cell has
// no parent or the viewport is not inside a HapticCarousel.
HapticCarousel *stripOf(const PatternSelectorCell *cell)
{
    // Cells sit in the strip's viewport.
    QWidget *viewport = cell->parentWidget();
    return viewport ? qobject_cast<HapticCarousel *>(viewport->parentWidget()) : nullptr;
}

// The strip's cells are its children for a screen reader, not the viewport holding them.
class CarouselAccessible final : public QAccessibleWidget
{
public:
    explicit CarouselAccessible(HapticCarousel *carousel)
        : QAccessibleWidget(carousel, QAccessible::List)
    {
    }

    // Counts the viewport's direct PatternSelectorCell children, so hidden cells waiting in the
    // reuse pool are counted too.
    int childCount() const override { return int(cells().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<PatternSelectorCell *> all = cells();
        // An index outside the children gives nullptr.
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *cell = child ? qobject_cast<PatternSelectorCell *>(child->object()) : nullptr;
        // -1 for a null child or one that is not a cell of this strip.
        return cell ? int(cells().indexOf(cell)) : -1;
    }

private:
    QList<PatternSelectorCell *> cells() const
    {
        return static_cast<HapticCarousel *>(widget())->viewport()->findChildren<PatternSelectorCell *>(Qt::FindDirectChildrenOnly);
    }
};

// Screen readers read the strip as a list of styles, each cell an item named by its style, the
// current style selected; pressing an item chooses it as a tap does.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    // Installed once from the constructor; answers nullptr for every other object so other
    // factories or the default interfaces apply.
    if (auto *carousel = qobject_cast<HapticCarousel *>(object))
        return new CarouselAccessible(carousel);
    if (auto *cell = qobject_cast<PatternSelectorCell *>(object)) {
        // Looked up again on every call, so a cell reused for another item reports its present
        // item, and a pooled cell reports no index.
        const auto item = [cell]() -> std::pair<HapticCarousel *, std::optional<int>> {
            HapticCarousel *strip = stripOf(cell);
            return {strip, strip ? strip->itemOfCell(cell) : std::nullopt};
        };
        auto *accessible = new SelectableItemAccessible(cell, QAccessible::ListItem,
                                                        {[cell] { return cell->subtitle(); },
                                                         [item] {
                                                             const auto [strip, index] = item();
                                                             // Selected only while the cell shows the strip's
                                                             // current item.
                                                             return index && *index == strip->currentItem();
                                                         },
                                                         [item] {
                                                             // A press on a pooled cell does nothing; selectItem
                                                             // still refuses it during a drag or out of range.
                                                             if (const auto [strip, index] = item(); index)
                                                                 strip->selectItem(*index);
                                                         }});
        // The list is the strip the cell sits in when the interface is created.
        accessible->setList(stripOf(cell));
        return accessible;
    }
    return nullptr;
}

// A programmatic animated move, as the platform's animated content offset change takes.
constexpr int kAnimationMilliseconds = 300;
// Wheel events further apart than this start a new burst; a burst ends in a snap.
constexpr int kWheelBurstGapMilliseconds = 160;
// QScroller's deceleration factors: its default, and a quick stop for a strip of small items.
constexpr qreal kNormalDeceleration = 0.125;
constexpr qreal kFastDeceleration = 0.9;

// How long the settling move after a release takes: the time a constant deceleration from the
// release speed needs for the distance, within bounds that keep it quick but visible.
int settleMilliseconds(qreal distance, qreal speed)
{
    // With a release speed above 1 px/s, a constant deceleration to rest takes 2d/v: 60 px at 400
    // px/s gives 0.3 s, 300 ms. Without speed the time grows with the square root of the distance:
    // 100 px gives 0.12 + 0.25 = 0.37 s. Results are held to 150..600 ms, so 10 px at 1000 px/s
    // (20 ms) becomes 150.
    const qreal seconds = speed > 1 ? 2 * distance / speed : 0.12 + 0.025 * std::sqrt(distance);
    return qBound(150, int(seconds * 1000), 600);
}

} // namespace

HapticCarousel::HapticCarousel(const QSizeF &centerCell, const QSizeF &normalCell, QWidget *parent)
    : ScrollView(Qt::Horizontal, parent)
    , m_layout(centerCell, normalCell)
{
    // A function-local static runs the lambda only on the first construction, so the factory is
    // installed once however many strips exist.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // The layout needs the view back, for its bounds and item count.
    m_layout.setCollectionView(this);
    // Sized like a plain widget, not like a scroll area.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(Localization::text("Styles"));
    setShowsScrollIndicator(false);
    setWheelBurstGap(kWheelBurstGapMilliseconds);
    setDecelerationRate(DecelerationRate::normal);
}

HapticCarousel::~HapticCarousel() = default;

void HapticCarousel::setDataSource(HapticCarouselDataSource *dataSource)
{
    m_dataSource = dataSource;
    // Reloading at once makes the cells and count follow the new source; a null source leaves the
    // strip empty.
    reloadData();
}

void HapticCarousel::reloadData()
{
    // Every visible cell goes back to the pool; a negative count from the data source is treated
    // as zero.
    for (PatternSelectorCell *cell : std::as_const(m_visibleCells)) {
        cell->prepareForReuse();
        cell->hide();
        m_reusableCells.append(cell);
    }
    m_visibleCells.clear();
    m_itemCount = m_dataSource ? std::max(0, m_dataSource->numberOfItems(this)) : 0;
    // Invalidating makes layoutCells run prepareLayout again for the new count.
    m_layout.invalidateLayout();
    layoutCells();
}

void HapticCarousel::setDecelerationRate(DecelerationRate rate)
{
    // Only the deceleration factor changes; the scroller's other properties are kept.
    QScrollerProperties properties = scroller()->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor,
                               rate == DecelerationRate::fast ? kFastDeceleration : kNormalDeceleration);
    scroller()->setScrollerProperties(properties);
}

QRectF HapticCarousel::bounds() const
{
    // The visible rectangle in content coordinates: x is the scroll offset, y stays 0 because the
    // strip only scrolls sideways.
    return {scrollOffset(), 0, qreal(viewport()->width()), qreal(viewport()->height())};
}

bool HapticCarousel::isDragging() const
{
    return m_motion == Motion::dragging;
}

void HapticCarousel::setContentOffset(const QPointF &offset, bool animated)
{
    if (animated) {
        // The animated path clamps the offset to the content and hands the move to the scroller as
        // Motion::animating.
        moveTo(clampedOffset(offset.x()), kAnimationMilliseconds, Motion::animating);
        return;
    }
    // Idle first, so that stopping the scroller reports no end of a deceleration.
    m_motion = Motion::idle;
    if (scrollerState() != QScroller::Inactive)
        stopScroller();
    setScrollOffset(offset.x());
}

void HapticCarousel::moveScrollOffset(qreal target, bool animated)
{
    setContentOffset(QPointF(target, 0), animated);
}

PatternSelectorCell *HapticCarousel::dequeueReusableCell(int item)
{
    Q_UNUSED(item);
    // The pool is shared by all items, so the item is not used; a new cell is created hidden as a
    // child of the viewport, which owns it.
    if (!m_reusableCells.isEmpty())
        return m_reusableCells.takeLast();
    auto *cell = new PatternSelectorCell(viewport());
    cell->hide();
    return cell;
}

std::optional<int> HapticCarousel::indexForItemAtPoint(const QPointF &point) const
{
    return m_layout.itemAtPoint(point);
}

std::optional<int> HapticCarousel::itemOfCell(const PatternSelectorCell *cell) const
{
    // A linear search over the visible cells; a pooled cell gives nullopt.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

void HapticCarousel::selectItem(int item)
{
    // Ignored during a drag, without a delegate, or for an item outside 0..count-1.
    if (item >= 0 && item < m_itemCount && m_motion != Motion::dragging && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, item);
}

QSize HapticCarousel::sizeHint() const
{
    const QSizeF center = m_layout.centerCell();
    // Room for the centre cell and four normal cells: with an 80×80 centre cell and 50-wide normal
    // cells, 280×84.
    return {int(std::ceil(center.width() + 4 * m_layout.normalCell().width())), int(std::ceil(center.height())) + 4};
}

QSize HapticCarousel::minimumSizeHint() const
{
    // The plain widget minimum, not the scroll area's.
    return QWidget::minimumSizeHint();
}

qreal HapticCarousel::maximumOffset() const
{
    // Items sit one normal width apart, so 10 items of width 50 give 450; zero or one item gives
    // 0.
    return std::max<qreal>(0, (m_itemCount - 1) * m_layout.normalCell().width());
}

qreal HapticCarousel::clampedOffset(qreal x) const
{
    return std::clamp<qreal>(x, 0, maximumOffset());
}

void HapticCarousel::layoutSubviews()
{
    if (m_layout.shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout.invalidateLayout();
    if (!m_didFirstLoad) {
        // Only on the first layout: starts on m_initialIndex, e.g. index 3 at width 50 gives
        // offset 150, clamped to the content.
        setScrollOffset(clampedOffset(m_initialIndex * m_layout.normalCell().width()));
        m_didFirstLoad = true;
    }
    layoutCells();
}

void HapticCarousel::layoutCells()
{
    // The order matters: prepare, find the items in view, pool the cells no longer wanted,
    // prefetch the newcomers, then create and place cells.
    if (m_layout.needsPrepare())
        m_layout.prepareLayout();
    const QList<HapticCarouselLayout::Attributes> shown =
        m_dataSource ? m_layout.layoutAttributesForElementsInRect(bounds()) : QList<HapticCarouselLayout::Attributes>();

    QSet<int> wanted;
    for (const HapticCarouselLayout::Attributes &attributes : shown)
        wanted.insert(attributes.item);
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        PatternSelectorCell *cell = it.value();
        cell->prepareForReuse();
        cell->hide();
        m_reusableCells.append(cell);
        it = m_visibleCells.erase(it);
    }

    // Gathered before any cell is created, so prefetchItems sees only items without a cell.
    QList<int> arriving;
    for (const HapticCarouselLayout::Attributes &attributes : shown) {
        if (!m_visibleCells.contains(attributes.item))
            arriving.append(attributes.item);
    }
    if (!arriving.isEmpty())
        m_dataSource->prefetchItems(this, arriving);

    for (const HapticCarouselLayout::Attributes &attributes : shown) {
        PatternSelectorCell *cell = m_visibleCells.value(attributes.item);
        if (!cell) {
            // A null cell skips the item. removeOne keeps the pool from holding a now visible
            // cell, however the data source obtained it.
            cell = m_dataSource->cellForItem(this, attributes.item);
            if (!cell)
                continue;
            m_reusableCells.removeOne(cell);
            m_visibleCells.insert(attributes.item, cell);
        }
        // Layout frames are in content coordinates; subtracting the offset puts them in the
        // viewport, e.g. frame x 200 at offset 150 lands at 50.
        cell->setFrame(attributes.frame.translated(-scrollOffset(), 0));
        if (cell->isHidden())
            cell->show();
    }
}

void HapticCarousel::scrollOffsetChanged(qreal)
{
    if (m_layout.shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout.invalidateLayout();
    layoutCells();
    // Each offset change relayouts the cells before the delegate hears of the scroll.
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void HapticCarousel::scrollerStateChanged(QScroller::State, QScroller::State state)
{
    switch (state) {
    case QScroller::Pressed:
        // A finger on a moving strip stops it; a wheel burst ends under it.
        m_pressInterruptedMotion = m_motion != Motion::idle || isWheelBurstActive();
        // m_pressInterruptedMotion lets Inactive settle the strip when the press ends without a
        // drag.
        stopWheelBurst();
        m_motion = Motion::idle;
        m_dragStartOffset = scrollOffset();
        break;
    case QScroller::Dragging:
        // A drag settles through its own release, so the interrupted press needs no settling of
        // its own.
        m_pressInterruptedMotion = false;
        beginDragging();
        break;
    case QScroller::Scrolling:
        // Scrolling after a drag is a release with momentum; finalPosition is where the scroller
        // would stop by itself.
        if (m_motion == Motion::dragging) {
            // QScroller speaks in metres per second.
            const QPointF velocity(scroller()->velocity().x() * scroller()->pixelPerMeter().x(), 0);
            endDragging(velocity, scroller()->finalPosition());
        }
        break;
    case QScroller::Inactive:
        if (m_motion == Motion::dragging) {
            // A release without momentum settles from the present offset with no speed.
            endDragging(QPointF(), contentOffset());
        } else if (m_motion == Motion::decelerating || m_motion == Motion::animating) {
            const bool decelerated = m_motion == Motion::decelerating;
            m_motion = Motion::idle;
            // Farther than half a pixel from the target means the move was cut short.
            if (std::abs(scrollOffset() - m_motionTarget) >= 0.5) {
                // Stopped short by a press that did not become a drag: settle from here.
                m_dragStartOffset = scrollOffset();
                endDragging(QPointF(), contentOffset());
            } else if (decelerated && m_delegate) {
                m_delegate->scrollViewDidEndDecelerating(this);
            }
        } else if (m_pressInterruptedMotion) {
            // Stopped between items without a drag: settle as after a release that stayed put.
            m_pressInterruptedMotion = false;
            endDragging(QPointF(), contentOffset());
        }
        break;
    }
}

void HapticCarousel::beginDragging()
{
    m_motion = Motion::dragging;
    m_panTranslation = QPointF();
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
}

void HapticCarousel::endDragging(const QPointF &velocity, const QPointF &naturalTarget)
{
    m_motion = Motion::idle;
    // Positive when the strip moved back towards the start: a drag from 100 to 160 gives -60.
    m_panTranslation = QPointF(m_dragStartOffset - scrollOffset(), 0);
    // Where the strip would rest by itself is always within the content, even when released while
    // pulled past an end.
    QPointF target = m_layout.targetContentOffsetForProposedContentOffset(QPointF(clampedOffset(naturalTarget.x()), 0));
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(this, velocity, &target);
    // The delegate's target is clamped again, so it can never leave the content.
    const qreal x = clampedOffset(target.x());
    // The settling time comes from the distance still to go and the release speed.
    moveTo(x, settleMilliseconds(std::abs(x - scrollOffset()), std::abs(velocity.x())), Motion::decelerating);
}

void HapticCarousel::moveTo(qreal x, int milliseconds, Motion motion)
{
    m_motionTarget = x;
    if (std::abs(x - scrollOffset()) < 0.01) {
        // Already there: stop any momentum; there is no deceleration to report.
        m_motion = Motion::idle;
        if (scrollerState() == QScroller::Scrolling)
            stopScroller();
        setScrollOffset(x);
        return;
    }
    m_motion = motion;
    // The kinetic scroller carries the settling move, so a press stops it as it stops a flick.
    scroller()->scrollTo(QPointF(x, 0), milliseconds);
    if (scroller()->state() != QScroller::Scrolling && m_motion == motion) {
        // Refused while a finger is down.
        m_motion = Motion::idle;
    }
}

void HapticCarousel::wheelBurstEnded()
{
    // A wheel burst ends as a release with no speed, snapping from where the wheel left the strip.
    endDragging(QPointF(), contentOffset());
}

int HapticCarousel::restingItem() const
{
    // While moving, the target counts, so repeated arrow keys advance from where the strip will
    // stop. Offset 130 at width 50 rounds 2.6 to item 3; the result stays within 0..count-1, and 0
    // when empty.
    const qreal x = (m_motion == Motion::decelerating || m_motion == Motion::animating) ? m_motionTarget : scrollOffset();
    return std::clamp(int(std::lround(x / m_layout.normalCell().width())), 0, std::max(0, m_itemCount - 1));
}

void HapticCarousel::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutSubviews();
}

void HapticCarousel::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    layoutSubviews();
}

void HapticCarousel::paintEvent(QPaintEvent *)
{
    // The ring is drawn only with keyboard focus and at least one item.
    if (!m_keyboardFocus || m_itemCount == 0)
        return;
    // The keyboard's place: a ring around the centred thumbnail.
    const QSizeF center = m_layout.centerCell();
    const qreal diameter = center.width() - 4;
    // Centred across; down, the centre cell's top plus 2 px and the radius.
    const QPointF middle(viewport()->width() / 2.0, (viewport()->height() - center.height()) / 2 + 2 + diameter / 2);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::current().accent, Palette::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(middle, diameter / 2 + 2, diameter / 2 + 2);
}

void HapticCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Kept to tell a tap from a drag on release.
        m_pressPosition = event->position().toPoint();
    }
    event->accept();
}

void HapticCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // Moving farther than the platform's drag distance makes it no tap.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() > QApplication::startDragDistance())
        return;
    if (m_motion == Motion::dragging)
        return;
    // The release point is in viewport coordinates; adding the offset gives content coordinates
    // for the layout.
    const std::optional<int> item = indexForItemAtPoint(event->position() + contentOffset());
    if (item && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, *item);
}

void HapticCarousel::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // The wheel is ignored while a finger holds or drags the strip.
    if (scrollerState() == QScroller::Pressed || scrollerState() == QScroller::Dragging)
        return;
    // A notch moves half an item, so one notch always ends one item further in its direction.
    const QPointF delta = event->pixelDelta().isNull()
        ? QPointF(event->angleDelta()) * (m_layout.normalCell().width() / 2 / 120.0)
        : QPointF(event->pixelDelta());
    // The larger axis wins, so a vertical wheel also moves the sideways strip; with 50-wide items
    // a 120-unit notch moves 25 px.
    const qreal step = std::abs(delta.x()) >= std::abs(delta.y()) ? delta.x() : delta.y();
    if (step != 0) {
        // The first event of a burst stops any motion and starts a drag from the present offset.
        if (!isWheelBurstActive()) {
            if (scrollerState() != QScroller::Inactive) {
                m_motion = Motion::idle;
                stopScroller();
            }
            m_dragStartOffset = scrollOffset();
            beginDragging();
        }
        // A positive step moves towards the start; the offset never leaves the content.
        setScrollOffset(clampedOffset(scrollOffset() - step));
        continueWheelBurst();
    }
    // A ScrollEnd phase ends the burst at once instead of waiting for the gap.
    if (event->phase() == Qt::ScrollEnd && isWheelBurstActive()) {
        stopWheelBurst();
        wheelBurstEnded();
    }
}

void HapticCarousel::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    if (event->key() == Qt::Key_Left)
        direction = -1;
    else if (event->key() == Qt::Key_Right)
        direction = 1;
    // Only plain Left and Right are handled; e.g. Shift+Left goes to QWidget. A keypad flag alone
    // still counts as plain.
    if (direction == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_motion == Motion::dragging)
        return;
    // One item from where the strip rests or will rest; past either end nothing happens.
    const int item = restingItem() + direction;
    if (item >= 0 && item < m_itemCount && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, item);
}

void HapticCarousel::focusInEvent(QFocusEvent *event)
{
    ScrollView::focusInEvent(event);
    // The ring shows only for focus by Tab or Backtab, not by a click.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    viewport()->update();
}

void HapticCarousel::focusOutEvent(QFocusEvent *event)
{
    ScrollView::focusOutEvent(event);
    m_keyboardFocus = false;
    viewport()->update();
}
