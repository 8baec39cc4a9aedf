/*
 * Checks TableView against the Rows data source from TableFixture: reusing cells across
 * reloadData, header and row geometry, clamped keyboard and wheel scrolling, which cells count as
 * visible, selection, scrolling to follow Tab focus, the background view, animated scrolling to
 * the top, the overlay scroll indicator, shrinking long titles to fit and turning scrolling off.
 * The Table helper builds a shown, active 320×300 window holding a table of 100-point rows and
 * reloads it once, so each test starts with its cells already made.
 */
#include "TestSupport.h"

#include "TableFixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>

namespace {

// A table of `count` rows of 100 points in a 300-point-high window.
struct Table
{
    // Members are built in declaration order: window, then table as its child, then rows, which
    // needs the table. Reordering the members would hand rows an unset table.
    explicit Table(int count, bool selectable = false)
        : table(new TableView(&window))
        , rows(table, count, 100, selectable)
    {
        // With ten rows the content is 1000 points high in a 300-point view, so offsets run from 0
        // to 700.
        window.resize(320, 300);
        table->setGeometry(window.rect());
        table->reloadData();
        // Showing and activating the window lets the key tests wait for an active window before
        // sending keys.
        window.show();
        window.activateWindow();
    }

    QWidget window;
    TableView *table;
    Rows rows;
};

// Sends at the table's centre. angle is in eighths of a degree, 120 to a notch, and pixels is the
// touchpad delta, empty for a mouse wheel.
QWheelEvent wheel(QWidget *target, QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    return QWheelEvent(at, target->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
}

} // namespace

class TestTableView : public QObject
{
    Q_OBJECT

private slots:
    void reloadingResetsEveryCellAndHandsThemOutInRowOrder()
    {
        Table t(3);
        // made counts the cells the registered factory has built, one for each of the three rows.
        QCOMPARE(t.rows.made, 3);
        const QList<TableViewCell *> before{t.table->cellForRow(0), t.table->cellForRow(1), t.table->cellForRow(2)};
        QCOMPARE(t.rows.cell(1)->label, QStringLiteral("row 1"));

        t.rows.titles = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        t.table->reloadData();
        // A reload resets each cell in row order and makes no new cells. Each row keeps the same
        // cell object, which now shows the new title.
        QCOMPARE(t.rows.journal,
                 (QStringList{QStringLiteral("reset row 0"), QStringLiteral("reset row 1"), QStringLiteral("reset row 2")}));
        QCOMPARE(t.rows.made, 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(t.table->cellForRow(row), before.at(row));
        QCOMPARE(t.rows.cell(2)->label, QStringLiteral("c"));

        // Fewer rows leave a cell free (hidden); more rows take it back before making new ones.
        t.rows.titles = {QStringLiteral("x")};
        t.table->reloadData();
        QCOMPARE(t.table->numberOfRows(), 1);
        QVERIFY(!t.table->cellForRow(1));
        // The cell that showed row 2 is now spare and hidden, not destroyed.
        QVERIFY(before.at(2)->isHidden());
        t.rows.titles = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        t.table->reloadData();
        // Growing to four rows reuses the three existing cells and makes only one new one.
        QCOMPARE(t.rows.made, 4);
        QVERIFY(t.table->cellForRow(2)->isVisible());
    }

    void unknownKindsAreNotMade()
    {
        Table t(1);
        // Dequeuing a kind that was never registered returns null instead of making a cell.
        QVERIFY(!t.table->dequeueReusableCell(QStringLiteral("unregistered")));
    }

    void rowsStackUnderTheHeader()
    {
        class WithHeader final : public TableViewDataSource, public TableViewDelegate
        {
        public:
            int numberOfRows(TableView *) const override { return 3; }
            TableViewCell *cellForRow(TableView *table, int) override { return table->dequeueReusableCell(QStringLiteral("plain")); }
            // Row 1 depends on the width: 400 / 4 = 100, then 200 / 4 = 50 after the resize.
            int heightForRow(TableView *, int row, int width) const override { return row == 1 ? width / 4 : 44; }
            QWidget *viewForHeader(TableView *) override
            {
                // The header is made once. The QPointer lets the test check that later reloads
                // return the same widget.
                if (!header)
                    header = new QLabel(QStringLiteral("Header"));
                return header;
            }
            int heightForHeader(TableView *) const override { return 40; }
            QPointer<QLabel> header;
        } source;
        QWidget window;
        auto *table = new TableView(&window);
        table->setDataSource(&source);
        table->setDelegate(&source);
        table->registerCell(QStringLiteral("plain"), [] { return new TableViewCell(QStringLiteral("plain")); });
        table->setGeometry(0, 0, 400, 600);
        window.show();
        table->reloadData();
        QCOMPARE(table->headerView()->geometry(), QRect(0, 0, 400, 40));
        // Rows start below the 40-point header: 40 + 44 = 84 and 84 + 100 = 184, so the content
        // height is 184 + 44 = 228.
        QCOMPARE(table->rectForRow(0), QRect(0, 40, 400, 44));
        QCOMPARE(table->rectForRow(1), QRect(0, 84, 400, 100));
        QCOMPARE(table->rectForRow(2), QRect(0, 184, 400, 44));
        QCOMPARE(table->contentHeight(), 228.0);
        // Heights follow the width.
        table->resize(200, 600);
        QCOMPARE(table->rectForRow(1), QRect(0, 84, 200, 50));
        // The same header is kept, not made again.
        QLabel *header = source.header;
        table->reloadData();
        QCOMPARE(table->headerView(), header);
    }

    void keysScrollThePage_data()
    {
        QTest::addColumn<qreal>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<qreal>("expected");
        // 10 rows of 100 in 300 points: offsets from 0 to 700; a page is the height less one line.
        QTest::newRow("page down") << 0.0 << int(Qt::Key_PageDown) << 260.0;
        // A line is 40 points and a page is 300 − 40 = 260: 0 goes to 260 and 500 goes to 240.
        QTest::newRow("page up") << 500.0 << int(Qt::Key_PageUp) << 240.0;
        // Results are clamped: 100 − 260 stops at 0 and 600 + 260 stops at 700.
        QTest::newRow("page up at the top") << 100.0 << int(Qt::Key_PageUp) << 0.0;
        QTest::newRow("page down at the end") << 600.0 << int(Qt::Key_PageDown) << 700.0;
        QTest::newRow("end") << 0.0 << int(Qt::Key_End) << 700.0;
        QTest::newRow("home") << 650.0 << int(Qt::Key_Home) << 0.0;
        QTest::newRow("down") << 0.0 << int(Qt::Key_Down) << 40.0;
        QTest::newRow("up") << 100.0 << int(Qt::Key_Up) << 60.0;
    }

    void keysScrollThePage()
    {
        QFETCH(qreal, start);
        QFETCH(int, key);
        QFETCH(qreal, expected);
        Table t(10);
        // Key events need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        t.table->setContentOffset(start);
        t.table->setFocus();
        QTest::keyClick(t.table, Qt::Key(key));
        // QTRY_COMPARE waits, so the offset may reach its value some time after the key event is
        // handled.
        QTRY_COMPARE(t.table->contentOffset(), expected);
    }

    void keysReachTheTableFromAFocusedRow()
    {
        Table t(10);
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        t.rows.cell(0)->button->setFocus();
        // End is sent to a button inside row 0, and the table must still act on it.
        QTest::keyClick(t.rows.cell(0)->button, Qt::Key_End);
        QTRY_COMPARE(t.table->contentOffset(), 700.0);
    }

    void wheelScrollsWithinTheList_data()
    {
        QTest::addColumn<qreal>("start");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<qreal>("expected");
        // One notch: three lines of 20 points.
        QTest::newRow("notch down") << 0.0 << QPoint(0, -120) << QPoint() << 60.0;
        QTest::newRow("notch up") << 100.0 << QPoint(0, 120) << QPoint() << 40.0;
        // When a pixel delta is present it is used instead of the angle: 100 + 25 = 125, not the
        // 60 a notch would give.
        QTest::newRow("touchpad pixels") << 100.0 << QPoint(0, -30) << QPoint(0, -25) << 125.0;
        // 690 + 60 is clamped to the 700 maximum.
        QTest::newRow("stops at the end") << 690.0 << QPoint(0, -120) << QPoint() << 700.0;
        // Without a refresh control there is nothing to pull.
        QTest::newRow("stops at the top") << 0.0 << QPoint(0, 360) << QPoint() << 0.0;
    }

    void wheelScrollsWithinTheList()
    {
        QFETCH(qreal, start);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(qreal, expected);
        Table t(10);
        t.table->setContentOffset(start);
        QWheelEvent event = wheel(t.table, angle, pixels);
        QApplication::sendEvent(t.table, &event);
        QCOMPARE(t.table->contentOffset(), expected);
        // The rows move with the offset.
        QCOMPARE(t.table->cellForRow(0)->mapTo(t.table, QPoint(0, 0)).y(), -qRound(expected));
    }

    void visibleCellsFollowTheOffset()
    {
        Table t(10);
        // At offset 0 the view covers 0 to 300, which is rows 0 to 2.
        QCOMPARE(t.table->visibleCells(), (QList<TableViewCell *>{t.table->cellForRow(0), t.table->cellForRow(1), t.table->cellForRow(2)}));
        t.table->setContentOffset(250);
        // At offset 250 the view covers 250 to 550, which touches rows 2 (200–300) to 5 (500–600).
        QCOMPARE(t.table->visibleCells(),
                 (QList<TableViewCell *>{t.table->cellForRow(2), t.table->cellForRow(3), t.table->cellForRow(4), t.table->cellForRow(5)}));
        // The rows really moved: row 3 starts 50 points below the table's top.
        QCOMPARE(t.table->cellForRow(3)->mapTo(t.table, QPoint(0, 0)), QPoint(0, 50));
    }

    void rowsAreChosenOnlyWhenTheTableAllowsIt()
    {
        // The rows are built with the selectable flag, yet clicks only select once the table also
        // allows selection.
        Table t(3, true);
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        TableViewCell *cell = t.table->cellForRow(1);
        // This point lies inside the 320×100 cell.
        const QPoint inside(200, 70);
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        QVERIFY(t.rows.selected.isEmpty());

        t.table->setAllowsSelection(true);
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        QCOMPARE(t.rows.selected, QList<int>{1});
        // From the keyboard too.
        t.table->cellForRow(2)->setFocus(Qt::TabFocusReason);
        // Return on a focused cell selects it just as a click does, and selections are recorded in
        // order.
        QTest::keyClick(t.table->cellForRow(2), Qt::Key_Return);
        QCOMPARE(t.rows.selected, (QList<int>{1, 2}));
    }

    void tabBringsTheNextRowIntoView()
    {
        Table t(10);
        QVERIFY(QTest::qWaitForWindowActive(&t.window));
        t.rows.cell(0)->button->setFocus(Qt::TabFocusReason);
        // Tab walks the rows' controls in row order, whichever cell a row was given.
        for (int row = 1; row <= 5; ++row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), t.rows.cell(row)->button);
        }
        // Row 5 (500 to 600) is in view with a margin below it.
        QTRY_COMPARE(t.table->contentOffset(), 316.0);
        QVERIFY(t.table->visibleCells().contains(t.table->cellForRow(5)));
        // Back up the list.
        for (int row = 4; row >= 1; --row)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // Back at row 1, which starts at 100, the offset leaves the same 16-point margin above it:
        // 100 − 16 = 84.
        QTRY_COMPARE(t.table->contentOffset(), 84.0);
    }

    void backgroundViewShowsBehindTheRows()
    {
        // With no rows, the background view is all that shows.
        Table t(0);
        auto *hint = new QLabel(QStringLiteral("Nothing here"));
        t.table->setBackgroundView(hint);
        QCOMPARE(hint->parentWidget(), t.table);
        QCOMPARE(hint->geometry(), t.table->rect());
        QVERIFY(hint->isVisible());
        t.table->setBackgroundView(nullptr);
        // Clearing the background view hides the old one, and the table no longer reports it.
        QVERIFY(!hint->isVisible());
        QVERIFY(!t.table->backgroundView());
    }

    void scrollingToTheTopIsAnimated()
    {
        Table t(10);
        t.table->setContentOffset(600);
        t.table->scrollToTop(true);
        QVERIFY(t.table->isScrolling());
        // An animated scroll leaves the offset unchanged at first and reaches 0 only later, which
        // is when isScrolling turns false.
        QCOMPARE(t.table->contentOffset(), 600.0);
        QTRY_COMPARE(t.table->contentOffset(), 0.0);
        QVERIFY(!t.table->isScrolling());
        t.table->setContentOffset(600);
        t.table->scrollToTop(false);
        QCOMPARE(t.table->contentOffset(), 0.0);
    }

    // The scroll bar is drawn over the rows while they move, then fades out; the rows keep the whole width.
    void scrollBarShowsOverTheRowsWhileScrolling()
    {
        Table t(10);
        QScrollBar *bar = t.table->scrollIndicator();
        QVERIFY(!bar->isVisible());
        QWheelEvent event = wheel(t.table, QPoint(0, -120));
        QApplication::sendEvent(t.table, &event);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->orientation(), Qt::Vertical);
        // One notch moves 60 points, and the maximum is 1000 − 300 = 700.
        QCOMPARE(bar->value(), 60);
        QCOMPARE(bar->maximum(), 700);
        QVERIFY(t.table->rect().contains(bar->geometry()));
        // right() is width − 1, so the bar stops two pixels short of the table's right edge.
        QCOMPARE(bar->geometry().right(), t.table->width() - 3);
        // The viewport keeps the whole table, so the bar is drawn over the rows and takes no width
        // from them.
        QCOMPARE(t.table->viewport()->geometry(), t.table->rect());
        QCOMPARE(t.table->cellForRow(1)->width(), t.table->width());
        // QTRY_VERIFY waits for the indicator to fade out after scrolling stops.
        QTRY_VERIFY(!bar->isVisible());

        // Dragging the bar scrolls the rows.
        bar->setValue(300);
        QCOMPARE(t.table->contentOffset(), 300.0);
    }

    // A title longer than its row is set smaller until it fits (never below 70 %), not cut mid-letter;
    // one that fits keeps the size it was given, also after a longer title was shown in the cell.
    void longTitlesAreSetSmallerToFit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("fits") << QStringLiteral("Contact Us") << false;
        QTest::newRow("too long") << QStringLiteral("Share new pictures to the global feed") << true;
    }
    void longTitlesAreSetSmallerToFit()
    {
        QFETCH(QString, title);
        QFETCH(bool, shrinks);
        TableViewCell cell(QStringLiteral("row"));
        QFont given = cell.textLabel()->font();
        // Room for the long title at 15 points (plus the row's insets), not at the 18 it is given.
        QFont room = given;
        room.setPointSizeF(15);
        // The width is the long title's advance at 15 points plus 40 for insets. At 18 points it
        // does not fit, and 15 is above the floor of 18 × 0.7 = 12.6.
        cell.resize(int(QFontMetricsF(room).horizontalAdvance(QStringLiteral("Share new pictures to the global feed"))) + 40, 44);
        given.setPointSizeF(18);
        cell.textLabel()->setFont(given);
        // Showing a longer title first checks that a fitting title goes back to 18 points instead
        // of keeping a size shrunk for an earlier title.
        cell.setText(QStringLiteral("Share new pictures to the global feed, and more"));
        cell.setText(title);
        const QFont shown = cell.textLabel()->font();
        QVERIFY(shown.pointSizeF() >= 18 * 0.7);
        QCOMPARE(shown.pointSizeF() < 18, shrinks);
        // Whatever size is chosen, the title's advance must fit the label's width.
        QVERIFY(QFontMetricsF(shown).horizontalAdvance(title) <= cell.textLabel()->width());
        QCOMPARE(cell.text(), title);
    }

    void withScrollingOffNothingMoves()
    {
        Table t(10);
        t.table->setScrollEnabled(false);
        QWheelEvent event = wheel(t.table, QPoint(0, -120));
        QApplication::sendEvent(t.table, &event);
        // With scrolling off the wheel event stays unaccepted, so it can go on to the parent.
        QVERIFY(!event.isAccepted());
        QCOMPARE(t.table->contentOffset(), 0.0);
        // The table also stops taking focus, so the keys that scroll it cannot reach it either.
        QCOMPARE(t.table->focusPolicy(), Qt::NoFocus);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestTableView)
#include "tst_tableview.moc"
