/*
 * Tests the animated segment control through a Fixture that sizes, styles, fills and shows it the
 * way the feed screen does, and records each index passed to the selection callback. Taps go to
 * the control's buttons. The highlight is read from the geometry of selectedSegmentView, which a
 * QPropertyAnimation slides, and QTRY waits let the slide finish. After each change, verifyTitles
 * checks every button's title colour, weight and 12-pixel size against the selected index. Other
 * tests cover resizing, rebuilding the items, arrow keys, painting and the accessible tab list.
 */
#include "TestSupport.h"

#include "platform/widgets/AnimatedSegmentControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>

namespace {

// The two feed items used by the default fixture.
const QStringList kFeedItems{QStringLiteral("Global"), QStringLiteral("My History")};

// The control as the feed screen uses it: 180 × 32, 12-pixel titles, "Global" and "My History",
// recording callbacks.
struct Fixture
{
    // Items are set before the callback is installed, and a later test shows that setItems selects
    // without calling back anyway.
    Fixture(QSize size = QSize(180, 32), const QStringList &items = kFeedItems)
    {
        QFont titles = control.font();
        titles.setPixelSize(12);
        control.setFont(titles);
        control.resize(size);
        control.setItems(items);
        control.setOnSegmentSelected([this](int index) { selected.append(index); });
        control.show();
    }

    // Taps by clicking the button at that index with the left mouse button.
    void tap(int index) { QTest::mouseClick(control.buttons().at(index), Qt::LeftButton); }
    // The highlight's current frame, which changes during a slide.
    QRect highlight() const { return control.selectedSegmentView()->geometry(); }

    AnimatedSegmentControl control;
    QList<int> selected;
};

QColor titleColor(const QPushButton *button)
{
    return button->palette().color(QPalette::ButtonText);
}

void verifyTitles(const AnimatedSegmentControl &control)
{
    for (qsizetype i = 0; i < control.buttons().size(); ++i) {
        const QPushButton *button = control.buttons().at(i);
        const bool selected = i == control.selectedIndex();
        // The selected title is white and bold, the others black and demi-bold; every title is 12
        // pixels, read back through QFontInfo.
        QCOMPARE(titleColor(button), selected ? QColor(Qt::white) : QColor(Qt::black));
        QCOMPARE(button->font().weight(), selected ? QFont::Bold : QFont::DemiBold);
        QCOMPARE(QFontInfo(button->font()).pixelSize(), 12);
    }
}

} // namespace

class TestAnimatedSegmentControl : public QObject
{
    Q_OBJECT

private slots:
    void frames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QList<QRect>>("buttons");
        QTest::addColumn<QRect>("highlight");
        // Two 90-pixel halves of a 180-pixel control.
        const QList<QRect> halves{QRect(0, 0, 90, 32), QRect(90, 0, 90, 32)};
        // The highlight is the tapped cell inset by 2 on each side: cell (90, 0, 90, 32) gives
        // (92, 2, 86, 28).
        QTest::newRow("feed, first") << QSize(180, 32) << 2 << 0 << halves << QRect(2, 2, 86, 28);
        QTest::newRow("feed, second") << QSize(180, 32) << 2 << 1 << halves << QRect(92, 2, 86, 28);
        QTest::newRow("thirds, last") << QSize(300, 40) << 3 << 2
                                      << QList<QRect>{QRect(0, 0, 100, 40), QRect(100, 0, 100, 40), QRect(200, 0, 100, 40)}
                                      << QRect(202, 2, 96, 36);
        // 100 / 3 does not divide evenly. The cells are 33, 34 and 33 wide and cover 0..99 with no
        // gaps, and the middle highlight is (33 + 2, 2, 34 − 4, 30 − 4) = (35, 2, 30, 26).
        QTest::newRow("uneven width leaves no gaps") << QSize(100, 30) << 3 << 1
                                                     << QList<QRect>{QRect(0, 0, 33, 30), QRect(33, 0, 34, 30), QRect(67, 0, 33, 30)}
                                                     << QRect(35, 2, 30, 26);
    }

    // Button i covers (W / n × i, 0, W / n, H); the highlight slides to the tapped cell inset by 2.
    void frames()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        QFETCH(int, tapped);
        QFETCH(QList<QRect>, buttons);
        QFETCH(QRect, highlight);
        QStringList items;
        for (int i = 0; i < count; ++i)
            items << QStringLiteral("Item %1").arg(i);
        // Items are named Item 0, Item 1 and so on, so only their count matters.
        Fixture f(size, items);
        f.tap(tapped);
        QCOMPARE(f.control.selectedIndex(), tapped);
        QCOMPARE(f.control.buttons().size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(f.control.buttons().at(i)->geometry(), buttons.at(i));
        // Buttons are placed at once; the highlight has to be waited for because it slides.
        QTRY_COMPARE(f.highlight(), highlight);
        verifyTitles(f.control);
    }

    void highlightFollowsAResize()
    {
        Fixture f;
        f.tap(1);
        // The slide to the second half ends before the resize.
        QTRY_COMPARE(f.highlight(), QRect(92, 2, 86, 28));
        f.control.resize(240, 40);
        QCOMPARE(f.control.buttons().at(1)->geometry(), QRect(120, 0, 120, 40));
        // After resizing to 240×40, the highlight jumps at once to the new cell (120, 0, 120, 40)
        // inset by 2, with no animation to wait for.
        QCOMPARE(f.highlight(), QRect(122, 2, 116, 36));
    }

    // The callback comes when the slide starts, not when it ends, and again for the selected segment.
    void tapCallsBackAtOnceEveryTime()
    {
        Fixture f;
        f.tap(1);
        // Straight after the tap the callback has run, but the highlight still sits on the first
        // cell.
        QCOMPARE(f.selected, QList<int>{1});
        QCOMPARE(f.highlight(), QRect(2, 2, 86, 28));
        verifyTitles(f.control);
        QTRY_COMPARE(f.highlight(), QRect(92, 2, 86, 28));
        // A tap on the segment already selected calls back again and leaves the highlight where it
        // is.
        f.tap(1);
        QCOMPARE(f.selected, (QList<int>{1, 1}));
        QCOMPARE(f.highlight(), QRect(92, 2, 86, 28));
    }

    void slideTakesAThirdOfASecondEasingInAndOut()
    {
        Fixture f;
        // The control's slide animation exists before any tap.
        auto *slide = f.control.findChild<QPropertyAnimation *>();
        QVERIFY(slide);
        f.tap(1);
        QCOMPARE(slide->duration(), 300);
        QCOMPARE(slide->endValue().toRect(), QRect(92, 2, 86, 28));
        // The default curve: slow at both ends, half way at half time.
        const QEasingCurve curve = slide->easingCurve();
        // Checks that the curve eases in and out: below 0.05 at 10 % progress, within 0.01 of 0.5
        // half way, above 0.95 at 90 %.
        QVERIFY(curve.valueForProgress(0.1) < 0.05);
        QVERIFY(qAbs(curve.valueForProgress(0.5) - 0.5) < 0.01);
        QVERIFY(curve.valueForProgress(0.9) > 0.95);
    }

    void emptyItemsLeaveNoButtonsAndKeepTheHighlight()
    {
        Fixture f;
        f.tap(1);
        QTRY_COMPARE(f.highlight(), QRect(92, 2, 86, 28));
        f.control.setItems({});
        // Removed buttons are deleted later, so posted deferred deletions are processed before the
        // children are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.control.buttons().isEmpty());
        QVERIFY(f.control.findChildren<QPushButton *>().isEmpty());
        // The selection returns to 0 with no callback. With no cell to follow, the highlight keeps
        // its last frame, even across a resize.
        QCOMPARE(f.control.selectedIndex(), 0);
        f.control.resize(200, 40);
        QCOMPARE(f.highlight(), QRect(92, 2, 86, 28));
        QCOMPARE(f.selected, QList<int>{1});
    }

    void settingItemsSelectsTheFirstAgainSilently()
    {
        Fixture f;
        f.tap(1);
        // Setting items again, even the same ones, resets the selection to 0, moves the highlight
        // back at once and fires no callback.
        f.control.setItems({QStringLiteral("Global"), QStringLiteral("My History")});
        QCOMPARE(f.control.selectedIndex(), 0);
        QCOMPARE(f.highlight(), QRect(2, 2, 86, 28));
        QCOMPARE(f.control.buttons().at(0)->text(), QStringLiteral("Global"));
        QCOMPARE(titleColor(f.control.buttons().at(0)), QColor(Qt::white));
        QCOMPARE(f.control.buttons().at(0)->font().weight(), QFont::Bold);
        verifyTitles(f.control);
        QCOMPARE(f.selected, QList<int>{1});
        // The slide still running from the tap must not carry the highlight away afterwards.
        QCOMPARE(f.control.findChild<QPropertyAnimation *>()->state(), QAbstractAnimation::Stopped);
    }

    // The owner may rebuild the segments from within the callback of a tap on one of them.
    void rebuildingFromTheCallbackIsSafe()
    {
        Fixture f;
        // The callback replaces the items while the tapped button's click is still being handled.
        f.control.setOnSegmentSelected([&f](int) { f.control.setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}); });
        f.tap(1);
        // The old buttons go through deferred deletion; once it is processed, only the three new
        // buttons remain as children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.control.buttons().size(), 3);
        QCOMPARE(f.control.findChildren<QPushButton *>().size(), 3);
        QCOMPARE(f.control.selectedIndex(), 0);
    }

    void appearance()
    {
        Fixture f;
        f.tap(1);
        QTRY_COMPARE(f.highlight(), QRect(92, 2, 86, 28));
        const QImage image = f.control.grab().toImage();
        // Pixel (135, 4) lies in the highlight and must be the fill colour given here; (45, 4)
        // lies in the unselected first half and must be white.
        QCOMPARE(QColor(image.pixel(135, 4)), QColor(0x3B, 0x82, 0xF6));
        QCOMPARE(QColor(image.pixel(45, 4)), QColor(Qt::white));
        // The 1-point border, black at 70 % opacity.
        const QColor border(image.pixel(0, 16));
        // A loose check on the edge pixel at (0, 16): red below 100 and equal to blue, as a grey
        // blended with the background would be.
        QVERIFY2(border.red() < 100 && border.red() == border.blue(), qPrintable(border.name()));
        // Focus from the keyboard shows as an accent border.
        f.control.clearFocus();
        // TabFocusReason counts as keyboard focus; clearFocus comes first so that the focus change
        // really happens.
        f.control.setFocus(Qt::TabFocusReason);
        const QColor focused(f.control.grab().toImage().pixel(0, 16));
        QVERIFY2(focused.blue() > 200 && focused.red() < 100, qPrintable(focused.name()));
    }

    void keyboard_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QList<int>>("callbacks");
        // Arrow keys move one segment and call back; at either end they do nothing and send no
        // callback.
        QTest::newRow("right moves on") << 0 << int(Qt::Key_Right) << 1 << QList<int>{1};
        QTest::newRow("left moves back") << 1 << int(Qt::Key_Left) << 0 << QList<int>{0};
        QTest::newRow("left at the first stays") << 0 << int(Qt::Key_Left) << 0 << QList<int>{};
        QTest::newRow("right at the last stays") << 2 << int(Qt::Key_Right) << 2 << QList<int>{};
    }

    void keyboard()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        QFETCH(QList<int>, callbacks);
        Fixture f(QSize(300, 32), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // The control itself must accept Tab focus in order to receive the arrow keys.
        QCOMPARE(f.control.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        // buttonTapped sets the starting segment directly; the callback it fires is then cleared,
        // so only the key's effect is recorded.
        f.control.buttonTapped(start);
        f.selected.clear();
        QTest::keyClick(&f.control, Qt::Key(key));
        QCOMPARE(f.control.selectedIndex(), expected);
        QCOMPARE(f.selected, callbacks);
        verifyTitles(f.control);
    }

    void accessibleAsATabList()
    {
        Fixture f;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&f.control);
        QVERIFY(list);
        // The control reports itself as a tab list, and each button as a tab named by its title.
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QAccessibleInterface *global = QAccessible::queryAccessibleInterface(f.control.buttons().at(0));
        QAccessibleInterface *history = QAccessible::queryAccessibleInterface(f.control.buttons().at(1));
        QCOMPARE(global->role(), QAccessible::PageTab);
        QCOMPARE(global->text(QAccessible::Name), QStringLiteral("Global"));
        QCOMPARE(history->text(QAccessible::Name), QStringLiteral("My History"));
        QVERIFY(global->state().selected);
        QVERIFY(!history->state().selected);
        QVERIFY(history->state().selectable);

        // Pressing an accessible tab selects it just as a tap does: the callback receives 1 and
        // the two selected states swap.
        QAccessibleActionInterface *press = history->actionInterface();
        QVERIFY(press);
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.selected, QList<int>{1});
        QVERIFY(history->state().selected);
        QVERIFY(!global->state().selected);
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestAnimatedSegmentControl test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_animatedsegmentcontrol.moc"
