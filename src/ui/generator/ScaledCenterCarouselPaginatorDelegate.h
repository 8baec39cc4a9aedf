#pragma once

#include <QList>

class HapticCarousel;
class PatternSelectorCell;

// Told by ScaledCenterCarouselPaginator what the carousel settles on. Only the selection must be
// handled; the other two notifications do nothing unless overridden.
class ScaledCenterCarouselPaginatorDelegate
{
public:
    // The item at index (≥ 0) is now the centred one.
    virtual void paginatorDidSelectItem(HapticCarousel *collectionView, int index) = 0;
    // The carousel came to rest after a deceleration or a tapped scroll.
    virtual void paginatorDidEndScrolling(HapticCarousel *collectionView, const QList<PatternSelectorCell *> &visibleCells)
    {
        (void)collectionView;
        (void)visibleCells;
    }
    // The user started dragging.
    virtual void paginatorWillBeginDragging(HapticCarousel *collectionView) { (void)collectionView; }

protected:
    ~ScaledCenterCarouselPaginatorDelegate() = default;
};
