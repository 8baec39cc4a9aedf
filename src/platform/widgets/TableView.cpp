/*
 * Places every row cell from a data source in one content widget inside the viewport and scrolls
 * by moving that widget, with an optional pull-to-refresh control stacked under it. reloadData
 * recycles the old cells into per-identifier free lists and asks the data source for each row,
 * then layoutRows computes m_rowTops and the content height from the delegate's heights. Offsets
 * pass through applyOffset, which either changes the scroll offset (reported back through
 * scrollOffsetChanged) or just re-places the refresh control. The range runs from
 * minimumContentOffset, which drops below 0 while refreshing, to maximumContentOffset, and drags,
 * wheel bursts and refresh changes end by settling back into it.
 */
#include "platform/widgets/TableView.h"

#include "platform/widgets/RefreshControl.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollerProperties>
#include <QWheelEvent>

namespace {

constexpr int kScrollMs = 250;
constexpr int kWheelPauseMs = 200; // a pause this long ends a wheel or touchpad gesture
// Each raw wheel pixel past the top moves the list half a pixel.
constexpr qreal kWheelPullResistance = 0.5;
constexpr qreal kMaxPullFraction = 0.3; // of the table's height
// Dynamic property on a cell whose activated signal is already connected, so a reused cell is
// connected only once.
const char *const kConnected = "pixoveraTableViewCell";

} // namespace

TableView::TableView(QWidget *parent)
    : ScrollView(Qt::Vertical, parent)
    , m_content(new QWidget(viewport()))
{
    setWheelBurstGap(kWheelPauseMs);
    // Always pullable past the top: the refresh control lives there.
    QScrollerProperties properties = scroller()->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    // Drag overshoot moves at half the pointer's speed and is capped at 0.3 of the viewport, the
    // same cap wheelEvent applies to a wheel pull.
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, kMaxPullFraction);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.1);
    scroller()->setScrollerProperties(properties);
}

TableView::~TableView() = default;

void TableView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    // operator[] creates an empty list for an unseen identifier; takeFirst hands out the oldest
    // recycled cell.
    QList<TableViewCell *> &free = m_free[reuseIdentifier];
    if (!free.isEmpty())
        return free.takeFirst();
    const auto factory = m_factories.constFind(reuseIdentifier);
    // An unregistered identifier or an empty factory yields null rather than a default cell.
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    TableViewCell *cell = (*factory)();
    if (cell) {
        // New cells start hidden under the content widget; reloadData shows the ones it places in
        // rows.
        cell->hide();
        cell->setParent(m_content);
    }
    return cell;
}

void TableView::recycle(TableViewCell *cell)
{
    // Cells are reset before they become free, so a dequeued cell carries nothing from the row it
    // last showed.
    cell->prepareForReuse();
    cell->hide();
    m_free[cell->reuseIdentifier()].append(cell);
}

void TableView::reloadData()
{
    // m_rows is emptied before recycling, so an old cell can no longer be found by row index.
    for (TableViewCell *cell : std::exchange(m_rows, {}))
        recycle(cell);

    QWidget *header = m_delegate ? m_delegate->viewForHeader(this) : nullptr;
    // Returning the same header keeps it; a different one, or null, hands the old header to
    // deleteLater.
    if (header != m_header) {
        if (m_header)
            m_header->deleteLater();
        m_header = header;
        if (header) {
            header->setParent(m_content);
            header->show();
        }
    }

    // A negative row count counts as no rows.
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfRows(this)) : 0;
    for (int row = 0; row < count; ++row) {
        TableViewCell *cell = m_dataSource->cellForRow(this, row);
        // A missing cell becomes an empty placeholder, so row indexes stay aligned with m_rows.
        if (!cell)
            cell = new TableViewCell(QString());
        // A cell the data source returns may still be listed as free; removing it keeps it from
        // being dequeued again while it shows a row.
        for (QList<TableViewCell *> &free : m_free)
            free.removeOne(cell);
        if (cell->parentWidget() != m_content)
            cell->setParent(m_content);
        if (!cell->property(kConnected).toBool()) {
            cell->setProperty(kConnected, true);
            // The row is looked up when the cell is activated, since the same cell can show
            // another row after the next reload.
            connect(cell, &TableViewCell::activated, this, [this, cell] {
                const int index = int(m_rows.indexOf(cell));
                if (index >= 0 && m_allowsSelection && m_delegate)
                    m_delegate->didSelectRow(this, index);
            });
        }
        cell->show();
        m_rows.append(cell);
    }
    layoutRows();
    // A resting list is clamped to the new content height; a moving one keeps its offset and
    // settles when it stops.
    if (!isScrolling())
        applyOffset(clamped(scrollOffset()));
    chainFocus();
}

TableViewCell *TableView::cellForRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    const qreal top = scrollOffset();
    const qreal bottom = top + height();
    for (int row = 0; row < m_rows.size(); ++row) {
        // Row tops are content coordinates and the offset is the content's visible top: with
        // offset 100 and height 300, a row spanning 380 to 450 is listed, one spanning 400 to 460
        // is not.
        if (m_rowTops.at(row + 1) > top && m_rowTops.at(row) < bottom)
            cells.append(m_rows.at(row));
    }
    return cells;
}

QRect TableView::rectForRow(int row) const
{
    // m_rowTops has one entry more than there are rows, so row + 1 must lie inside it too.
    if (row < 0 || row + 1 >= m_rowTops.size())
        return {};
    return QRect(0, m_rowTops.at(row), width(), m_rowTops.at(row + 1) - m_rowTops.at(row));
}

void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
}

void TableView::deselectRow(int row, bool)
{
    if (TableViewCell *cell = cellForRow(row))
        cell->setHighlighted(false);
}

void TableView::setBackgroundView(QWidget *view)
{
    if (m_background == view)
        return;
    // The old background is only hidden, not deleted or reparented.
    if (m_background)
        m_background->hide();
    m_background = view;
    if (!view)
        return;
    // Behind the viewport, which draws no background of its own.
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setGeometry(rect());
    view->lower();
    view->show();
}

void TableView::setScrollEnabled(bool enabled)
{
    if (m_scrollEnabled == enabled)
        return;
    m_scrollEnabled = enabled;
    if (enabled) {
        // Re-enabling regrabs the drag gesture and lets the table take focus for its scroll keys.
        QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        // Motion stops first and an overshot offset is brought back into range, since nothing else
        // would settle it with scrolling off.
        stopScrolling();
        QScroller::ungrabGesture(this);
        setFocusPolicy(Qt::NoFocus);
        applyOffset(clamped(scrollOffset()));
    }
}

void TableView::setRefreshControl(RefreshControl *control)
{
    if (m_refreshControl == control)
        return;
    // The previous control is deleted later, so only one control is attached.
    if (m_refreshControl)
        m_refreshControl->deleteLater();
    m_refreshControl = control;
    if (!control)
        return;
    control->setParent(viewport());
    // Under the content widget, which covers at least the whole viewport, the control shows only
    // in the gap opened above the content at a negative offset.
    control->stackUnder(m_content);
    control->show();
    connect(control, &RefreshControl::refreshingChanged, this, &TableView::refreshingChanged);
    placeRefreshControl();
}

RefreshControl *TableView::refreshControl() const
{
    return m_refreshControl;
}

void TableView::triggerRefresh()
{
    if (!m_refreshControl || m_refreshControl->isRefreshing())
        return;
    stopScrolling();
    m_refreshControl->requestRefresh();
    // The target is read after requestRefresh, so it includes the spinner's room if the control is
    // then refreshing.
    setContentOffset(minimumContentOffset(), true);
}

qreal TableView::minimumContentOffset() const
{
    // While refreshing, the top limit rises by the control's height so the spinner stays in view:
    // a height of 60 would give -60.
    return m_refreshControl && m_refreshControl->isRefreshing() ? -RefreshControl::kHeight : 0;
}

qreal TableView::maximumContentOffset() const
{
    // A list shorter than the table cannot scroll down: content 200 in a table 500 high gives
    // max(0, -300) = 0.
    return qMax(minimumContentOffset(), m_contentHeight - height());
}

qreal TableView::clamped(qreal offset) const
{
    return qBound(minimumContentOffset(), offset, maximumContentOffset());
}

void TableView::setContentOffset(qreal offset, bool animated)
{
    stopScrolling();
    // Adding 1 keeps qFuzzyCompare usable near zero, so an offset already reached, 0 included, is
    // applied directly instead of animated.
    if (!animated || qFuzzyCompare(offset + 1, scrollOffset() + 1)) {
        applyOffset(offset);
        return;
    }
    animateScrollOffset(offset, kScrollMs);
}

void TableView::moveScrollOffset(qreal target, bool animated)
{
    // Moves the scroll view asks for go through setContentOffset, which stops any other motion
    // first.
    setContentOffset(target, animated);
}

void TableView::scrollToTop(bool animated)
{
    setContentOffset(minimumContentOffset(), animated);
}

bool TableView::isScrolling() const
{
    // A held wheel pull counts as scrolling even between its events.
    return isScrollAnimationRunning() || scrollerState() != QScroller::Inactive || m_wheelPull > 0 || isWheelBurstActive();
}

void TableView::stopScrolling()
{
    stopScrollAnimation();
    if (scrollerState() != QScroller::Inactive)
        stopScroller();
    stopWheelBurst();
    m_wheelPull = 0;
}

void TableView::settle(bool animated)
{
    // A drag or a held wheel pull is left alone; each settles when it ends.
    if (scrollerState() != QScroller::Inactive || m_wheelPull > 0)
        return;
    const qreal target = clamped(scrollOffset());
    if (!qFuzzyCompare(target + 1, scrollOffset() + 1))
        setContentOffset(target, animated);
}

void TableView::applyOffset(qreal offset)
{
    // An unchanged offset still re-places the control, whose size and progress also depend on the
    // refreshing state.
    if (offset == scrollOffset())
        placeRefreshControl();
    else
        setScrollOffset(offset);
}

void TableView::scrollOffsetChanged(qreal offset)
{
    // The content moves by whole pixels, opposite to the offset.
    m_content->move(0, qRound(-offset));
    placeRefreshControl();
    Q_EMIT contentOffsetChanged(offset);
}

void TableView::placeRefreshControl()
{
    if (!m_refreshControl)
        return;
    // The control fills the room opened above the first row; its spinner sits at the bottom of it.
    const int gap = qMax(0, qRound(-scrollOffset()));
    // At offset -90 the gap is 90 and the control is max(kHeight, 90) tall with its top at gap
    // minus height, so its bottom meets the first row; at offset 0 it lies wholly above the
    // viewport.
    const int height = qMax(RefreshControl::kHeight, gap);
    m_refreshControl->setGeometry(0, gap - height, width(), height);
    if (!m_refreshControl->isRefreshing())
        m_refreshControl->setPullProgress(gap / qreal(RefreshControl::kTriggerDistance));
}

void TableView::layoutRows()
{
    const int width = this->width();
    int y = 0;
    m_headerHeight = 0;
    if (m_header) {
        // Without a delegate the header uses its own size hint; a delegate's negative heights
        // become 0, as for rows below.
        m_headerHeight = m_delegate ? qMax(0, m_delegate->heightForHeader(this)) : m_header->sizeHint().height();
        m_header->setGeometry(0, 0, width, m_headerHeight);
        y = m_headerHeight;
    }
    m_rowTops.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rowTops.append(y);
        const int height = m_delegate ? qMax(0, m_delegate->heightForRow(this, row, width)) : TableViewCell::kDefaultHeight;
        m_rows.at(row)->setGeometry(0, y, width, height);
        y += height;
    }
    // The closing entry is the content height, read by rectForRow and visibleCells as the last
    // row's bottom.
    m_rowTops.append(y);
    m_contentHeight = y;
    // The content covers the whole table, so a drag anywhere starts on it.
    m_content->setGeometry(0, qRound(-scrollOffset()), width, qMax(y, this->height()));
}

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutRows();
    if (m_background)
        m_background->setGeometry(rect());
    // A moving list keeps its offset; a resting one is clamped to the new range, e.g. after the
    // table grows taller than its content.
    applyOffset(isScrolling() ? scrollOffset() : clamped(scrollOffset()));
}

bool TableView::scrollerWillPrepare()
{
    // With scrolling off this returns false; otherwise the animation and wheel pull stop so the
    // drag starts from the present offset.
    if (!m_scrollEnabled)
        return false;
    stopScrollAnimation();
    stopWheelBurst();
    m_wheelPull = 0;
    return true;
}

void TableView::scrollerStateChanged(QScroller::State previous, QScroller::State state)
{
    // Letting go of a list pulled far enough starts a refresh.
    if (previous == QScroller::Dragging && state != QScroller::Dragging && pullable()
        && pulled() >= RefreshControl::kTriggerDistance) {
        // If the control reports refreshingChanged during requestRefresh, the flag makes
        // refreshingChanged ignore it; the queued call below settles instead.
        m_releasingPull = true;
        m_refreshControl->requestRefresh();
        m_releasingPull = false;
        // The scroller would bounce back to where the list began; the list comes to rest under the
        // spinner instead, once the scroller has finished handling the release.
        QMetaObject::invokeMethod(this, [this] {
            if (scrollerState() == QScroller::Scrolling)
                stopScroller();
            // settle keeps an in-range offset, so the list rests at the new minimum under the
            // spinner.
            if (scrollerState() == QScroller::Inactive && !isScrollAnimationRunning())
                settle(true);
        }, Qt::QueuedConnection);
        return;
    }
    if (state == QScroller::Inactive)
        settle(true);
}

void TableView::refreshingChanged(bool)
{
    if (m_releasingPull)
        return;
    // The room for the spinner opens or closes: a running scroll learns the new range, a resting
    // list moves into it.
    if (scrollerState() != QScroller::Inactive) {
        // A running drag or flick learns the new range through a fresh prepare event.
        scroller()->resendPrepareEvent();
        return;
    }
    if (!isScrollAnimationRunning())
        settle(true);
    placeRefreshControl();
}

bool TableView::pullable() const
{
    return m_refreshControl && !m_refreshControl->isRefreshing();
}

void TableView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    event->accept();
    if (scrollerState() != QScroller::Inactive)
        return; // a drag or a flick has the list
    stopScrollAnimation();

    // Positive: towards the top of the list.
    qreal delta = event->pixelDelta().y();
    if (event->pixelDelta().isNull())
        delta = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * 20.0;
    const Qt::ScrollPhase phase = event->phase();
    // A phaseless wheel begins a burst when none is active and no pull is held.
    const bool begins = phase == Qt::ScrollBegin || (phase == Qt::NoScrollPhase && !isWheelBurstActive() && m_wheelPull <= 0);
    const qreal offset = scrollOffset();
    if (begins) {
        // Half a pixel of tolerance absorbs fractional offsets.
        m_wheelBeganAtTop = offset <= minimumContentOffset() + 0.5;
        // A list still springing back from the last pull is taken up where it is.
        if (m_refreshControl && pulled() > 0 && phase != Qt::ScrollMomentum)
            m_wheelPull = pulled() / kWheelPullResistance;
    }

    if (phase == Qt::ScrollMomentum && m_wheelPull > 0) {
        wheelBurstEnded(); // momentum after the fingers lifted never pulls
        return;
    }
    const bool pulls = m_refreshControl && phase != Qt::ScrollMomentum
                       && (m_wheelPull > 0 || (delta > 0 && m_wheelBeganAtTop && offset <= minimumContentOffset() + 0.5));
    if (pulls) {
        // Pulling down adds raw distance and scrolling back takes it away, never below 0; the
        // shown stretch is half of it, capped at 0.3 of the height: 400 raw in a table 600 high
        // gives min(200, 180) = 180.
        m_wheelPull = qMax(0.0, m_wheelPull + delta);
        const qreal stretch = qMin(m_wheelPull * kWheelPullResistance, height() * kMaxPullFraction);
        applyOffset(minimumContentOffset() - stretch);
    } else if (offset >= minimumContentOffset() && offset <= maximumContentOffset()) {
        applyOffset(clamped(offset - delta));
    }

    if (phase == Qt::ScrollEnd)
        wheelBurstEnded();
    else
        continueWheelBurst();
}

void TableView::wheelBurstEnded()
{
    stopWheelBurst();
    // A burst that never pulled needs no settling.
    if (m_wheelPull <= 0)
        return;
    m_wheelPull = 0;
    // As with a released drag, a pull past the trigger distance starts the refresh before
    // settling, so the settle target can include the spinner's room.
    if (pullable() && pulled() >= RefreshControl::kTriggerDistance)
        m_refreshControl->requestRefresh();
    settle(true);
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    if (!m_scrollEnabled) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A page is the height less one line step, and at least one step: 500 high gives 460.
    const qreal page = qMax<qreal>(kLineStep, height() - kLineStep);
    qreal target = scrollOffset();
    switch (event->key()) {
    case Qt::Key_PageUp:
        target -= page;
        break;
    case Qt::Key_PageDown:
        target += page;
        break;
    case Qt::Key_Home:
        target = minimumContentOffset();
        break;
    case Qt::Key_End:
        target = maximumContentOffset();
        break;
    case Qt::Key_Up:
        target -= kLineStep;
        break;
    case Qt::Key_Down:
        target += kLineStep;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Every key target is clamped, so keys never pull past the top.
    setContentOffset(clamped(target), true);
}

void TableView::chainFocus()
{
    // Tab walks the rows in their order, whichever cells they were given.
    QWidget *previous = focusPolicy() & Qt::TabFocus ? this : nullptr;
    for (TableViewCell *cell : std::as_const(m_rows)) {
        QList<QWidget *> chain;
        if (cell->focusPolicy() & Qt::TabFocus)
            chain.append(cell);
        // findChildren searches all descendants, so nested controls join in the order it returns
        // them.
        for (QWidget *child : cell->findChildren<QWidget *>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && !child->isHidden())
                chain.append(child);
        }
        for (QWidget *widget : std::as_const(chain)) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

QRect TableView::focusRectFor(QWidget *focused) const
{
    for (TableViewCell *cell : std::as_const(m_rows)) {
        if (cell == focused || cell->isAncestorOf(focused)) {
            // The whole card when it fits, else the control.
            if (cell->height() <= height())
                return cell->geometry();
            break;
        }
    }
    // Mapped into the content widget, whose coordinates are the list's content coordinates.
    return QRect(focused->mapTo(m_content, QPoint(0, 0)), focused->size());
}
