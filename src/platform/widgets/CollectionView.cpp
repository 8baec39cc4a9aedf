/*
 * Shows one section of cells and keeps them placed. reloadData asks the data source for a count
 * and for each item's cell, which it usually gets from dequeueReusableCell: that keeps one cell
 * per item index in m_reusable, made by the factory registered for the identifier and kept while
 * the identifier stays the same. m_cells holds the cells as shown; layoutFor feeds the delegate's
 * sizes to the flow layout, and layoutCells sets each cell to its frame. Factories must be
 * registered before the data source asks for cells.
 */
#include "platform/widgets/CollectionView.h"

#include "platform/widgets/CollectionViewCell.h"

#include <cmath>

// A null layout is replaced by a default flow layout.
CollectionView::CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout, QWidget *parent)
    : QWidget(parent)
    , m_layout(layout ? std::move(layout) : std::make_unique<CollectionViewFlowLayout>())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets parent layouts and scroll views ask heightForWidth for the content's height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewFlowLayout> layout)
{
    // A null layout is ignored, keeping the current one.
    if (!layout)
        return;
    m_layout = std::move(layout);
    updateGeometry();
    layoutCells();
}

void CollectionView::setDataSource(DataSource *dataSource)
{
    m_dataSource = dataSource;
}

void CollectionView::setDelegate(Delegate *delegate)
{
    m_delegate = delegate;
}

void CollectionView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &reuseIdentifier, int item)
{
    if (item < 0)
        return nullptr;
    if (item >= m_reusable.size())
        m_reusable.resize(item + 1);
    Reusable &slot = m_reusable[item];
    // Same item, same identifier: the existing cell is handed back to be configured again.
    if (slot.cell && slot.identifier == reuseIdentifier)
        return slot.cell;
    const CellFactory factory = m_factories.value(reuseIdentifier);
    // Without a factory, null is returned and any existing cell in the slot is kept.
    if (!factory)
        return nullptr;
    if (slot.cell)
        slot.cell->deleteLater();
    CollectionViewCell *cell = factory();
    // The factory must return a cell; it becomes a child of this view.
    cell->setParent(this);
    // The cell looks its item up when chosen: a reload may give it another. A cell that keeps a state
    // reports its own change of state, however it came (a click, a key, an assistive tool's toggle),
    // but not the state its data source gives it while configuring.
    const auto report = [this, cell] {
        // The index is looked up in m_cells when the signal fires, so a cell that is not, or no
        // longer, shown reports nothing.
        const int index = int(m_cells.indexOf(cell));
        if (index >= 0 && m_delegate && m_configuring == 0)
            m_delegate->didSelectItem(this, index);
    };
    if (cell->isCheckable())
        connect(cell, &QAbstractButton::toggled, this, report);
    else
        connect(cell, &QAbstractButton::clicked, this, report);
    slot = {reuseIdentifier, cell};
    return cell;
}

CollectionViewCell *CollectionView::cellForItem(int item) const
{
    return item >= 0 && item < m_cells.size() ? m_cells.at(item).data() : nullptr;
}

void CollectionView::adopt(int item, CollectionViewCell *cell)
{
    if (!cell)
        return;
    if (cell->parentWidget() != this)
        cell->setParent(this);
    m_cells[item] = cell;
    cell->show();
}

void CollectionView::reloadData()
{
    // Slots at indices that still exist are kept; cells of slots past the new count are deleted
    // below.
    const QList<Reusable> previous = std::exchange(m_reusable, {});
    m_cells.clear();
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfItems(this)) : 0;
    m_cells.resize(count);
    m_reusable.resize(count);
    // Cells of the same kind at the same place are configured again rather than made anew.
    for (int item = 0; item < std::min<int>(count, int(previous.size())); ++item)
        m_reusable[item] = previous.at(item);
    for (int item = count; item < previous.size(); ++item) {
        if (previous.at(item).cell)
            previous.at(item).cell->deleteLater();
    }
    // A counter rather than a flag, so a reloadItems called from inside cellForItem still leaves
    // selection reports off until the outer call ends.
    ++m_configuring;
    for (int item = 0; item < count; ++item)
        adopt(item, m_dataSource->cellForItem(this, item));
    --m_configuring;
    updateGeometry();
    layoutCells();
}

void CollectionView::reloadItems(const QList<int> &items)
{
    if (!m_dataSource)
        return;
    ++m_configuring;
    for (int item : items) {
        // Items outside the shown range are skipped.
        if (item >= 0 && item < m_cells.size())
            adopt(item, m_dataSource->cellForItem(this, item));
    }
    --m_configuring;
    updateGeometry();
    layoutCells();
}

QList<CollectionViewLayoutAttributes> CollectionView::layoutFor(int width) const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_cells.size());
    for (int item = 0; item < m_cells.size(); ++item) {
        // 50 × 50 when there is no delegate; a layout with automatic estimated size then lets the
        // cell replace the size with its own.
        QSizeF size = m_delegate ? m_delegate->sizeForItem(const_cast<CollectionView *>(this), *m_layout, item) : QSizeF(50, 50);
        if (m_layout->hasAutomaticEstimatedItemSize() && m_cells.at(item))
            size = m_cells.at(item)->preferredLayoutAttributesFitting({item, QRectF(QPointF(0, 0), size)}).frame.size();
        sizes.append(size);
    }
    if (m_delegate)
        m_layout->setSectionInset(m_delegate->insetForSection(const_cast<CollectionView *>(this), *m_layout));
    // Though this method is const, the layout is reached through the pointer, so this replaces its
    // stored frames and content size.
    m_layout->prepare(width, sizes);
    return m_layout->layoutAttributesForElements(QRectF(QPointF(0, 0), m_layout->collectionViewContentSize()));
}

void CollectionView::layoutCells()
{
    const QList<CollectionViewLayoutAttributes> attributes = layoutFor(width());
    for (const CollectionViewLayoutAttributes &item : attributes) {
        CollectionViewCell *cell = cellForItem(item.item);
        if (!cell)
            continue;
        // Whole points on both edges, so that neighbours keep their spacing and capsules stay sharp.
        const int left = int(std::lround(item.frame.left()));
        const int top = int(std::lround(item.frame.top()));
        cell->setGeometry(left, top, int(std::lround(item.frame.right())) - left, int(std::lround(item.frame.bottom())) - top);
    }
}

int CollectionView::heightForWidth(int width) const
{
    // Prepares the layout for the asked width; resizeEvent prepares it again for the real width.
    // Example: content 120.2 high gives 121.
    layoutFor(width);
    const int content = int(std::ceil(m_layout->collectionViewContentSize().height()));
    return std::max(content, minimumHeight());
}

QSize CollectionView::sizeHint() const
{
    // A view not yet sized is measured at 1 point wide.
    const int width = std::max(this->width(), 1);
    return QSize(width, heightForWidth(width));
}

QSize CollectionView::minimumSizeHint() const
{
    return QSize(0, minimumHeight());
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}
