#pragma once

#include "platform/widgets/CollectionViewFlowLayout.h"

// A flow layout that keeps the standard layout's lines and their heights but packs every line
// against the left inset, its items exactly the minimum inter-item spacing apart, the spare width
// left at the right end.
class LeftAlignedCollectionViewFlowLayout final : public CollectionViewFlowLayout
{
public:
    QList<CollectionViewLayoutAttributes> layoutAttributesForElements(const QRectF &rect) const override;
};
