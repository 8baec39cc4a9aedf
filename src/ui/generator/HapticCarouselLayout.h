#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The frames of the style carousel: one row of items in which the item under the centre is drawn at
// the centre size and its neighbours grow or shrink linearly as they pass it. Items touch, so an item
// right of the centre is pushed right by exactly the extra width of the enlarged ones. All frames are
// computed from the visible rectangle; nothing is cached between scroll steps.
//
// Plain class without widgets: the view it lays out is seen through View.
class HapticCarouselLayout final
{
public:
    // What the layout reads from its collection view.
    class View
    {
    public:
        // The visible rectangle in content coordinates: x is the content offset.
        virtual QRectF bounds() const = 0;
        virtual int numberOfItems() const = 0;

    protected:
        ~View() = default;
    };

    // One item's place in content coordinates.
    struct Attributes
    {
        int item = -1;
        QRectF frame;

        bool operator==(const Attributes &) const = default;
    };

    // The unset one-shot target offset: an x no real offset can have.
    static const QPointF defaultProposedContentOffset;

    HapticCarouselLayout(const QSizeF &centerCell, const QSizeF &normalCell);

    QSizeF centerCell() const { return m_centerCell; }
    QSizeF normalCell() const { return m_normalCell; }
    // How much wider the centred item is than a normal one.
    qreal extraWidth() const { return m_centerCell.width() - m_normalCell.width(); }

    void setCollectionView(const View *view);
    const View *collectionView() const { return m_view; }

    // Takes the view's bounds as the visible rectangle and computes every item's frame afresh.
    void prepareLayout();
    // Drops the prepared frames; the view prepares again before it places its cells.
    void invalidateLayout() { m_needsPrepare = true; }
    bool needsPrepare() const { return m_needsPrepare; }

    // Width W + (n − 1) × normal width, height the normal height; (0, 0) without a view.
    QSizeF collectionViewContentSize() const;
    // The prepared attributes whose frames intersect the rectangle, in item order.
    QList<Attributes> layoutAttributesForElementsInRect(const QRectF &rect) const;
    // The prepared attributes of one item (the item must exist).
    Attributes layoutAttributesForItem(int item) const;
    // The item whose frame holds the point (left and top edges inclusive), if any.
    std::optional<int> itemAtPoint(const QPointF &point) const;

    // Stores the new bounds as the visible rectangle; answers whether the layout must be prepared
    // again, which is always unless bounds changes are being ignored.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds);
    bool isIgnoringBoundsChange() const { return m_ignoringBoundsChange; }
    void setIgnoringBoundsChange(bool ignoring) { m_ignoringBoundsChange = ignoring; }

    // The one-shot target offset if one is set (and unsets it), otherwise the proposed offset.
    QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed);
    QPointF proposedContentOffset() const { return m_proposedContentOffset; }
    void setProposedContentOffset(const QPointF &offset) { m_proposedContentOffset = offset; }

    // The frame of one item for a visible rectangle (x = content offset).
    QRectF frameForItem(int item, const QRectF &visibleRect) const;

    const std::optional<QList<Attributes>> &layoutInformation() const { return m_layoutInformation; }
    QRectF currentVisibleRect() const { return m_currentVisibleRect; }

private:
    QSizeF m_centerCell;
    QSizeF m_normalCell;
    QPointF m_proposedContentOffset = defaultProposedContentOffset;
    bool m_ignoringBoundsChange = false;
    std::optional<QList<Attributes>> m_layoutInformation;
    QRectF m_currentVisibleRect;
    const View *m_view = nullptr;
    bool m_needsPrepare = true;
};
