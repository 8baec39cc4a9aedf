/*
 * Tests the carousel layout against FakeView, which supplies only the visible bounds (x is the
 * content offset) and the item count. A layout is built with a 65 × 85.8 centre size and a 50 × 66
 * normal size. It is given the view and then prepared, and only then are item frames read. Before
 * prepareLayout it returns no attributes. Frames grow from normal towards centre size as an item
 * nears the strip's middle; half way between two items each takes half the extra 15 × 19.8. The
 * remaining tests cover hit-testing at shared edges, content size, bounds-change invalidation and
 * the one-shot proposed offset.
 */
#include "TestSupport.h"

#include "ui/generator/HapticCarouselLayout.h"

namespace {

// A collection view as the layout sees it: its bounds (x = content offset) and item count.
struct FakeView final : HapticCarouselLayout::View
{
    // The x of these bounds is the content offset, and the layout centres items around its middle.
    QRectF bounds() const override { return rect; }
    int numberOfItems() const override { return count; }

    QRectF rect;
    // 18 items by default; the tests rely on this count, with item 17 the last.
    int count = 18;
};

// The worked sizes: normal 50 × 66, centre 65 × 85.8 (× 1.3); a strip 300 wide and 90 high.
HapticCarouselLayout phoneLayout()
{
    // The centre size is passed first and the normal size second.
    return HapticCarouselLayout(QSizeF(65, 85.8), QSizeF(50, 66));
}

// Builds a fresh view and layout for each call. The layout holds a pointer to the local view, so
// only the frame is returned.
QRectF preparedFrame(qreal offset, int item, qreal width = 300, qreal height = 90)
{
    FakeView view;
    view.rect = QRectF(offset, 0, width, height);
    HapticCarouselLayout layout = phoneLayout();
    layout.setCollectionView(&view);
    layout.prepareLayout();
    return layout.layoutAttributesForItem(item).frame;
}

// Values such as 85.8 and 7.05 are not exact in binary, so frames are compared within 1e-9.
bool fuzzyEqual(qreal a, qreal b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestCarouselLayout : public QObject
{
    Q_OBJECT

private slots:
    void frames_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<int>("item");
        QTest::addColumn<QRectF>("expected");
        // H = 90: a normal item sits at y = (90 − 66) / 2 = 12; the centred one 9.9 higher.
        QTest::newRow("offset 100: item 2 centred") << 100.0 << 2 << QRectF(217.5, 2.1, 65, 85.8);
        // The items right of the centred one are pushed right by its extra 15: 217.5 + 65 = 282.5,
        // and item 17 starts at 282.5 + 14·50 = 982.5.
        QTest::newRow("offset 100: item 3 pushed right") << 100.0 << 3 << QRectF(282.5, 12, 50, 66);
        QTest::newRow("offset 100: item 1 left of centre") << 100.0 << 1 << QRectF(167.5, 12, 50, 66);
        QTest::newRow("offset 100: item 17 far right") << 100.0 << 17 << QRectF(982.5, 12, 50, 66);
        // The middle is half way between items 2 and 3, so each gets half the extra: width 50 +
        // 7.5 = 57.5, height 66 + 9.9 = 75.9, y = (90 − 75.9)/2 = 7.05.
        QTest::newRow("offset 125: item 2 half way") << 125.0 << 2 << QRectF(217.5, 7.05, 57.5, 75.9);
        QTest::newRow("offset 125: item 3 half way") << 125.0 << 3 << QRectF(275, 7.05, 57.5, 75.9);
        // 150 − 65/2 = 117.5; left of the centre, item i starts at 117.5 + 50·i.
        QTest::newRow("offset 0: item 0 centred") << 0.0 << 0 << QRectF(117.5, 2.1, 65, 85.8);
        QTest::newRow("offset 850: item 17 centred") << 850.0 << 17 << QRectF(967.5, 2.1, 65, 85.8);
    }

    void frames()
    {
        QFETCH(qreal, offset);
        QFETCH(int, item);
        QFETCH(QRectF, expected);
        const QRectF frame = preparedFrame(offset, item);
        QVERIFY2(fuzzyEqual(frame.x(), expected.x()) && fuzzyEqual(frame.width(), expected.width())
                     && fuzzyEqual(frame.y(), expected.y()) && fuzzyEqual(frame.height(), expected.height()),
                 qPrintable(QStringLiteral("got %1,%2 %3×%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }

    // At any offset the items touch, and exactly one of them lies under the middle of the strip.
    void itemsTouchAndOneIsCentred_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("width");
        // Includes fractional offsets and the half-way points between items, up to 850 where the
        // last item is centred.
        for (const qreal offset : {0.0, 7.0, 49.9, 100.0, 112.5, 125.0, 137.25, 640.0, 850.0})
            QTest::addRow("offset %g, W 300", offset) << offset << 300.0;
        QTest::newRow("offset 333, W 680") << 333.0 << 680.0;
    }

    void itemsTouchAndOneIsCentred()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, width);
        FakeView view;
        view.rect = QRectF(offset, 0, width, 90);
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        layout.prepareLayout();
        // Holds one attribute per item, in item order.
        const auto &attributes = *layout.layoutInformation();
        QCOMPARE(attributes.size(), 18);
        // Each right edge must equal the next left edge: no gaps or overlaps.
        for (int item = 1; item < attributes.size(); ++item)
            QVERIFY2(fuzzyEqual(attributes[item - 1].frame.right(), attributes[item].frame.left()), qPrintable(QString::number(item)));
        const std::optional<int> centred = layout.itemAtPoint(view.rect.center());
        QVERIFY(centred);
        const QRectF frame = attributes[*centred].frame;
        // An item owns the half-open span from its left edge up to, not including, its right edge.
        QVERIFY(frame.left() <= view.rect.center().x() && view.rect.center().x() < frame.right());
        // Vertically centred in the strip.
        QVERIFY(fuzzyEqual(frame.center().y(), 45));
    }

    void theSharedEdgeBelongsToTheRightItem()
    {
        // Half way between items 2 and 3 the middle (275) is exactly their shared edge.
        FakeView view;
        view.rect = QRectF(125, 0, 300, 90);
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        layout.prepareLayout();
        // 275 is both item 2's right edge and item 3's left edge, so the half-open rule gives it
        // to 3. 100 lies before item 0, which starts at 117.5, so nothing is hit.
        QCOMPARE(layout.itemAtPoint(QPointF(275, 45)), std::optional<int>(3));
        QCOMPARE(layout.itemAtPoint(QPointF(274.9, 45)), std::optional<int>(2));
        QCOMPARE(layout.itemAtPoint(QPointF(100, 45)), std::nullopt);
    }

    void contentSize_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("expected");
        // The width is W + (count − 1)·50: the strip's own width holds the centred item and each
        // other item adds the normal width. The height is the normal 66, not 85.8.
        QTest::newRow("18 items, W 300") << 300.0 << 18 << QSizeF(300 + 17 * 50, 66);
        QTest::newRow("18 items, W 360") << 360.0 << 18 << QSizeF(360 + 17 * 50, 66);
        QTest::newRow("one item") << 300.0 << 1 << QSizeF(300, 66);
    }

    void contentSize()
    {
        QFETCH(qreal, width);
        QFETCH(int, count);
        QFETCH(QSizeF, expected);
        FakeView view;
        view.rect = QRectF(0, 0, width, 90);
        view.count = count;
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        // Content size needs only the view, not prepareLayout.
        QCOMPARE(layout.collectionViewContentSize(), expected);
    }

    void contentSizeWithoutView()
    {
        const HapticCarouselLayout layout = phoneLayout();
        // With no view the size is zero.
        QCOMPARE(layout.collectionViewContentSize(), QSizeF(0, 0));
    }

    void elementsInRect()
    {
        FakeView view;
        view.rect = QRectF(100, 0, 300, 90);
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        // Nothing is laid out before prepareLayout.
        QVERIFY(layout.layoutAttributesForElementsInRect(view.rect).isEmpty());

        layout.prepareLayout();
        QList<int> items;
        for (const auto &attributes : layout.layoutAttributesForElementsInRect(view.rect))
            items.append(attributes.item);
        // Item 0 starts at 117.5; item 5 at 382.5 still reaches into the rectangle; item 6 at 432.5 not.
        QCOMPARE(items, (QList<int>{0, 1, 2, 3, 4, 5}));
    }

    void boundsChangeInvalidatesUnlessIgnored()
    {
        FakeView view;
        view.rect = QRectF(0, 0, 300, 90);
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        layout.prepareLayout();
        const QRectF moved(40, 0, 300, 90);
        // A bounds change invalidates the layout and records the new rectangle.
        QVERIFY(layout.shouldInvalidateLayoutForBoundsChange(moved));
        QCOMPARE(layout.currentVisibleRect(), moved);

        // While ignoring bounds changes, the layout does not invalidate but still tracks the
        // visible rectangle.
        layout.setIgnoringBoundsChange(true);
        const QRectF movedAgain(80, 0, 300, 90);
        QVERIFY(!layout.shouldInvalidateLayoutForBoundsChange(movedAgain));
        QCOMPARE(layout.currentVisibleRect(), movedAgain);
    }

    void prepareRecomputesFromCurrentBounds()
    {
        FakeView view;
        view.rect = QRectF(0, 0, 300, 90);
        HapticCarouselLayout layout = phoneLayout();
        layout.setCollectionView(&view);
        layout.prepareLayout();
        view.rect.moveLeft(100);
        layout.invalidateLayout();
        // Invalidating and preparing again reads the moved bounds: at offset 100 item 2 is centred
        // (65 wide) and item 0 is normal (50).
        layout.prepareLayout();
        QCOMPARE(layout.layoutAttributesForItem(2).frame.width(), 65.0);
        QCOMPARE(layout.layoutAttributesForItem(0).frame.width(), 50.0);
    }

    void targetOffsetIsOneShot()
    {
        HapticCarouselLayout layout = phoneLayout();
        const QPointF proposed(123, 0);
        // With nothing proposed, the proposed offset passes through unchanged.
        QCOMPARE(layout.targetContentOffsetForProposedContentOffset(proposed), proposed);

        layout.setProposedContentOffset(QPointF(200, 0));
        // A set offset wins once and then resets to the default, so later calls pass through
        // again.
        QCOMPARE(layout.targetContentOffsetForProposedContentOffset(proposed), QPointF(200, 0));
        QCOMPARE(layout.proposedContentOffset(), HapticCarouselLayout::defaultProposedContentOffset);
        QCOMPARE(layout.targetContentOffsetForProposedContentOffset(proposed), proposed);

        // Zero is a real offset, so it can be proposed too.
        layout.setProposedContentOffset(QPointF(0, 0));
        QCOMPARE(layout.targetContentOffsetForProposedContentOffset(proposed), QPointF(0, 0));
    }
};

PIXOVERA_TEST_MAIN(TestCarouselLayout)
#include "tst_carousellayout.moc"
