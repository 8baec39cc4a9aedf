/*
 * Checks how ContentScrollView sizes and scrolls a Page of stacked fixed-height widgets. The
 * content should take the view's width and at least the view's height. The scroll bar range and
 * maximumScrollOffset should both equal the overflow. Wheel and scroll bar should each move the
 * content by scrollOffset, and keyboard focus should bring a field into view. Each test builds its
 * own Page and waits for the window to be exposed before measuring.
 */
#include "TestSupport.h"

#include "platform/widgets/ContentScrollView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

// A page of fixed-height rows with a text field at the bottom, in a 300 × 200 view.
struct Page
{
    explicit Page(int rows)
    {
        // The content widget is handed to the view by setWidget at the end. Margins and spacing
        // are zeroed so its natural height is exactly the sum of the fixed heights.
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < rows; ++i) {
            auto *label = new QLabel(QString::number(i));
            label->setFixedHeight(50);
            layout->addWidget(label);
        }
        // The first field is inserted at index 0 above the rows and the last is added after them.
        // With 30-pixel fields, Page(10) is 30 + 10 × 50 + 30 = 560 pixels tall.
        first = new QLineEdit;
        last = new QLineEdit;
        first->setFixedHeight(30);
        last->setFixedHeight(30);
        layout->insertWidget(0, first);
        layout->addWidget(last);
        // The trailing stretch takes any extra height when the content is made taller than it
        // needs, so the fields keep their 30 pixels.
        layout->addStretch();
        view.setWidget(content);
        view.resize(300, 200);
        view.show();
    }

    QWidget *content() const { return view.widget(); }

    ContentScrollView view;
    QLineEdit *first;
    QLineEdit *last;
};

class TestContentScrollView : public QObject
{
    Q_OBJECT

private slots:
    // The content takes the view's width and the height it needs, never less than the view's.
    void contentFollowsTheView_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("maximum");
        // 560 pixels of content in a 200-pixel view leave 560 − 200 = 360 pixels to scroll.
        QTest::newRow("longer than the view") << 10 << 560 << 360;
        // One row needs only 30 + 50 + 30 = 110 pixels, so the content is raised to the view's 200
        // and nothing scrolls.
        QTest::newRow("shorter than the view") << 1 << 200 << 0;
    }

    void contentFollowsTheView()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        QFETCH(int, maximum);
        Page page(rows);
        QVERIFY(QTest::qWaitForWindowExposed(&page.view));
        QCOMPARE(page.content()->size(), QSize(300, height));
        QCOMPARE(page.view.verticalScrollBar()->maximum(), maximum);
        // The scroll offset limit is a qreal and must match the integer scroll bar range.
        QCOMPARE(page.view.maximumScrollOffset(), qreal(maximum));

        page.view.resize(300, 1000);
        // QTRY because the new size reaches the content only through a later layout pass.
        QTRY_COMPARE(page.content()->size(), QSize(300, 1000));
        QCOMPARE(page.view.verticalScrollBar()->maximum(), 0);
    }

    void wheelAndScrollBarMoveTheContent()
    {
        Page page(10);
        QVERIFY(QTest::qWaitForWindowExposed(&page.view));
        const QPointF at(150, 100);
        // An angle delta of −120 on the y axis is one wheel notch downward, sent to the viewport
        // at its centre.
        QWheelEvent event(at, page.view.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.view.viewport(), &event);
        QVERIFY(page.view.scrollOffset() > 0);
        // The content's position is the negated scroll offset, rounded to whole pixels.
        QCOMPARE(page.content()->y(), -qRound(page.view.scrollOffset()));

        // Moving the scroll bar alone must drive scrollOffset, here to its maximum of 360.
        page.view.verticalScrollBar()->setValue(page.view.verticalScrollBar()->maximum());
        QCOMPARE(page.view.scrollOffset(), 360.0);
        QCOMPARE(page.content()->y(), -360);
    }

    // Tab to a field below the fold shows it at once; back to the first one scrolls back up.
    void keyboardFocusBringsTheFieldIntoView()
    {
        Page page(10);
        QVERIFY(QTest::qWaitForWindowExposed(&page.view));
        // Focus reasons mark these moves as keyboard focus, as Tab and Shift+Tab would give it.
        page.first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(page.first->hasFocus());
        QCOMPARE(page.view.scrollOffset(), 0.0);
        page.last->setFocus(Qt::TabFocusReason);
        // The last field's whole rectangle, mapped into viewport coordinates, must lie inside the
        // viewport, not merely touch it.
        QVERIFY(page.view.viewport()->rect().contains(QRect(page.last->mapTo(page.view.viewport(), QPoint(0, 0)), page.last->size())));
        page.first->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(page.view.scrollOffset(), 0.0);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestContentScrollView)
#include "tst_contentscrollview.moc"
