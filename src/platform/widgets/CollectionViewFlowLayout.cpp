/*
 * Places items in rows for a given width. prepare first breaks the sizes into lines, adding an
 * item while it fits after the inter-item spacing, then spreads each line over the whole available
 * width and centres its items vertically within it. The frames and content size it stores are what
 * layoutAttributesForElements and collectionViewContentSize answer until the next prepare.
 */
#include "platform/widgets/CollectionViewFlowLayout.h"

#include <algorithm>

CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

void CollectionViewFlowLayout::prepare(qreal width, const QList<QSizeF> &itemSizes)
{
    m_attributes.clear();
    const qreal left = m_sectionInset.left();
    const qreal available = std::max<qreal>(0, width - left - m_sectionInset.right());

    // Line breaks first: an item joins the line while it fits with the spacing before it.
    QList<QList<QSizeF>> lines;
    qreal used = 0;
    for (QSizeF size : itemSizes) {
        // Wider items are narrowed to the available width, so each line holds at least one item.
        size.setWidth(std::min(size.width(), available));
        // Example: 300 available, spacing 10, three 100-wide items: 210 fits, 320 does not, so the
        // third starts a new line.
        if (lines.isEmpty() || used + m_interitemSpacing + size.width() > available) {
            lines.append(QList<QSizeF>{size});
            used = size.width();
        } else {
            lines.last().append(size);
            used += m_interitemSpacing + size.width();
        }
    }

    int item = 0;
    qreal top = m_sectionInset.top();
    for (const QList<QSizeF> &line : std::as_const(lines)) {
        qreal lineHeight = 0;
        qreal widths = 0;
        for (const QSizeF &size : line) {
            lineHeight = std::max(lineHeight, size.height());
            widths += size.width();
        }
        const qsizetype count = line.size();
        const qreal spare = available - widths;
        // The spacing is only a minimum: in that example the first line's two items share 100
        // spare points, so the gap is 100, and the lone item of the second line is centred, 100
        // from the left.
        const qreal gap = count > 1 ? spare / qreal(count - 1) : 0;
        qreal x = count > 1 ? left : left + spare / 2;
        for (const QSizeF &size : line) {
            const qreal y = top + (lineHeight - size.height()) / 2;
            m_attributes.append({item++, QRectF(QPointF(x, y), size)});
            x += size.width() + gap;
        }
        top += lineHeight + m_lineSpacing;
    }
    // Removes the spacing after the last line; with no items the height is the top and bottom
    // insets alone.
    if (!lines.isEmpty())
        top -= m_lineSpacing;
    m_contentSize = QSizeF(width, top + m_sectionInset.bottom());
}

QList<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElements(const QRectF &rect) const
{
    QList<CollectionViewLayoutAttributes> found;
    for (const CollectionViewLayoutAttributes &attributes : m_attributes) {
        // Frames that do not meet the rect are left out.
        if (attributes.frame.intersects(rect))
            found.append(attributes);
    }
    return found;
}
