#include "CarouselFixture.h"

#include <numeric>

// The paginator on a real carousel (normal 50 wide, centre 65: the extra width is 15). A touchpad
// burst is a drag released where the wheel left it (the natural end X) with the burst's movement as
// the finger's translation, so it reaches every row of the release rule exactly.
class TestCarouselPaginator : public QObject
{
    Q_OBJECT

private slots:
    void releaseRule_data()
    {
        QTest::addColumn<qreal>("start");
        // Touchpad movements in one burst: positive moves the content right (towards earlier items).
        QTest::addColumn<QList<int>>("movements");
        QTest::addColumn<int>("released"); // selectedIndex right after the release
        QTest::addColumn<qreal>("restingOffset");
        QTest::addColumn<int>("lastReport");

        QTest::newRow("leftward to X 110 stays on 2") << 100.0 << QList<int>{-10} << 2 << 100.0 << 2;
        QTest::newRow("leftward to X 116 moves to 3") << 100.0 << QList<int>{-16} << 3 << 150.0 << 3;
        QTest::newRow("leftward to X 115 stays on 2") << 100.0 << QList<int>{-15} << 2 << 100.0 << 2;
        QTest::newRow("rightward to X 65 lands on 1") << 100.0 << QList<int>{35} << 1 << 50.0 << 1;
        QTest::newRow("rightward to X 114 lands on 1") << 150.0 << QList<int>{36} << 1 << 50.0 << 1;
        QTest::newRow("rightward to X 115 lands on 2") << 150.0 << QList<int>{35} << 2 << 100.0 << 2;
        QTest::newRow("rightward to X 64 lands on 0") << 100.0 << QList<int>{36} << 0 << 0.0 << 0;
        QTest::newRow("no net movement acts as leftward") << 100.0 << QList<int>{10, -10} << 2 << 100.0 << 2;
        // The release itself reports nothing; the first step with item 0 under the middle does.
        QTest::newRow("rightward to X 10 rests at 0 with no index") << 100.0 << QList<int>{90} << -1 << 0.0 << 0;
        QTest::newRow("leftward to the end") << 800.0 << QList<int>{-50} << 17 << 850.0 << 17;
    }

    void releaseRule()
    {
        QFETCH(qreal, start);
        QFETCH(QList<int>, movements);
        QFETCH(int, released);
        QFETCH(qreal, restingOffset);
        QFETCH(int, lastReport);

        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.carousel->setContentOffset(QPointF(start, 0), false);
        rig.delegate.clear();

        for (const int movement : movements)
            rig.wheel(QPoint(0, movement), {}, Qt::ScrollUpdate);
        QCOMPARE(rig.offset(), start - std::accumulate(movements.begin(), movements.end(), 0));
        rig.wheel(QPoint(), {}, Qt::ScrollEnd);
        QCOMPARE(rig.paginator->selectedIndex(), released);
        QCOMPARE(rig.carousel->panTranslation().x(), qreal(std::accumulate(movements.begin(), movements.end(), 0)));

        QTRY_VERIFY(rig.atRest());
        QCOMPARE(rig.offset(), restingOffset);
        QVERIFY(!rig.delegate.selected.isEmpty());
        QCOMPARE(rig.delegate.selected.last(), lastReport);
        QCOMPARE(rig.paginator->selectedIndex(), lastReport);
    }

    // Item 3 is the neighbour the rule picks for a long drag; a proposed end beyond the content is
    // clamped to the last item rather than reported as an item that does not exist.
    void releaseReportsThroughTheDelegateAndMovesTheTarget_data()
    {
        QTest::addColumn<qreal>("proposed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("target");
        QTest::newRow("X 160") << 160.0 << 3 << QPointF(150, 0);
        QTest::newRow("X 0") << 0.0 << -1 << QPointF(0, 0);
        QTest::newRow("X beyond the last item") << 2000.0 << 17 << QPointF(850, 0);
    }

    void releaseReportsThroughTheDelegateAndMovesTheTarget()
    {
        QFETCH(qreal, proposed);
        QFETCH(int, index);
        QFETCH(QPointF, target);
        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.delegate.clear();

        QPointF offset(proposed, 0);
        rig.paginator->scrollViewWillEndDragging(rig.carousel.get(), QPointF(-800, 0), &offset);
        QCOMPARE(offset, target);
        QCOMPARE(rig.paginator->selectedIndex(), index);
        QCOMPARE(rig.paginator->scrollVelocity(), -800.0);
        QCOMPARE(rig.delegate.selected, index >= 0 ? QList<int>{index} : QList<int>{});
    }

    void everyScrollStepReportsEachItemPassingTheMiddleOnce()
    {
        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.delegate.clear();

        for (qreal x = 0; x <= 850; x += 7)
            rig.carousel->setContentOffset(QPointF(x, 0), false);
        rig.carousel->setContentOffset(QPointF(850, 0), false);
        QList<int> forward;
        for (int item = 1; item < 18; ++item)
            forward.append(item);
        QCOMPARE(rig.delegate.selected, forward);

        rig.delegate.clear();
        for (qreal x = 850; x >= 0; x -= 13)
            rig.carousel->setContentOffset(QPointF(x, 0), false);
        rig.carousel->setContentOffset(QPointF(0, 0), false);
        QList<int> backward;
        for (int item = 16; item >= 0; --item)
            backward.append(item);
        QCOMPARE(rig.delegate.selected, backward);
        QCOMPARE(rig.paginator->selectedIndex(), 0);
    }

    void dragBeginClearsTheSelectionOnce()
    {
        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.paginator->scrollViewWillBeginDragging(rig.carousel.get());
        QCOMPARE(rig.paginator->selectedIndex(), -1);
        rig.paginator->scrollViewWillBeginDragging(rig.carousel.get());
        QCOMPARE(rig.delegate.beganDragging, 1);

        // At rest with nothing selected there is nothing to tell.
        rig.paginator->scrollViewDidEndDecelerating(rig.carousel.get());
        QCOMPARE(rig.delegate.endedScrolling, 0);
    }

    void tapOnTheCentredItemReportsNothingNew()
    {
        CarouselRig rig(CarouselRig::Device::phone, 2);
        QVERIFY(rig.exposed());
        QCOMPARE(rig.offset(), 100.0);
        QCOMPARE(rig.delegate.selected, QList<int>{2});
        rig.delegate.clear();

        QTest::mouseClick(rig.carousel.get(), Qt::LeftButton, {}, QPoint(rig.carousel->width() / 2, 30));
        QTRY_COMPARE(rig.delegate.beganDragging, 1);
        QCOMPARE(rig.paginator->selectedIndex(), 2);
        QCOMPARE(rig.offset(), 100.0);
        QCOMPARE(rig.delegate.endedScrolling, 0);
        // 0.3 s later the strip counts as at rest.
        QTRY_COMPARE(rig.delegate.endedScrolling, 1);
        QVERIFY(rig.delegate.selected.isEmpty());
        QCOMPARE(rig.delegate.lastVisibleCells, rig.carousel->visibleCells());
    }

    void tapOnAnotherItemScrollsToIt_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("steps"); // items right of the centre, negative for left
        QTest::newRow("phone, next item") << int(CarouselRig::Device::phone) << 1;
        QTest::newRow("phone, two to the left") << int(CarouselRig::Device::phone) << -2;
        QTest::newRow("tablet, three to the right") << int(CarouselRig::Device::tablet) << 3;
    }

    void tapOnAnotherItemScrollsToIt()
    {
        QFETCH(int, device);
        QFETCH(int, steps);
        CarouselRig rig(CarouselRig::Device(device), 4);
        QVERIFY(rig.exposed());
        rig.delegate.clear();
        const int tapped = 4 + steps;

        const QRectF frame = rig.carousel->cellForItem(tapped)->frame();
        QTest::mouseClick(rig.carousel.get(), Qt::LeftButton, {}, frame.center().toPoint());
        QTRY_VERIFY(rig.atRest() && rig.offset() == tapped * rig.itemWidth());
        QCOMPARE(rig.delegate.beganDragging, 1);
        QCOMPARE(rig.paginator->selectedIndex(), tapped);
        // Items coming under the middle are reported once each, in order, the tapped one last (a
        // late frame on a busy machine may pass one without a step on it).
        const QList<int> &reports = rig.delegate.selected;
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last(), tapped);
        for (int i = 1; i < reports.size(); ++i)
            QVERIFY2((reports[i] - reports[i - 1]) * steps > 0, qPrintable(listText(reports)));
        QTRY_COMPARE(rig.delegate.endedScrolling, 1);
    }

    void tapsOutsideTheItemsAreIgnored_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("before the first") << -1;
        QTest::newRow("after the last") << 18;
    }

    void tapsOutsideTheItemsAreIgnored()
    {
        QFETCH(int, item);
        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.paginator->collectionViewDidSelectItem(rig.carousel.get(), item);
        QCOMPARE(rig.paginator->selectedIndex(), 0);
        QCOMPARE(rig.delegate.beganDragging, 0);
        QVERIFY(rig.atRest());
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestCarouselPaginator)
#include "tst_carouselpaginator.moc"
