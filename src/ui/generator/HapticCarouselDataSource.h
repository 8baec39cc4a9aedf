#pragma once

#include <QList>

class HapticCarousel;
class PatternSelectorCell;

// Supplies the carousel's items (one section). The generator screen is the carousel's data source.
class HapticCarouselDataSource
{
public:
    virtual int numberOfItems(HapticCarousel *carousel) const = 0;
    // A cell for the item, taken with HapticCarousel::dequeueReusableCell and given its style.
    virtual PatternSelectorCell *cellForItem(HapticCarousel *carousel, int item) = 0;
    // The items about to be asked for with cellForItem, all at once before they are, so that their
    // content can be made ready together. Nothing by default.
    virtual void prefetchItems(HapticCarousel *carousel, const QList<int> &items)
    {
        Q_UNUSED(carousel);
        Q_UNUSED(items);
    }

protected:
    ~HapticCarouselDataSource() = default;
};
