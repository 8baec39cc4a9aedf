#include "platform/widgets/LeftAlignedCollectionViewFlowLayout.h"

#include <algorithm>

QList<CollectionViewLayoutAttributes> LeftAlignedCollectionViewFlowLayout::layoutAttributesForElements(const QRectF &rect) const
{
    // Packed over every line, then cut to the rectangle: packing from an item in the middle of a line
    // would wrongly move it to the inset.
    QList<CollectionViewLayoutAttributes> attributes =
        CollectionViewFlowLayout::layoutAttributesForElements(QRectF(QPointF(0, 0), collectionViewContentSize()));

    qreal leftMargin = sectionInset().left();
    qreal maxY = -1;
    for (CollectionViewLayoutAttributes &item : attributes) {
        if (item.frame.top() >= maxY)
            leftMargin = sectionInset().left();
        item.frame.moveLeft(leftMargin);
        leftMargin += item.frame.width() + minimumInteritemSpacing();
        maxY = std::max(maxY, item.frame.bottom());
    }

    attributes.removeIf([&rect](const CollectionViewLayoutAttributes &item) { return !item.frame.intersects(rect); });
    return attributes;
}
