/*
 * Checks that LeftAlignedCollectionViewFlowLayout breaks items into the same lines as the standard
 * flow layout but packs each line from the left inset, with exactly the minimum spacing between
 * items. Every test sets the spacings and inset first, then calls prepare with a width and the
 * item sizes, and only then reads the content size or the attributes for a rectangle. The helpers
 * build equal-height size lists and reduce attributes to their frames so whole layouts can be
 * compared at once.
 */
#include "TestSupport.h"

#include "platform/widgets/LeftAlignedCollectionViewFlowLayout.h"

namespace {

using Frames = QList<QRectF>;

// Gives every item the same height, so only the widths decide where lines break.
QList<QSizeF> sized(const QList<qreal> &widths, qreal height)
{
    QList<QSizeF> sizes;
    for (qreal width : widths)
        sizes.append(QSizeF(width, height));
    return sizes;
}

// Keeps only the frames, in the order the layout returned them, so the comparison also checks that
// order.
Frames framesOf(const QList<CollectionViewLayoutAttributes> &attributes)
{
    Frames frames;
    for (const CollectionViewLayoutAttributes &item : attributes)
        frames.append(item.frame);
    return frames;
}

} // namespace

class TestLeftAlignedCollectionViewFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the layout inputs, the frames expected in item order and the expected content
    // height, which spans the top inset, every line with the line spacing between lines, and the
    // bottom inset.
    void packsEachLineFromTheLeftInset_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QMarginsF>("inset");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("lineSpacing");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<Frames>("expected");
        QTest::addColumn<qreal>("contentHeight");

        const QMarginsF none;
        // 100 + 12 + 100 + 12 + 100 = 324 fits in 330, and adding 12 + 80 would reach 416, so the
        // fourth item starts a new line at y = 44 + 16 = 60, and the content height is 60 + 44 =
        // 104.
        QTest::newRow("phone: three to a line, the rest flush left below")
            << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{100, 100, 100, 80}
            << Frames{{0, 0, 100, 44}, {112, 0, 100, 44}, {224, 0, 100, 44}, {0, 60, 80, 44}} << 104.0;
        // 159 + 12 + 159 = 330 equals the width exactly, so a line that is exactly full still
        // holds both items.
        QTest::newRow("phone: a line filled to the last point")
            << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{159, 159}
            << Frames{{0, 0, 159, 44}, {171, 0, 159, 44}} << 44.0;
        // 159 + 12 + 160 = 331 is over 330 by one point, so the second item moves to the next
        // line.
        QTest::newRow("phone: one point too wide breaks the line")
            << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{159, 160}
            << Frames{{0, 0, 159, 44}, {0, 60, 160, 44}} << 104.0;
        QTest::newRow("phone: a lone short item is not centred")
            << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{80}
            << Frames{{0, 0, 80, 44}} << 44.0;
        QTest::newRow("tablet: spacing 16, lines 20 apart")
            << 660.0 << none << 16.0 << 20.0 << 52.0 << QList<qreal>{200, 200, 200, 120, 300, 400}
            << Frames{{0, 0, 200, 52}, {216, 0, 200, 52}, {432, 0, 200, 52},
                      {0, 72, 120, 52}, {136, 72, 300, 52}, {0, 144, 400, 52}}
            << 196.0;
        QTest::newRow("tablet: a lone short item is not centred")
            << 660.0 << none << 16.0 << 20.0 << 52.0 << QList<qreal>{560, 120}
            << Frames{{0, 0, 560, 52}, {0, 72, 120, 52}} << 124.0;
        // The insets leave 330 - 20 = 310 per line, and 150 + 12 + 150 = 312 does not fit, so the
        // second line starts at y = 5 + 44 + 16 = 65 and x = 10. The third item sits at 10 + 150 +
        // 12 = 172, and the height is 65 + 44 + 7 = 116.
        QTest::newRow("section inset: lines start at the left inset, the right one narrows the line")
            << 330.0 << QMarginsF(10, 5, 10, 7) << 12.0 << 16.0 << 44.0 << QList<qreal>{150, 150, 80}
            << Frames{{10, 5, 150, 44}, {10, 65, 150, 44}, {172, 65, 80, 44}} << 116.0;
        // The 400-wide item gets a line of its own, and its frame is clipped to the 330 available.
        QTest::newRow("an item wider than the line is narrowed to it")
            << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{80, 400}
            << Frames{{0, 0, 80, 44}, {0, 60, 330, 44}} << 104.0;
        // With no items the content height is zero, not just the insets.
        QTest::newRow("no items") << 330.0 << none << 12.0 << 16.0 << 44.0 << QList<qreal>{} << Frames{} << 0.0;
    }

    void packsEachLineFromTheLeftInset()
    {
        QFETCH(qreal, width);
        QFETCH(QMarginsF, inset);
        QFETCH(qreal, spacing);
        QFETCH(qreal, lineSpacing);
        QFETCH(qreal, height);
        QFETCH(QList<qreal>, widths);
        QFETCH(Frames, expected);
        QFETCH(qreal, contentHeight);

        LeftAlignedCollectionViewFlowLayout layout;
        layout.setMinimumInteritemSpacing(spacing);
        layout.setMinimumLineSpacing(lineSpacing);
        layout.setSectionInset(inset);
        layout.prepare(width, sized(widths, height));

        const QSizeF content = layout.collectionViewContentSize();
        QCOMPARE(content.height(), contentHeight);
        // Content width follows the prepared width, not the widest line.
        QCOMPARE(content.width(), width);
        const QList<CollectionViewLayoutAttributes> attributes = layout.layoutAttributesForElements(QRectF(QPointF(0, 0), content));
        QCOMPARE(framesOf(attributes), expected);
        // Attributes come back in item order, and each one carries its own index.
        for (int i = 0; i < attributes.size(); ++i)
            QCOMPARE(attributes.at(i).item, i);
    }

    // The standard layout spreads a line's spare width and centres a lone item; the left-aligned one
    // keeps the same lines and heights but moves every item to the left.
    void keepsTheStandardLinesAndMovesOnlyHorizontally()
    {
        const QList<QSizeF> sizes = sized({100, 100, 150, 90}, 44);
        CollectionViewFlowLayout standard;
        LeftAlignedCollectionViewFlowLayout leftAligned;
        // Both layouts get the same input through the base-class pointer, so any difference in
        // frames comes only from the subclass.
        for (CollectionViewFlowLayout *layout : {&standard, static_cast<CollectionViewFlowLayout *>(&leftAligned)}) {
            layout->setMinimumInteritemSpacing(12);
            layout->setMinimumLineSpacing(16);
            layout->prepare(330, sizes);
        }
        const QRectF all(0, 0, 330, 1000);
        // The standard layout puts the spare width between items: 330 - 200 = 130 gives x = 230 on
        // line one, and 330 - 240 = 90 gives x = 240 on line two. The line breaks and the y
        // positions match the left-aligned frames below.
        QCOMPARE(framesOf(standard.layoutAttributesForElements(all)),
                 (Frames{{0, 0, 100, 44}, {230, 0, 100, 44}, {0, 60, 150, 44}, {240, 60, 90, 44}}));
        QCOMPARE(framesOf(leftAligned.layoutAttributesForElements(all)),
                 (Frames{{0, 0, 100, 44}, {112, 0, 100, 44}, {0, 60, 150, 44}, {162, 60, 90, 44}}));

        standard.prepare(330, sized({80}, 44));
        // A lone item is centred by the standard layout: (330 - 80) / 2 = 125.
        QCOMPARE(framesOf(standard.layoutAttributesForElements(all)), (Frames{{125, 0, 80, 44}}));
    }

    // A rectangle that meets only part of a line still gets the items where the whole line puts them.
    void aPartialRectangleKeepsThePackedPositions_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QList<int>>("items");
        // With five items of widths 150, 150, 150, 100 and 100, the lines are {0, 1} at y 0, {2,
        // 3} at y 60 and {4} at y 120. Item 1 spans x 162 to 312, so it meets this rectangle,
        // while item 0 ends at 150 and does not.
        QTest::newRow("right end of the first line") << QRectF(200, 0, 130, 10) << QList<int>{1};
        QTest::newRow("second line only") << QRectF(0, 50, 330, 20) << QList<int>{2, 3};
        // Line one ends at y 44 and line two starts at 60, so the band from 45 to 55 meets no
        // item.
        QTest::newRow("between lines") << QRectF(0, 45, 330, 10) << QList<int>{};
    }

    void aPartialRectangleKeepsThePackedPositions()
    {
        QFETCH(QRectF, rect);
        QFETCH(QList<int>, items);
        LeftAlignedCollectionViewFlowLayout layout;
        layout.setMinimumInteritemSpacing(12);
        layout.setMinimumLineSpacing(16);
        layout.prepare(330, sized({150, 150, 150, 100, 100}, 44));
        const Frames whole = framesOf(layout.layoutAttributesForElements(QRectF(0, 0, 330, 200)));
        // Confirms the packed x of item 1 (150 + 12) before the partial queries are checked
        // against the whole layout.
        QCOMPARE(whole.value(1), QRectF(162, 0, 150, 44));

        const QList<CollectionViewLayoutAttributes> part = layout.layoutAttributesForElements(rect);
        QList<int> found;
        for (const CollectionViewLayoutAttributes &item : part) {
            found.append(item.item);
            // A partial query must not reposition an item, so it can only return frames already in
            // the whole layout.
            QCOMPARE(item.frame, whole.at(item.item));
        }
        QCOMPARE(found, items);
    }
};

PIXOVERA_TEST_MAIN(TestLeftAlignedCollectionViewFlowLayout)
#include "tst_leftalignedcollectionviewflowlayout.moc"
