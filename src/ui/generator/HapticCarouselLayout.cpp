/*
 * Computes every item's frame for one visible rectangle, read through View. prepareLayout copies
 * the view's bounds and item count into m_layoutInformation, which the rect, item and point
 * queries then scan; before it runs they find nothing. targetContentOffsetForProposedContentOffset
 * hands out, once, an offset stored earlier with setProposedContentOffset.
 */
#include "ui/generator/HapticCarouselLayout.h"

#include <cmath>
#include <limits>

// Unset is marked by this x alone; y is never compared.
const QPointF HapticCarouselLayout::defaultProposedContentOffset{std::numeric_limits<qreal>::max(), 0};

HapticCarouselLayout::HapticCarouselLayout(const QSizeF &centerCell, const QSizeF &normalCell)
    : m_centerCell(centerCell)
    , m_normalCell(normalCell)
{
}

void HapticCarouselLayout::setCollectionView(const View *view)
{
    m_view = view;
    // Frames prepared for another view no longer apply, so they are dropped and a prepare is
    // required.
    m_layoutInformation.reset();
    m_needsPrepare = true;
}

void HapticCarouselLayout::prepareLayout()
{
    m_needsPrepare = false;
    if (!m_view) {
        // Without a view the frames are dropped, so the rect and point queries find nothing.
        m_layoutInformation.reset();
        return;
    }
    m_currentVisibleRect = m_view->bounds();
    const int count = m_view->numberOfItems();
    QList<Attributes> attributes;
    attributes.reserve(count);
    for (int item = 0; item < count; ++item)
        attributes.append({item, frameForItem(item, m_currentVisibleRect)});
    m_layoutInformation = std::move(attributes);
}

QSizeF HapticCarouselLayout::collectionViewContentSize() const
{
    if (!m_view)
        return {0, 0};
    const int count = m_view->numberOfItems();
    // The first item is centred at offset 0 and the last at (n − 1) × normal width: W 390, normal
    // 80 and 5 items give 710 wide, a largest offset of 320.
    return {m_view->bounds().width() + (count - 1) * m_normalCell.width(), m_normalCell.height()};
}

QList<HapticCarouselLayout::Attributes> HapticCarouselLayout::layoutAttributesForElementsInRect(const QRectF &rect) const
{
    QList<Attributes> found;
    if (!m_layoutInformation)
        return found;
    for (const Attributes &attributes : *m_layoutInformation) {
        if (attributes.frame.intersects(rect))
            found.append(attributes);
    }
    return found;
}

HapticCarouselLayout::Attributes HapticCarouselLayout::layoutAttributesForItem(int item) const
{
    Q_ASSERT(m_layoutInformation && item >= 0 && item < m_layoutInformation->size());
    // Release builds answer a bad item with default Attributes: item −1 and an empty frame.
    if (!m_layoutInformation || item < 0 || item >= m_layoutInformation->size())
        return {};
    return m_layoutInformation->at(item);
}

std::optional<int> HapticCarouselLayout::itemAtPoint(const QPointF &point) const
{
    if (!m_layoutInformation)
        return std::nullopt;
    // Neighbours share an edge; half-open frames give that edge to exactly one of them.
    for (const Attributes &attributes : *m_layoutInformation) {
        const QRectF &frame = attributes.frame;
        if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() && point.y() < frame.bottom())
            return attributes.item;
    }
    return std::nullopt;
}

bool HapticCarouselLayout::shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds)
{
    // The bounds are stored even when the answer is no.
    m_currentVisibleRect = newBounds;
    return !m_ignoringBoundsChange;
}

QPointF HapticCarouselLayout::targetContentOffsetForProposedContentOffset(const QPointF &proposed)
{
    // A stored target is returned once and then cleared.
    if (m_proposedContentOffset.x() != defaultProposedContentOffset.x()) {
        const QPointF target = m_proposedContentOffset;
        m_proposedContentOffset = defaultProposedContentOffset;
        return target;
    }
    return proposed;
}

QRectF HapticCarouselLayout::frameForItem(int item, const QRectF &visibleRect) const
{
    const qreal normalWidth = m_normalCell.width();
    const qreal normalHeight = m_normalCell.height();
    const qreal centerWidth = m_centerCell.width();
    const qreal extraWidth = centerWidth - normalWidth;
    const qreal extraHeight = m_centerCell.height() - normalHeight;
    const qreal leading = (visibleRect.width() - centerWidth) / 2;
    const qreal middle = visibleRect.center().x();
    const qreal height = visibleRect.height();

    // steps reduces to item − offset / normal width, so an item is centred exactly at offset item
    // × normal width.
    const qreal unscaledX = leading + item * normalWidth;
    // Normal widths between the item and the centre: 0 when centred, negative to the left.
    const qreal steps = (unscaledX - middle + centerWidth / 2) / normalWidth;
    // Within one step of the centre size grows linearly: W 390, centre 100×130, normal 80×100,
    // offset 120 give items 1 and 2 growth 0.5, width 90, spanning 225–315 and 315–405.
    if (std::abs(steps) < 1) {
        const qreal growth = 1 - std::abs(steps);
        // A right-hand item moves right by what its left neighbour gained, extraWidth × (1 −
        // growth), so the two still touch.
        const qreal x = steps > 0 ? unscaledX + (extraWidth - extraWidth * growth) : unscaledX;
        return {x, (height - normalHeight) / 2 - extraHeight * growth / 2, normalWidth + extraWidth * growth,
                normalHeight + extraHeight * growth};
    }
    // A step or more right, an item sits after the whole extra width; at steps exactly 1 the grown
    // branch gives the same x, so nothing jumps.
    const qreal x = steps >= 1 ? unscaledX + extraWidth : unscaledX;
    return {x, (height - normalHeight) / 2, normalWidth, normalHeight};
}
