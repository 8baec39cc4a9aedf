#include "TestSupport.h"

#include "TableFixture.h"
#include "platform/widgets/RefreshControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointingDevice>

namespace {

// A list of 10 rows of 100 points in a 300-point window, with pull-to-refresh.
struct PullableTable
{
    PullableTable()
        : table(new TableView(&window))
        , rows(table, 10)
        , control(new RefreshControl)
        , requests(control, &RefreshControl::valueChanged)
    {
        window.resize(320, 300);
        table->setGeometry(window.rect());
        table->setRefreshControl(control);
        table->reloadData();
        window.show();
    }

    void sendWheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF at(160, 150);
        QWheelEvent event(at, table->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(table, &event);
    }

    // A drag from one height to another through the table's scroller, held still before letting go
    // (no flick). The scroller moves the list on its frame ticks, so the event loop runs between moves.
    void drag(qreal fromY, qreal toY)
    {
        QScroller *scroller = QScroller::scroller(table);
        QElapsedTimer clock;
        clock.start();
        const qint64 base = 1000000;
        scroller->handleInput(QScroller::InputPress, QPointF(160, fromY), base);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(16);
            scroller->handleInput(QScroller::InputMove, QPointF(160, fromY + (toY - fromY) * i / steps), base + clock.elapsed());
        }
        QTest::qWait(300);
        scroller->handleInput(QScroller::InputMove, QPointF(160, toY), base + clock.elapsed());
        QTest::qWait(50);
        scroller->handleInput(QScroller::InputRelease, QPointF(160, toY), base + clock.elapsed());
    }

    QWidget window;
    TableView *table;
    Rows rows;
    RefreshControl *control;
    QSignalSpy requests;
};

} // namespace

class TestRefreshControl : public QObject
{
    Q_OBJECT

private slots:
    void wheelPullPastTheTriggerRefreshes_data()
    {
        QTest::addColumn<QList<QPoint>>("notches"); // angle deltas of one gesture, at the top
        QTest::addColumn<bool>("refreshes");
        // Each notch opens 30 points above the list; the trigger is 80.
        QTest::newRow("three notches") << QList<QPoint>{QPoint(0, 120), QPoint(0, 120), QPoint(0, 120)} << true;
        QTest::newRow("one notch") << QList<QPoint>{QPoint(0, 120)} << false;
        QTest::newRow("pulled and pushed back") << QList<QPoint>{QPoint(0, 120), QPoint(0, 120), QPoint(0, 120), QPoint(0, -240)}
                                                << false;
        QTest::newRow("scrolling down") << QList<QPoint>{QPoint(0, -120), QPoint(0, -120)} << false;
    }

    void wheelPullPastTheTriggerRefreshes()
    {
        QFETCH(QList<QPoint>, notches);
        QFETCH(bool, refreshes);
        PullableTable t;
        for (const QPoint &notch : notches)
            t.sendWheel(notch);
        // The gesture ends when the wheel rests.
        QTRY_VERIFY(!t.table->isScrolling());
        QCOMPARE(t.requests.size(), refreshes ? 1 : 0);
        QCOMPARE(t.control->isRefreshing(), refreshes);
        if (refreshes) {
            // The list rests with the spinner in view above it.
            QCOMPARE(t.table->contentOffset(), -60.0);
            QCOMPARE(t.control->geometry(), QRect(0, 0, 320, 60));
        } else {
            QVERIFY(t.table->contentOffset() >= 0);
        }
    }

    void touchpadPullRefreshesWhenTheFingersLift()
    {
        PullableTable t;
        t.sendWheel(QPoint(0, 60), QPoint(0, 90), Qt::ScrollBegin);
        t.sendWheel(QPoint(0, 60), QPoint(0, 90), Qt::ScrollUpdate);
        QCOMPARE(t.table->contentOffset(), -90.0);
        QVERIFY(t.control->pullProgress() >= 1.0);
        QCOMPARE(t.requests.size(), 0); // not while the fingers are down
        t.sendWheel(QPoint(), QPoint(), Qt::ScrollEnd);
        QCOMPARE(t.requests.size(), 1);
        QTRY_COMPARE(t.table->contentOffset(), -60.0);
    }

    void aScrollThatReachesTheTopStopsThere()
    {
        PullableTable t;
        t.table->setContentOffset(150);
        // One run of the wheel: it scrolls up to the top and keeps turning, then rests.
        for (int i = 0; i < 6; ++i)
            t.sendWheel(QPoint(0, 120));
        QCOMPARE(t.table->contentOffset(), 0.0);
        QTRY_VERIFY(!t.table->isScrolling());
        QCOMPARE(t.requests.size(), 0);
        // A new turn from the top pulls.
        for (int i = 0; i < 3; ++i)
            t.sendWheel(QPoint(0, 120));
        QTRY_COMPARE(t.requests.size(), 1);
    }

    void dragPullRefreshesOnRelease_data()
    {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("refreshes");
        // The trigger is 80 points past the top.
        QTest::newRow("long drag") << 200.0 << true;
        QTest::newRow("short drag") << 60.0 << false;
    }

    void dragPullRefreshesOnRelease()
    {
        QFETCH(qreal, distance);
        QFETCH(bool, refreshes);
        PullableTable t;
        t.drag(20, 20 + distance);
        QTRY_VERIFY(!t.table->isScrolling());
        QCOMPARE(t.requests.size(), refreshes ? 1 : 0);
        QCOMPARE(t.table->contentOffset(), refreshes ? -60.0 : 0.0);
    }

    void touchDragRefreshes()
    {
        PullableTable t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        QPointingDevice *screen = QTest::createTouchDevice();
        QTest::touchEvent(&t.window, screen).press(0, QPoint(160, 20), &t.window);
        for (int y = 30; y <= 290; y += 10) {
            QTest::touchEvent(&t.window, screen).move(0, QPoint(160, y), &t.window);
            QTest::qWait(5);
        }
        QTest::qWait(150);
        QTest::touchEvent(&t.window, screen).move(0, QPoint(160, 290), &t.window);
        QTest::touchEvent(&t.window, screen).release(0, QPoint(160, 290), &t.window);
        QTRY_COMPARE(t.requests.size(), 1);
        QTRY_COMPARE(t.table->contentOffset(), -60.0);
    }

    void keyboardRefreshShowsTheSpinnerFromAnywhere()
    {
        PullableTable t;
        t.table->setContentOffset(500);
        t.table->triggerRefresh();
        QCOMPARE(t.requests.size(), 1);
        QVERIFY(t.control->isRefreshing());
        QTRY_COMPARE(t.table->contentOffset(), -60.0);
        // Nothing more while it refreshes: neither the keyboard nor a pull.
        t.table->triggerRefresh();
        for (int i = 0; i < 4; ++i)
            t.sendWheel(QPoint(0, 120));
        QTRY_VERIFY(!t.table->isScrolling());
        QCOMPARE(t.requests.size(), 1);
        QCOMPARE(t.table->contentOffset(), -60.0);
    }

    void endingTheRefreshClosesTheRoom()
    {
        PullableTable t;
        t.table->triggerRefresh();
        QTRY_COMPARE(t.table->contentOffset(), -60.0);
        t.control->endRefreshing();
        QTRY_COMPARE(t.table->contentOffset(), 0.0);

        // A list the user scrolled down meanwhile stays where it is.
        t.table->triggerRefresh();
        QTRY_COMPARE(t.table->contentOffset(), -60.0);
        t.table->setContentOffset(300);
        t.control->endRefreshing();
        QTest::qWait(50);
        QCOMPARE(t.table->contentOffset(), 300.0);
    }

    void thePullShowsItsProgress()
    {
        PullableTable t;
        t.sendWheel(QPoint(0, 80)); // 40 raw, 20 points above the list
        QCOMPARE(t.table->contentOffset(), -20.0);
        QCOMPARE(t.control->pullProgress(), 0.25);
        // The control fills the room above the first row, its spinner at the bottom.
        QCOMPARE(t.control->geometry(), QRect(0, -40, 320, 60));
        QVERIFY(!t.control->isRefreshing());
        QTRY_COMPARE(t.table->contentOffset(), 0.0);
        QCOMPARE(t.control->pullProgress(), 0.0);
    }

    void beginningFromCodeSendsNothing()
    {
        RefreshControl control;
        QSignalSpy requests(&control, &RefreshControl::valueChanged);
        control.beginRefreshing();
        QVERIFY(control.isRefreshing());
        QCOMPARE(requests.size(), 0);
        QVERIFY(!control.requestRefresh());
        control.endRefreshing();
        QVERIFY(control.requestRefresh());
        QCOMPARE(requests.size(), 1);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestRefreshControl)
#include "tst_refreshcontrol.moc"
