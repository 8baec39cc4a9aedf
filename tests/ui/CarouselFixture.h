/*
 * Fixtures for the style carousel: a data source that serves the catalogue styles and records
 * prefetches, a delegate that records the paginator's callbacks, and CarouselRig. CarouselRig sets
 * the deceleration rate, initial index and source, then creates the paginator with the delegate,
 * and finally sizes and shows the widget, in that order. Tests drive the shown carousel, for
 * example with synthetic wheel events, then read the recorders' fields and the rig's offset and
 * rest state.
 */
#pragma once

#include "TestSupport.h"

#include "engine/StyleCatalogue.h"
#include "ui/generator/HapticCarousel.h"
#include "ui/generator/HapticCarouselDataSource.h"
#include "ui/generator/PatternSelectorCell.h"
#include "ui/generator/ScaledCenterCarouselPaginator.h"
#include "ui/generator/ScaledCenterCarouselPaginatorDelegate.h"

#include <QApplication>
#include <QWheelEvent>

#include <memory>

// Joins values with commas for readable comparisons: {3,4,5} gives "3,4,5", and an empty list
// gives an empty string.
inline QString listText(const QList<int> &values)
{
    QStringList texts;
    for (const int value : values)
        texts.append(QString::number(value));
    return texts.join(QLatin1Char(','));
}

// The generator screen's part: the 18 catalogue styles, one per cell.
class StyleSource final : public HapticCarouselDataSource
{
public:
    int numberOfItems(HapticCarousel *) const override { return StyleCatalogue::kCount; }
    // Each request first consumes one matching prefetch announcement. removeOne drops only one, so
    // an item prefetched twice and asked for once stays announced once. An item asked for with no
    // pending announcement goes into unannounced.
    PatternSelectorCell *cellForItem(HapticCarousel *carousel, int item) override
    {
        ++requests;
        if (!announced.removeOne(item))
            unannounced.append(item);
        PatternSelectorCell *cell = carousel->dequeueReusableCell(item);
        cell->setPattern(StyleCatalogue::patternAt(item));
        return cell;
    }

    void prefetchItems(HapticCarousel *, const QList<int> &items) override { announced += items; }

    int requests = 0;
    QList<int> announced;   // prefetched, not asked for yet
    QList<int> unannounced; // asked for without being prefetched first
};

// Records what the paginator tells the screen.
class RecordingDelegate final : public ScaledCenterCarouselPaginatorDelegate
{
public:
    void paginatorDidSelectItem(HapticCarousel *, int index) override { selected.append(index); }
    void paginatorDidEndScrolling(HapticCarousel *, const QList<PatternSelectorCell *> &cells) override
    {
        ++endedScrolling;
        lastVisibleCells = cells;
    }
    void paginatorWillBeginDragging(HapticCarousel *) override { ++beganDragging; }

    // Resets the selections and counters but keeps lastVisibleCells.
    void clear()
    {
        selected.clear();
        endedScrolling = 0;
        beganDragging = 0;
    }

    QList<int> selected;
    int endedScrolling = 0;
    int beganDragging = 0;
    QList<PatternSelectorCell *> lastVisibleCells;
};

// A shown carousel with the generator screen's sizes, its styles and its paginator.
struct CarouselRig
{
    enum class Device { phone, tablet };

    explicit CarouselRig(Device device = Device::phone, int initialIndex = 0)
    {
        const bool tablet = device == Device::tablet;
        // The centred cell is 1.3 times the normal size: 65 by 85.8 on a phone from 50 by 66, and
        // 78 by 97.5 on a tablet from 60 by 75.
        const QSizeF normal = tablet ? QSizeF(60, 75) : QSizeF(50, 66);
        carousel = std::make_unique<HapticCarousel>(normal * 1.3, normal);
        carousel->setDecelerationRate(HapticCarousel::DecelerationRate::fast);
        carousel->setInitialIndex(initialIndex);
        carousel->setDataSource(&source);
        paginator = std::make_unique<ScaledCenterCarouselPaginator>(carousel.get(), &delegate);
        // The strip's width on the generator screen: the window less the page's side insets.
        carousel->resize(tablet ? QSize(820 - 140, 120) : QSize(390 - 30, 90));
        carousel->show();
    }

    // Waits until the carousel's window is exposed; returns false if that times out.
    bool exposed() { return QTest::qWaitForWindowExposed(carousel.get()); }
    qreal offset() const { return carousel->contentOffset().x(); }
    qreal itemWidth() const { return carousel->carouselLayout().normalCell().width(); }
    // At rest means the carousel is neither decelerating, animating nor being dragged.
    bool atRest() const { return !carousel->isDecelerating() && !carousel->isAnimating() && !carousel->isDragging(); }

    // A wheel event as a touchpad (pixels) or a mouse wheel (angle) sends it.
    void wheel(const QPoint &pixels, const QPoint &angle = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        // Aims the event at the carousel's centre and delivers it at once, bypassing the event
        // queue. A phase other than NoScrollPhase lets a test replay a touchpad gesture from start
        // to end.
        const QPointF at(carousel->width() / 2.0, carousel->height() / 2.0);
        QWheelEvent event(at, carousel->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(carousel.get(), &event);
    }

    StyleSource source;
    RecordingDelegate delegate;
    std::unique_ptr<HapticCarousel> carousel;
    std::unique_ptr<ScaledCenterCarouselPaginator> paginator;
};
