#pragma once

#include "ui/generator/HapticCarouselDelegate.h"

#include <QObject>
#include <QPointer>

class HapticCarousel;
class ScaledCenterCarouselPaginatorDelegate;

// Makes the carousel settle with exactly one item centred and reports every change of the centred
// item. It becomes the carousel's delegate when created.
class ScaledCenterCarouselPaginator final : public QObject, public HapticCarouselDelegate
{
    Q_OBJECT

public:
    // The delegate must outlive the paginator.
    ScaledCenterCarouselPaginator(HapticCarousel *collectionView, ScaledCenterCarouselPaginatorDelegate *delegate,
                                  QObject *parent = nullptr);
    ~ScaledCenterCarouselPaginator() override;

    ScaledCenterCarouselPaginatorDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScaledCenterCarouselPaginatorDelegate *delegate) { m_delegate = delegate; }
    // The centred item, or -1 from the start of a drag until the next report.
    int selectedIndex() const { return m_selectedIndex; }
    // Horizontal velocity at the last release, in points per second.
    qreal scrollVelocity() const { return m_scrollVelocity; }
    HapticCarousel *collectionView() const { return m_collectionView; }

    // The item a drag released with this natural end and finger translation settles on (-1: none):
    // rightward drags take the item at or before the end, others the item at or after it, both on a
    // grid shifted by the centre item's extra width.
    static int releaseIndex(qreal naturalX, qreal translationX, qreal normalWidth, qreal extraWidth);

    void scrollViewWillBeginDragging(HapticCarousel *carousel) override;
    void scrollViewWillEndDragging(HapticCarousel *carousel, const QPointF &velocity, QPointF *targetContentOffset) override;
    void scrollViewDidScroll(HapticCarousel *carousel) override;
    void scrollViewDidEndDecelerating(HapticCarousel *carousel) override;
    void collectionViewDidSelectItem(HapticCarousel *carousel, int item) override;

private:
    QPointer<HapticCarousel> m_collectionView;
    ScaledCenterCarouselPaginatorDelegate *m_delegate = nullptr;
    int m_selectedIndex = 0;
    qreal m_scrollVelocity = 0;
};
