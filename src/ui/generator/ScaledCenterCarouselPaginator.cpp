/*
 * Turns the carousel's drag, scroll and tap reports into item choices for its own delegate, and
 * installs itself as the carousel's delegate. A release snaps to offset index × normal width,
 * scrolling reports each change of the centred item, and the end of the settling motion reports
 * the visible cells. m_selectedIndex is the current choice, −1 while a drag has cleared it.
 */
#include "ui/generator/ScaledCenterCarouselPaginator.h"

#include "ui/generator/HapticCarousel.h"
#include "ui/generator/ScaledCenterCarouselPaginatorDelegate.h"

#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// After a tap the strip is treated as at rest once its 0.3 s scroll has run.
constexpr int kTappedScrollMilliseconds = 300;

} // namespace

ScaledCenterCarouselPaginator::ScaledCenterCarouselPaginator(HapticCarousel *collectionView,
                                                             ScaledCenterCarouselPaginatorDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_collectionView(collectionView)
    , m_delegate(delegate)
{
    if (m_collectionView)
        m_collectionView->setDelegate(this);
}

ScaledCenterCarouselPaginator::~ScaledCenterCarouselPaginator()
{
    // Cleared only when still installed, so a delegate set since is left alone.
    if (m_collectionView && m_collectionView->delegate() == this)
        m_collectionView->setDelegate(nullptr);
}

// Natural rest offset less the extra width, in normal widths, rounded down when the content moved
// right and up otherwise: normal 80, extra 20, natural 190 give 170, so item 2 or 3. A negative
// result gives −1.
int ScaledCenterCarouselPaginator::releaseIndex(qreal naturalX, qreal translationX, qreal normalWidth, qreal extraWidth)
{
    const qreal shifted = naturalX - extraWidth;
    std::optional<int> lower;
    if (shifted / normalWidth >= 0)
        lower = int(std::trunc(shifted / normalWidth));
    std::optional<int> upper;
    if (std::ceil(shifted) / normalWidth >= 0)
        upper = int(std::ceil(std::ceil(shifted) / normalWidth));
    const std::optional<int> chosen = translationX > 0 ? lower : upper;
    return chosen.value_or(-1);
}

void ScaledCenterCarouselPaginator::scrollViewWillBeginDragging(HapticCarousel *carousel)
{
    // Only the first begin after a choice notifies.
    if (m_selectedIndex == -1)
        return;
    m_selectedIndex = -1;
    if (m_delegate)
        m_delegate->paginatorWillBeginDragging(carousel);
}

void ScaledCenterCarouselPaginator::scrollViewWillEndDragging(HapticCarousel *carousel, const QPointF &velocity,
                                                              QPointF *targetContentOffset)
{
    m_scrollVelocity = velocity.x();
    const HapticCarouselLayout &layout = carousel->carouselLayout();
    const qreal normalWidth = layout.normalCell().width();
    int index = releaseIndex(targetContentOffset->x(), carousel->panTranslation().x(), normalWidth, layout.extraWidth());
    // Never past the last item, whatever end the release proposes.
    index = std::min(index, carousel->numberOfItems() - 1);
    m_selectedIndex = index;
    // −1 (before the first item, or no items) sends the strip to offset 0 without a choice.
    if (index == -1) {
        *targetContentOffset = QPointF(0, 0);
        return;
    }
    if (m_delegate)
        m_delegate->paginatorDidSelectItem(carousel, index);
    *targetContentOffset = QPointF(normalWidth * index, 0);
}

void ScaledCenterCarouselPaginator::scrollViewDidScroll(HapticCarousel *carousel)
{
    const std::optional<int> centred = carousel->indexForItemAtPoint(carousel->bounds().center());
    // Only a change of the centred item is reported, not every step.
    if (!centred || *centred == m_selectedIndex)
        return;
    m_selectedIndex = *centred;
    if (m_delegate)
        m_delegate->paginatorDidSelectItem(carousel, *centred);
}

void ScaledCenterCarouselPaginator::scrollViewDidEndDecelerating(HapticCarousel *carousel)
{
    // Nothing is reported while the choice is cleared.
    if (m_selectedIndex >= 0 && m_delegate)
        m_delegate->paginatorDidEndScrolling(carousel, carousel->visibleCells());
}

void ScaledCenterCarouselPaginator::collectionViewDidSelectItem(HapticCarousel *carousel, int item)
{
    if (item < 0 || item >= carousel->numberOfItems())
        return;
    // The carousel keeps no selection, so there is nothing to deselect.
    scrollViewWillBeginDragging(carousel);
    m_selectedIndex = item;
    HapticCarouselLayout &layout = carousel->carouselLayout();
    // Bounds changes made during setContentOffset ask for no new layout; the flag is dropped right
    // after.
    layout.setIgnoringBoundsChange(true);
    carousel->setContentOffset(QPointF(layout.normalCell().width() * item, 0), true);
    layout.setIgnoringBoundsChange(false);
    // An animated move ends without scrollViewDidEndDecelerating, so the end is reported after its
    // 0.3 s; the QPointer skips it if the carousel is gone.
    QTimer::singleShot(kTappedScrollMilliseconds, this, [this, target = QPointer<HapticCarousel>(carousel)] {
        if (target)
            scrollViewDidEndDecelerating(target);
    });
}
