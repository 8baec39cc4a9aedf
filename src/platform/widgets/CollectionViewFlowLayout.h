#pragma once

#include "platform/widgets/CollectionViewLayoutAttributes.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// The standard flow layout of one vertical section: items go in order from left to right and wrap
// to a new line when the next one does not fit beside the previous one with the minimum
// inter-item spacing; lines are the minimum line spacing apart. Like the phone's, it spreads each
// line's spare width evenly between its items and centres a line that holds a single item.
class CollectionViewFlowLayout
{
public:
    virtual ~CollectionViewFlowLayout();

    qreal minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(qreal spacing) { m_interitemSpacing = spacing; }
    qreal minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(qreal spacing) { m_lineSpacing = spacing; }
    QMarginsF sectionInset() const { return m_sectionInset; }
    void setSectionInset(const QMarginsF &inset) { m_sectionInset = inset; }
    // Cells size themselves: the collection view asks each cell for its preferred size.
    bool hasAutomaticEstimatedItemSize() const { return m_automaticSize; }
    void setAutomaticEstimatedItemSize(bool automatic) { m_automaticSize = automatic; }

    // Places items of these sizes in a collection view of this width. An item wider than the width
    // inside the insets is narrowed to it.
    void prepare(qreal width, const QList<QSizeF> &itemSizes);

    // Width of the last prepare and the height its lines need, insets included.
    QSizeF collectionViewContentSize() const { return m_contentSize; }

    // The items whose frames meet the rectangle, in item order.
    virtual QList<CollectionViewLayoutAttributes> layoutAttributesForElements(const QRectF &rect) const;

private:
    qreal m_interitemSpacing = 10;
    qreal m_lineSpacing = 10;
    QMarginsF m_sectionInset;
    bool m_automaticSize = false;
    QList<CollectionViewLayoutAttributes> m_attributes;
    QSizeF m_contentSize;
};
