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
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScrollerProperties>
#include <QSet>
#include <QWheelEvent>

#include <cmath>

namespace {

// Screen readers read the strip as a list of styles, each cell an item named by its style, the
// current style selected; pressing an item chooses it as a tap does.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *carousel = qobject_cast<HapticCarousel *>(object))
        return new QAccessibleWidget(carousel, QAccessible::List);
    if (auto *cell = qobject_cast<PatternSelectorCell *>(object)) {
        const auto item = [cell]() -> std::pair<HapticCarousel *, std::optional<int>> {
            auto *strip = qobject_cast<HapticCarousel *>(cell->parentWidget());
            return {strip, strip ? strip->itemOfCell(cell) : std::nullopt};
        };
        return new SelectableItemAccessible(cell, QAccessible::ListItem,
                                            {[cell] { return cell->subtitle(); },
                                             [item] {
                                                 const auto [strip, index] = item();
                                                 return index && *index == strip->currentItem();
                                             },
                                             [item] {
                                                 if (const auto [strip, index] = item(); index)
                                                     strip->selectItem(*index);
                                             }});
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
    const qreal seconds = speed > 1 ? 2 * distance / speed : 0.12 + 0.025 * std::sqrt(distance);
    return qBound(150, int(seconds * 1000), 600);
}

} // namespace

HapticCarousel::HapticCarousel(const QSizeF &centerCell, const QSizeF &normalCell, QWidget *parent)
    : QWidget(parent)
    , m_layout(centerCell, normalCell)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    m_layout.setCollectionView(this);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(Localization::text("Styles"));

    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
    m_scroller = QScroller::scroller(this);
    setDecelerationRate(DecelerationRate::normal);
    connect(m_scroller, &QScroller::stateChanged, this, [this](QScroller::State state) { scrollerStateChanged(state); });

    m_wheelBurstEnd.setSingleShot(true);
    m_wheelBurstEnd.setInterval(kWheelBurstGapMilliseconds);
    connect(&m_wheelBurstEnd, &QTimer::timeout, this, [this] { endWheelBurst(); });
}

HapticCarousel::~HapticCarousel()
{
    QScroller::ungrabGesture(this);
}

void HapticCarousel::setDataSource(HapticCarouselDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void HapticCarousel::reloadData()
{
    for (PatternSelectorCell *cell : std::as_const(m_visibleCells)) {
        cell->prepareForReuse();
        cell->hide();
        m_reusableCells.append(cell);
    }
    m_visibleCells.clear();
    m_itemCount = m_dataSource ? std::max(0, m_dataSource->numberOfItems(this)) : 0;
    m_layout.invalidateLayout();
    layoutCells();
}

void HapticCarousel::setDecelerationRate(DecelerationRate rate)
{
    QScrollerProperties properties = m_scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor,
                               rate == DecelerationRate::fast ? kFastDeceleration : kNormalDeceleration);
    m_scroller->setScrollerProperties(properties);
}

QRectF HapticCarousel::bounds() const
{
    return {m_offset, 0, qreal(width()), qreal(height())};
}

bool HapticCarousel::isDragging() const
{
    return m_motion == Motion::dragging;
}

void HapticCarousel::setContentOffset(const QPointF &offset, bool animated)
{
    if (animated) {
        moveTo(clampedOffset(offset.x()), kAnimationMilliseconds, Motion::animating);
        return;
    }
    // Idle first, so that stopping the scroller reports no end of a deceleration.
    m_motion = Motion::idle;
    if (m_scroller->state() != QScroller::Inactive)
        m_scroller->stop();
    applyOffset(offset.x());
}

PatternSelectorCell *HapticCarousel::dequeueReusableCell(int item)
{
    Q_UNUSED(item);
    if (!m_reusableCells.isEmpty())
        return m_reusableCells.takeLast();
    auto *cell = new PatternSelectorCell(this);
    cell->hide();
    return cell;
}

std::optional<int> HapticCarousel::indexForItemAtPoint(const QPointF &point) const
{
    return m_layout.itemAtPoint(point);
}

std::optional<int> HapticCarousel::itemOfCell(const PatternSelectorCell *cell) const
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

void HapticCarousel::selectItem(int item)
{
    if (item >= 0 && item < m_itemCount && m_motion != Motion::dragging && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, item);
}

QSize HapticCarousel::sizeHint() const
{
    const QSizeF center = m_layout.centerCell();
    return {int(std::ceil(center.width() + 4 * m_layout.normalCell().width())), int(std::ceil(center.height())) + 4};
}

qreal HapticCarousel::maximumOffset() const
{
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
        applyOffset(clampedOffset(m_initialIndex * m_layout.normalCell().width()));
        m_didFirstLoad = true;
    }
    layoutCells();
}

void HapticCarousel::layoutCells()
{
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
            cell = m_dataSource->cellForItem(this, attributes.item);
            if (!cell)
                continue;
            m_reusableCells.removeOne(cell);
            m_visibleCells.insert(attributes.item, cell);
        }
        cell->setFrame(attributes.frame.translated(-m_offset, 0));
        if (cell->isHidden())
            cell->show();
    }
}

void HapticCarousel::applyOffset(qreal x)
{
    if (x == m_offset)
        return;
    m_offset = x;
    if (m_layout.shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout.invalidateLayout();
    layoutCells();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

bool HapticCarousel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ScrollPrepare: {
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        prepare->setViewportSize(QSizeF(size()));
        prepare->setContentPosRange(QRectF(0, 0, maximumOffset(), 0));
        prepare->setContentPos(QPointF(clampedOffset(m_offset), 0));
        prepare->accept();
        return true;
    }
    case QEvent::Scroll: {
        const auto *scroll = static_cast<QScrollEvent *>(event);
        applyOffset(scroll->contentPos().x() + scroll->overshootDistance().x());
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void HapticCarousel::scrollerStateChanged(QScroller::State state)
{
    switch (state) {
    case QScroller::Pressed:
        // A finger on a moving strip stops it; a wheel burst ends under it.
        m_pressInterruptedMotion = m_motion != Motion::idle || m_wheelBurst;
        m_wheelBurst = false;
        m_wheelBurstEnd.stop();
        m_motion = Motion::idle;
        m_dragStartOffset = m_offset;
        break;
    case QScroller::Dragging:
        m_pressInterruptedMotion = false;
        beginDragging();
        break;
    case QScroller::Scrolling:
        if (m_motion == Motion::dragging) {
            // QScroller speaks in metres per second.
            const QPointF velocity(m_scroller->velocity().x() * m_scroller->pixelPerMeter().x(), 0);
            endDragging(velocity, m_scroller->finalPosition());
        }
        break;
    case QScroller::Inactive:
        if (m_motion == Motion::dragging) {
            endDragging(QPointF(), contentOffset());
        } else if (m_motion == Motion::decelerating || m_motion == Motion::animating) {
            const bool decelerated = m_motion == Motion::decelerating;
            m_motion = Motion::idle;
            if (std::abs(m_offset - m_motionTarget) >= 0.5) {
                // Stopped short by a press that did not become a drag: settle from here.
                m_dragStartOffset = m_offset;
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
    m_panTranslation = QPointF(m_dragStartOffset - m_offset, 0);
    // Where the strip would rest by itself is always within the content, even when released while
    // pulled past an end.
    QPointF target = m_layout.targetContentOffsetForProposedContentOffset(QPointF(clampedOffset(naturalTarget.x()), 0));
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(this, velocity, &target);
    const qreal x = clampedOffset(target.x());
    moveTo(x, settleMilliseconds(std::abs(x - m_offset), std::abs(velocity.x())), Motion::decelerating);
}

void HapticCarousel::moveTo(qreal x, int milliseconds, Motion motion)
{
    m_motionTarget = x;
    if (std::abs(x - m_offset) < 0.01) {
        // Already there: stop any momentum; there is no deceleration to report.
        m_motion = Motion::idle;
        if (m_scroller->state() == QScroller::Scrolling)
            m_scroller->stop();
        applyOffset(x);
        return;
    }
    m_motion = motion;
    m_scroller->scrollTo(QPointF(x, 0), milliseconds);
    if (m_scroller->state() != QScroller::Scrolling && m_motion == motion) {
        // Refused while a finger is down.
        m_motion = Motion::idle;
    }
}

void HapticCarousel::endWheelBurst()
{
    if (!m_wheelBurst)
        return;
    m_wheelBurst = false;
    m_wheelBurstEnd.stop();
    endDragging(QPointF(), contentOffset());
}

int HapticCarousel::restingItem() const
{
    const qreal x = (m_motion == Motion::decelerating || m_motion == Motion::animating) ? m_motionTarget : m_offset;
    return std::clamp(int(std::lround(x / m_layout.normalCell().width())), 0, std::max(0, m_itemCount - 1));
}

void HapticCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void HapticCarousel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutSubviews();
}

void HapticCarousel::paintEvent(QPaintEvent *)
{
    if (!m_keyboardFocus || m_itemCount == 0)
        return;
    // The keyboard's place: a ring around the centred thumbnail.
    const QSizeF center = m_layout.centerCell();
    const qreal diameter = center.width() - 4;
    const QPointF middle(width() / 2.0, (height() - center.height()) / 2 + 2 + diameter / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::current().accent, Palette::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(middle, diameter / 2 + 2, diameter / 2 + 2);
}

void HapticCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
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
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() > QApplication::startDragDistance())
        return;
    if (m_motion == Motion::dragging)
        return;
    const std::optional<int> item = indexForItemAtPoint(event->position() + contentOffset());
    if (item && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, *item);
}

void HapticCarousel::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (m_scroller->state() == QScroller::Pressed || m_scroller->state() == QScroller::Dragging)
        return;
    // A notch moves half an item, so one notch always ends one item further in its direction.
    const QPointF delta = event->pixelDelta().isNull()
        ? QPointF(event->angleDelta()) * (m_layout.normalCell().width() / 2 / 120.0)
        : QPointF(event->pixelDelta());
    const qreal step = std::abs(delta.x()) >= std::abs(delta.y()) ? delta.x() : delta.y();
    if (step != 0) {
        if (!m_wheelBurst) {
            if (m_scroller->state() != QScroller::Inactive) {
                m_motion = Motion::idle;
                m_scroller->stop();
            }
            m_wheelBurst = true;
            m_dragStartOffset = m_offset;
            beginDragging();
        }
        applyOffset(clampedOffset(m_offset - step));
        m_wheelBurstEnd.start();
    }
    if (event->phase() == Qt::ScrollEnd)
        endWheelBurst();
}

void HapticCarousel::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    if (event->key() == Qt::Key_Left)
        direction = -1;
    else if (event->key() == Qt::Key_Right)
        direction = 1;
    if (direction == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_motion == Motion::dragging)
        return;
    const int item = restingItem() + direction;
    if (item >= 0 && item < m_itemCount && m_delegate)
        m_delegate->collectionViewDidSelectItem(this, item);
}

void HapticCarousel::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void HapticCarousel::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}
