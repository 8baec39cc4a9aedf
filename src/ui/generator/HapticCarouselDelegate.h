#pragma once

#include <QPointF>

class HapticCarousel;

// What the carousel reports while it is scrolled and tapped. Every call has empty default behaviour.
class HapticCarouselDelegate
{
public:
    // A drag (or a wheel burst) starts moving the content.
    virtual void scrollViewWillBeginDragging(HapticCarousel *carousel) { (void)carousel; }
    // The drag is released. velocity is in points per second along the content offset; the target
    // is where the carousel would come to rest by itself and may be changed.
    virtual void scrollViewWillEndDragging(HapticCarousel *carousel, const QPointF &velocity, QPointF *targetContentOffset)
    {
        (void)carousel;
        (void)velocity;
        (void)targetContentOffset;
    }
    // The content offset changed (any cause).
    virtual void scrollViewDidScroll(HapticCarousel *carousel) { (void)carousel; }
    // The motion that followed a release came to rest.
    virtual void scrollViewDidEndDecelerating(HapticCarousel *carousel) { (void)carousel; }
    // An item was tapped (or chosen with the arrow keys).
    virtual void collectionViewDidSelectItem(HapticCarousel *carousel, int item)
    {
        (void)carousel;
        (void)item;
    }

protected:
    ~HapticCarouselDelegate() = default;
};
