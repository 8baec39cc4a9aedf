#pragma once

class HapticCarousel;
class PatternSelectorCell;

// Supplies the carousel's items (one section). The generator screen is the carousel's data source.
class HapticCarouselDataSource
{
public:
    virtual int numberOfItems(HapticCarousel *carousel) const = 0;
    // A cell for the item, taken with HapticCarousel::dequeueReusableCell and given its style.
    virtual PatternSelectorCell *cellForItem(HapticCarousel *carousel, int item) = 0;

protected:
    ~HapticCarouselDataSource() = default;
};
