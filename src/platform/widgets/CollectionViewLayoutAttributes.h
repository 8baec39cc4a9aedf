#pragma once

#include <QRectF>

// Where one item of a collection view lies, in the collection view's coordinates.
struct CollectionViewLayoutAttributes
{
    int item = 0;
    QRectF frame;

    bool operator==(const CollectionViewLayoutAttributes &other) const = default;
};
