/*
 * Drives the carousel through a CarouselRig fixture: first layout and offset, cell placement and
 * reuse, the accessibility tree, and how arrow keys, wheel notches, drags and presses settle. Each
 * test builds a rig for a device and an initial index, waits for exposure, acts on rig.carousel,
 * then usually waits for rig.atRest. It then checks that rig.offset is a multiple of rig.itemWidth
 * and that rig.paginator and rig.delegate agree on the selected index. The drag helper feeds mouse
 * or touch moves paced at the scroller's frame interval and checks that a drag began before it
 * lets go.
 */
#include "CarouselFixture.h"

#include <QAccessible>

// The carousel widget driven by real mouse, key and wheel events on the offscreen platform.
class TestCarousel : public QObject
{
    Q_OBJECT

    // Drags from the middle of the strip by distance points (positive to the right) and lets go.
    static void drag(CarouselRig &rig, int distance, bool touch = false)
    {
        // Static, so every touch drag in the run shares one device.
        static QPointingDevice *const touchscreen = QTest::createTouchDevice();
        QWidget *strip = rig.carousel.get();
        // Starts at the strip's horizontal middle, 40 points down.
        const QPoint from(strip->width() / 2, 40);
        if (touch)
            QTest::touchEvent(strip, touchscreen).press(0, from, strip);
        else
            QTest::mousePress(strip, Qt::LeftButton, {}, from);
        // Ten moves each cover a tenth of the distance; for -90 the pointer goes to -9, -18 and so
        // on to -90, with integer division rounding towards zero.
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + QPoint(distance * i / steps, 0);
            if (touch)
                QTest::touchEvent(strip, touchscreen).move(0, at, strip);
            else
                QTest::mouseMove(strip, at, 16);
            // As a hand moves: the scroller follows the finger on its own frame timer.
            QTest::qWait(16);
        }
        // Checked before release: the strip must report a drag in progress and the delegate one
        // begin, which needs the callers to clear the delegate first.
        QTRY_VERIFY(rig.carousel->isDragging());
        QCOMPARE(rig.delegate.beganDragging, 1);
        // Mid-drag, the paginator shows the last index reported to the delegate, or -1 when none
        // has been reported yet.
        QCOMPARE(rig.paginator->selectedIndex(), rig.delegate.selected.isEmpty() ? -1 : rig.delegate.selected.last());
        // Lets go at the full distance, where the last move left the pointer.
        if (touch)
            QTest::touchEvent(strip, touchscreen).release(0, from + QPoint(distance, 0), strip);
        else
            QTest::mouseRelease(strip, Qt::LeftButton, {}, from + QPoint(distance, 0));
    }

private slots:
    void firstLayoutCentresTheInitialItem_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("initialIndex");
        QTest::addColumn<qreal>("offset");
        // The phone rows agree with an item width of 50: 5 × 50 = 250 and 17 × 50 = 850.
        QTest::newRow("phone, first") << int(CarouselRig::Device::phone) << 0 << 0.0;
        QTest::newRow("phone, sixth") << int(CarouselRig::Device::phone) << 5 << 250.0;
        QTest::newRow("phone, last") << int(CarouselRig::Device::phone) << 17 << 850.0;
        // Index 40 is beyond the 18 items and lands on the same offset as the last one, index 17.
        QTest::newRow("phone, past the last") << int(CarouselRig::Device::phone) << 40 << 850.0;
        // On the tablet, 300 / 5 gives an item width of 60.
        QTest::newRow("tablet, sixth") << int(CarouselRig::Device::tablet) << 5 << 300.0;
    }

    void firstLayoutCentresTheInitialItem()
    {
        QFETCH(int, device);
        QFETCH(int, initialIndex);
        QFETCH(qreal, offset);
        CarouselRig rig(CarouselRig::Device(device), initialIndex);
        QVERIFY(rig.exposed());
        QVERIFY(rig.carousel->didFirstLoad());
        QCOMPARE(rig.offset(), offset);
        // Turns the offset back into the centred item's index, for example 250 / 50 = 5 on a
        // phone.
        const int centred = int(offset / rig.itemWidth());
        const PatternSelectorCell *cell = rig.carousel->cellForItem(centred);
        QVERIFY(cell);
        // The centred cell sits in the middle of the strip and has the layout's centre-cell width.
        QCOMPARE(cell->frame().center().x(), rig.carousel->width() / 2.0);
        QCOMPARE(cell->frame().width(), rig.carousel->carouselLayout().centerCell().width());

        // Later layout passes leave the offset alone.
        rig.carousel->setContentOffset(QPointF(100, 0), false);
        rig.carousel->resize(rig.carousel->width() + 40, rig.carousel->height());
        // Waits until the layout has taken up the new width before the hide and show.
        QTRY_COMPARE(rig.carousel->width(), rig.carousel->carouselLayout().currentVisibleRect().width());
        rig.carousel->hide();
        rig.carousel->show();
        // Neither the resize nor the hide/show cycle may move the offset back to the initial item.
        QCOMPARE(rig.offset(), 100.0);
    }

    void cellsSitAtTheLayoutFrames_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::newRow("at rest") << 100.0;
        // 125 is half of a 50-point item past 100, so cells sit between two rest positions.
        QTest::newRow("half way") << 125.0;
        QTest::newRow("at the end") << 850.0;
    }

    void cellsSitAtTheLayoutFrames()
    {
        QFETCH(qreal, offset);
        CarouselRig rig;
        QVERIFY(rig.exposed());
        rig.carousel->setContentOffset(QPointF(offset, 0), false);

        const QRectF visible = rig.carousel->bounds();
        // The layout's attributes for the visible rect are the reference, compared in order with
        // the visible cells.
        const auto expected = rig.carousel->carouselLayout().layoutAttributesForElementsInRect(visible);
        QVERIFY(!expected.isEmpty());
        const QList<PatternSelectorCell *> cells = rig.carousel->visibleCells();
        QCOMPARE(cells.size(), expected.size());
        for (int i = 0; i < cells.size(); ++i) {
            // Layout frames are in content coordinates; subtracting the offset gives the cell's
            // frame within the strip.
            const QRectF frame = expected[i].frame.translated(-offset, 0);
            QCOMPARE(cells[i]->frame(), frame);
            QVERIFY(cells[i]->isVisible());
            // The widget's geometry must cover the frame rounded out to whole pixels.
            QVERIFY(cells[i]->geometry().contains(frame.toAlignedRect()));
            // Each cell shows, and is announced by, the name of the style at its item.
            const QString name = StyleCatalogue::patternAt(expected[i].item).name;
            QCOMPARE(cells[i]->subtitle(), name);
            QCOMPARE(cells[i]->accessibleName(), name);
        }
    }

    void cellsAreReusedWhileScrolling()
    {
        CarouselRig rig;
        QVERIFY(rig.exposed());
        int mostVisible = 0;
        // Steps through every offset from the first item to the last in 5-point increments,
        // keeping the largest number of cells visible at once.
        for (qreal x = 0; x <= 850; x += 5) {
            rig.carousel->setContentOffset(QPointF(x, 0), false);
            mostVisible = std::max<int>(mostVisible, rig.carousel->visibleCells().size());
        }
        const auto cells = rig.carousel->findChildren<PatternSelectorCell *>();
        // At most one spare cell beyond the busiest moment may exist, so cells are recycled rather
        // than made per item; on failure the message prints the count.
        QVERIFY2(cells.size() <= mostVisible + 1, qPrintable(QString::number(cells.size())));
        // Every item was asked for as it scrolled in, but cells were not made for each of them; each was
        // announced (prefetched) together with those arriving beside it, before it was asked for.
        QVERIFY(rig.source.requests >= 18);
        // unannounced lists the items asked for without an earlier prefetch, and it must be empty.
        QCOMPARE(listText(rig.source.unannounced), QString());
        for (const PatternSelectorCell *cell : cells) {
            if (rig.carousel->visibleCells().contains(cell))
                continue;
            // A spare off-screen cell must be hidden and cleared of subtitle, image and name, so a
            // recycled cell shows nothing stale.
            QVERIFY(cell->isHidden());
            QVERIFY(cell->subtitle().isEmpty());
            QVERIFY(cell->image().isNull());
            QVERIFY(cell->accessibleName().isEmpty());
        }
    }

    void isFocusableAndNamed()
    {
        CarouselRig rig;
        QVERIFY(rig.exposed());
        // StrongFocus takes focus from both Tab and clicks.
        QCOMPARE(rig.carousel->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(rig.carousel->accessibleName(), QStringLiteral("Styles"));
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(rig.carousel.get());
        QVERIFY(strip);
        QStringList names;
        for (int i = 0; i < strip->childCount(); ++i) {
            // Children reported invisible are skipped, so only on-screen styles are collected.
            if (strip->child(i)->state().invisible)
                continue;
            names.append(strip->child(i)->text(QAccessible::Name));
        }
        QVERIFY(names.contains(QStringLiteral("Normal")));
        QVERIFY(names.contains(QStringLiteral("Logo")));
    }

    // Each style reads as a list item named by the style, the centred one selected; pressing another
    // item chooses it as a tap does.
    void stylesReadAsAListWithTheCurrentOneSelected()
    {
        CarouselRig rig(CarouselRig::Device::phone, 2);
        QVERIFY(rig.exposed());
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(rig.carousel.get());
        QCOMPARE(strip->role(), QAccessible::List);
        // Returns the first visible child with the given accessible name, or null if there is
        // none.
        const auto itemNamed = [&](const QString &name) -> QAccessibleInterface * {
            for (int i = 0; i < strip->childCount(); ++i) {
                QAccessibleInterface *child = strip->child(i);
                if (!child->state().invisible && child->text(QAccessible::Name) == name)
                    return child;
            }
            return nullptr;
        };
        const QString current = StyleCatalogue::patternAt(2).name;
        const QString next = StyleCatalogue::patternAt(3).name;
        QAccessibleInterface *centred = itemNamed(current);
        QAccessibleInterface *neighbour = itemNamed(next);
        QVERIFY(centred && neighbour);
        QCOMPARE(centred->role(), QAccessible::ListItem);
        QVERIFY(centred->state().selectable);
        QVERIFY(centred->state().selected);
        QVERIFY(!neighbour->state().selected);

        QVERIFY(neighbour->actionInterface());
        // The press action must act like a tap: the strip scrolls to item 3, and the paginator and
        // delegate follow.
        neighbour->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(rig.atRest());
        QCOMPARE(rig.paginator->selectedIndex(), 3);
        QCOMPARE(rig.delegate.selected.last(), 3);
        // Looked up again after the move, so the selection state is read afresh.
        QVERIFY(itemNamed(next)->state().selected);
        QVERIFY(!itemNamed(current)->state().selected);
    }

    // A screen reader walking up from a style reaches the strip itself, and finds the style where the
    // strip lists it, whatever widgets hold the cells.
    void stylesBelongToTheStrip()
    {
        CarouselRig rig(CarouselRig::Device::phone, 2);
        QVERIFY(rig.exposed());
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(rig.carousel.get());
        QVERIFY(strip->childCount() > 0);
        for (int i = 0; i < strip->childCount(); ++i) {
            QAccessibleInterface *child = strip->child(i);
            QVERIFY(child);
            // Every child is backed by a cell and reports the strip as its parent, whatever widget
            // actually holds the cell.
            QVERIFY(qobject_cast<PatternSelectorCell *>(child->object()));
            QVERIFY(child->parent());
            QCOMPARE(child->parent()->object(), rig.carousel.get());
            // indexOfChild must give back the index each child was fetched with.
            QCOMPARE(strip->indexOfChild(child), i);
        }
        // Starting from the cell's own interface rather than from the strip, the strip must still
        // find it at a valid index.
        QAccessibleInterface *centred = QAccessible::queryAccessibleInterface(rig.carousel->cellForItem(2));
        const int index = strip->indexOfChild(centred);
        QVERIFY(index >= 0);
        QCOMPARE(strip->child(index)->object(), rig.carousel->cellForItem(2));
    }

    void arrowKeysSelectTheNeighbour_data()
    {
        QTest::addColumn<int>("initialIndex");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expected");
        QTest::newRow("right") << 2 << QList<int>{Qt::Key_Right} << 3;
        QTest::newRow("left") << 2 << QList<int>{Qt::Key_Left} << 1;
        // Two quick presses add up: from 2 the strip reaches 4, even though the first scroll may
        // still be running.
        QTest::newRow("right twice at once") << 2 << QList<int>{Qt::Key_Right, Qt::Key_Right} << 4;
        // At either end an arrow key cannot go past item 0 or item 17, so the offset and selection
        // stay put.
        QTest::newRow("left at the first stays") << 0 << QList<int>{Qt::Key_Left} << 0;
        QTest::newRow("right at the last stays") << 17 << QList<int>{Qt::Key_Right} << 17;
    }

    void arrowKeysSelectTheNeighbour()
    {
        QFETCH(int, initialIndex);
        QFETCH(QList<int>, keys);
        QFETCH(int, expected);
        CarouselRig rig(CarouselRig::Device::phone, initialIndex);
        QVERIFY(rig.exposed());
        rig.carousel->setFocus(Qt::TabFocusReason);
        for (const int key : keys)
            QTest::keyClick(rig.carousel.get(), Qt::Key(key));
        QTRY_VERIFY(rig.atRest());
        QCOMPARE(rig.offset(), expected * rig.itemWidth());
        QCOMPARE(rig.paginator->selectedIndex(), expected);
        // Only a real move reports a selection and a scroll end; rows at an end check nothing on
        // the delegate.
        if (expected != initialIndex) {
            QCOMPARE(rig.delegate.selected.last(), expected);
            QTRY_VERIFY(rig.delegate.endedScrolling >= 1);
        }
    }

    // One mouse-wheel notch (either wheel) moves one item in its direction, through the release rule.
    void wheelNotchMovesOneItem_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("expected");
        // A negative angle delta moves forward: from item 2, wheel down or tilt right goes to 3,
        // and wheel up or tilt left goes to 1.
        QTest::newRow("wheel down") << QPoint(0, -120) << 3;
        QTest::newRow("wheel up") << QPoint(0, 120) << 1;
        QTest::newRow("tilt right") << QPoint(-120, 0) << 3;
        QTest::newRow("tilt left") << QPoint(120, 0) << 1;
    }

    void wheelNotchMovesOneItem()
    {
        QFETCH(QPoint, angle);
        QFETCH(int, expected);
        CarouselRig rig(CarouselRig::Device::phone, 2);
        QVERIFY(rig.exposed());
        // Clears the events from the first layout, so the counts below come from the wheel alone.
        rig.delegate.clear();
        rig.wheel(QPoint(), angle);
        // A wheel notch counts as a drag at once, before any waiting.
        QVERIFY(rig.carousel->isDragging());
        QCOMPARE(rig.delegate.beganDragging, 1);
        // The burst ends when the wheel stops turning.
        QTRY_VERIFY(rig.atRest());
        QCOMPARE(rig.offset(), expected * rig.itemWidth());
        QCOMPARE(rig.paginator->selectedIndex(), expected);
        QCOMPARE(rig.delegate.selected.last(), expected);
        // The whole burst ends in exactly one scroll end.
        QCOMPARE(rig.delegate.endedScrolling, 1);
    }

    void wheelBurstEndsOnAWholeItem()
    {
        CarouselRig rig(CarouselRig::Device::tablet, 1);
        QVERIFY(rig.exposed());
        // Seven deltas of -23 add up to -161; whatever the total, the strip must come to rest on a
        // multiple of the item width.
        for (int i = 0; i < 7; ++i)
            rig.wheel(QPoint(0, -23));
        QTRY_VERIFY(rig.atRest());
        const qreal offset = rig.offset();
        // Starting at item 1, which is 60 on a tablet, the offset must end beyond where it began.
        QVERIFY2(offset > 60, qPrintable(QString::number(offset)));
        QCOMPARE(std::fmod(offset, rig.itemWidth()), 0.0);
        QCOMPARE(rig.paginator->selectedIndex(), int(offset / rig.itemWidth()));
    }

    void dragSettlesOnAWholeItem_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<int>("distance"); // positive drags right, towards earlier items
        QTest::newRow("phone, mouse, leftward") << int(CarouselRig::Device::phone) << false << -90;
        QTest::newRow("phone, mouse, rightward") << int(CarouselRig::Device::phone) << false << 90;
        QTest::newRow("tablet, mouse, leftward") << int(CarouselRig::Device::tablet) << false << -120;
        QTest::newRow("phone, touch, leftward") << int(CarouselRig::Device::phone) << true << -90;
        QTest::newRow("tablet, touch, rightward") << int(CarouselRig::Device::tablet) << true << 120;
    }

    void dragSettlesOnAWholeItem()
    {
        QFETCH(int, device);
        QFETCH(bool, touch);
        QFETCH(int, distance);
        CarouselRig rig(CarouselRig::Device(device), 8);
        QVERIFY(rig.exposed());
        rig.delegate.clear();
        const qreal start = rig.offset();
        drag(rig, distance, touch);
        // A failed QVERIFY or QCOMPARE inside drag only returns from drag, so the test stops here
        // instead of going on.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(rig.atRest());
        // The reported pan translation has the same sign as the drag.
        QCOMPARE(rig.carousel->panTranslation().x() > 0, distance > 0);
        const qreal offset = rig.offset();
        QCOMPARE(std::fmod(offset, rig.itemWidth()), 0.0);
        // Dragging left moves to later items and a higher offset, and dragging right does the
        // reverse.
        QVERIFY2(distance < 0 ? offset > start : offset < start, qPrintable(QString::number(offset)));
        QCOMPARE(rig.paginator->selectedIndex(), int(offset / rig.itemWidth()));
        QCOMPARE(rig.delegate.selected.last(), rig.paginator->selectedIndex());
    }

    // Pulled past an end, the strip comes back to the end item and never reports one beyond it.
    void dragPastAnEndSettlesOnTheEndItem_data()
    {
        QTest::addColumn<int>("initialIndex");
        QTest::addColumn<int>("distance");
        // Each row pulls 120 points outward from an end item.
        QTest::newRow("past the last") << 17 << -120;
        QTest::newRow("past the first") << 0 << 120;
    }

    void dragPastAnEndSettlesOnTheEndItem()
    {
        QFETCH(int, initialIndex);
        QFETCH(int, distance);
        CarouselRig rig(CarouselRig::Device::phone, initialIndex);
        QVERIFY(rig.exposed());
        rig.delegate.clear();
        drag(rig, distance);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(rig.atRest());
        // The strip must settle back exactly on the item it started from.
        QCOMPARE(rig.offset(), initialIndex * rig.itemWidth());
        QCOMPARE(rig.paginator->selectedIndex(), initialIndex);
        // No index reported at any time may fall outside 0 to 17, even while the strip is pulled
        // past an end.
        for (const int reported : std::as_const(rig.delegate.selected))
            QVERIFY2(reported >= 0 && reported < 18, qPrintable(listText(rig.delegate.selected)));
    }

    // A press stops a moving strip; released without a drag (above the items, so it is no tap), the
    // strip still settles on an item.
    void pressOnAMovingStripSettlesOnAWholeItem_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("during a keyed scroll") << false;
        QTest::newRow("during a wheel burst") << true;
    }

    void pressOnAMovingStripSettlesOnAWholeItem()
    {
        QFETCH(bool, wheel);
        CarouselRig rig(CarouselRig::Device::phone, 2);
        QVERIFY(rig.exposed());
        if (wheel) {
            // One wheel delta of -25 moves the phone strip at once from 100 to 125, half an item,
            // so it sits between items when the press arrives.
            rig.wheel(QPoint(0, -25));
            QCOMPARE(rig.offset(), 125.0);
        } else {
            rig.carousel->setFocus(Qt::TabFocusReason);
            // Six right presses start a long animated scroll, and the 100 ms wait leaves it
            // partway through.
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(rig.carousel.get(), Qt::Key_Right);
            QVERIFY(rig.carousel->isAnimating());
            QTest::qWait(100);
        }
        // A click at y = 1 lands above the items, so it stops the motion without counting as a tap
        // on a cell.
        QTest::mouseClick(rig.carousel.get(), Qt::LeftButton, {}, QPoint(rig.carousel->width() / 2, 1));

        QTRY_VERIFY(rig.atRest());
        const qreal offset = rig.offset();
        QCOMPARE(std::fmod(offset, rig.itemWidth()), 0.0);
        QCOMPARE(rig.paginator->selectedIndex(), int(offset / rig.itemWidth()));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestCarousel)
#include "tst_carousel.moc"
