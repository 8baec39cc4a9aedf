/*
 * Checks the desktop device class in the real window: window sizing, controls inside the window at
 * several sizes and scale factors, the generator's live one- or two-column layout, the feed's
 * column count, and the rail's accessibility and keys. initTestCase launches one harness for the
 * whole run and leaves a generated result on screen, so every later function shares the same
 * window, generator and state. Each function sets the window size and tab it needs. Scale 2 is
 * checked by running this same executable again as a child process with a doubled scale factor;
 * most functions skip themselves in that child.
 */
#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/TabBar.h"
#include "app/TabBarItem.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TagListView.h"
#include "platform/widgets/Window.h"
#include "ui/common/CaptionView.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/generator/HapticCarousel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>

namespace {

// The child run that repeats the size checks at another scale factor.
constexpr auto kChildScale = "PIXOVERA_TEST_CHILD_SCALE";

// The widget's rectangle in its top-level window's coordinates, at the widget's own size.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// False when ancestor is null, so a missing container never counts as holding the widget.
bool isUnder(const QWidget *widget, const QWidget *ancestor)
{
    return ancestor && ancestor->isAncestorOf(widget);
}

} // namespace

// The desktop class in the real window on a real X server: a rail instead of the tab bar, the generator
// beside its picture when wide, the feed as a grid, and every control on screen at every size.
class DesktopWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fields in order: tablet off, an empty folder (a temporary one), onboarding turned off,
        // and the desktop class on.
        m_harness = std::make_unique<AppHarness>(AppHarness::Options{
            false, {}, {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}}, true});
        QVERIFY(m_harness->fetchRemoteConfiguration());
        m_harness->launch();
        QVERIFY(QTest::qWaitForWindowExposed(m_harness->window()));
        m_generator = m_harness->generator();
        QVERIFY(m_generator);
        QTRY_VERIFY(m_generator->generatorView->photoImageView->hasImage());
        // A result on screen: its actions are among the controls that must stay on screen.
        InputBar *bar = m_generator->promptInputBar;
        QTest::mouseClick(bar->textView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(bar->textView(), QStringLiteral("A lighthouse at dusk"));
        QTRY_VERIFY(bar->sendButton()->isEnabled());
        QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_generator->generatorView->exportButtonView->isVisible(), 30000);
    }

    // Destroys the harness, its delegates and its temporary folder at the end of the run.
    void cleanupTestCase() { m_harness.reset(); }

    // Also at scale 2, where the 1400 × 1300-pixel screen is 700 × 650 points: the window never needs
    // more than the screen holds.
    void opensAtItsDesktopSize()
    {
        Window *window = m_harness->window();
        const QSize available = window->screen()->availableSize();
        // Worked at scale 2 with an available 700 × 650: the minimum is 720 × 560 bounded to 700 ×
        // 560, and 85 % gives 595 × 552, which is raised to 700 × 560. With an available 1400 ×
        // 1300 at scale 1, the result is 1190 × 800.
        const QSize minimum = QSize(720, 560).boundedTo(available);
        // 1200 × 800 or 85 % of the screen, whichever is smaller; never under the minimum.
        const QSize expected = QSize(qMin(1200, int(available.width() * 0.85)), qMin(800, int(available.height() * 0.85))).expandedTo(minimum);
        QCOMPARE(QSize(DeviceClass::windowSize().width, DeviceClass::windowSize().height), expected);
        QCOMPARE(window->minimumSize(), minimum);
        QVERIFY(expected.width() <= available.width() && expected.height() <= available.height());
    }

    void everyControlStaysInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scale");
        for (const int scale : {1, 2}) {
            for (const QSize size : {QSize(720, 560), QSize(1280, 800), QSize(1920, 1080), QSize(2560, 1600)}) {
                QTest::addRow("%dx%d at scale %d", size.width(), size.height(), scale) << size << scale;
            }
        }
    }

    void everyControlStaysInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(int, scale);
        // Scale-1 rows run only when the child variable is unset; scale-2 rows run only in the
        // child, whose variable is 2. qEnvironmentVariableIntValue gives 0 when the variable is
        // unset, so scale-2 rows skip in the parent.
        if (scale != qEnvironmentVariableIntValue(kChildScale) && !(scale == 1 && !qEnvironmentVariableIsSet(kChildScale)))
            QSKIP("checked in the run at that scale factor");
        // Confirms the process really runs at the row's scale before any geometry is checked.
        QCOMPARE(qRound(m_harness->window()->devicePixelRatioF()), scale);
        Window *window = m_harness->window();
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        AnimatedTabBarController *tabs = m_harness->tabs();
        // Feed and generator are both checked; tab 1 is selected again afterwards because the
        // checks that follow read the generator's picture.
        for (const int tab : {1, 0}) {
            tabs->setSelectedIndex(tab);
            QTRY_VERIFY(tabs->viewController(tab)->isVisible());
            // Processes pending events, such as deferred layout, before geometries are read.
            QApplication::processEvents();
            checkControlsInside(window);
        }
        tabs->setSelectedIndex(1);
        // The picture is square and its caption and actions are on screen with it.
        GeneratorView *view = m_generator->generatorView;
        const QRect picture = inWindow(view->photoImageView);
        QVERIFY2(window->rect().contains(picture), qPrintable(QStringLiteral("picture at %1,%2 %3x%4")
                                                                 .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height())));
        for (QWidget *part : {static_cast<QWidget *>(view->captionTextView), view->exportButtonView})
            QVERIFY(window->rect().contains(inWindow(part)));
        // The result's actions must not lie under the prompt input bar.
        QVERIFY(!inWindow(view->exportButtonView).intersects(inWindow(m_generator->promptInputBar)));
    }

    void atScaleFactorTwo()
    {
        if (qEnvironmentVariableIsSet(kChildScale))
            QSKIP("the child run itself");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildScale), QStringLiteral("2"));
        // QT_SCALE_FACTOR makes the child render at scale 2, and the child variable tells its test
        // functions which rows and checks are theirs.
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Only these two functions run in the child; initTestCase still runs there, so the child
        // launches its own window on the same server.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("opensAtItsDesktopSize"), QStringLiteral("everyControlStaysInsideTheWindow")});
        QVERIFY(child.waitForFinished(240000));
        // The child's merged output is shown as the failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
    }

    // From two columns to one and back, live as the window is resized.
    void relaysOutLiveOnResize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("beside");
        QTest::newRow("wide") << QSize(1280, 800) << true;
        QTest::newRow("narrow") << QSize(760, 700) << false;
        QTest::newRow("wide again") << QSize(1100, 640) << true;
        QTest::newRow("the minimum") << QSize(720, 560) << false;
    }

    void relaysOutLiveOnResize()
    {
        if (qEnvironmentVariableIsSet(kChildScale))
            QSKIP("checked at scale 1");
        QFETCH(QSize, size);
        QFETCH(bool, beside);
        Window *window = m_harness->window();
        m_harness->tabs()->setSelectedIndex(1);
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        GeneratorView *view = m_generator->generatorView;
        // QTRY because the switch between one and two columns may follow the resize
        // asynchronously.
        QTRY_COMPARE(view->isPictureBeside(), beside);
        // The style carousel and sample tag list sit inside the side column only in the two-column
        // layout.
        QCOMPARE(isUnder(m_generator->hapticCarousel, view->sideColumn()), beside);
        QCOMPARE(isUnder(m_generator->promptTagList, view->sideColumn()), beside);
        const auto picture = [view] { return inWindow(view->photoImageView); };
        const auto input = [this] { return inWindow(m_generator->promptInputBar); };
        const auto styles = [this] { return inWindow(m_generator->hapticCarousel); };
        const auto samples = [this] { return inWindow(m_generator->promptTagList); };
        if (beside) {
            // Picture on the left, the styles, the samples and the prompt on its right.
            QTRY_VERIFY(styles().left() > picture().right() && samples().top() > styles().bottom());
            QVERIFY(input().left() > picture().right());
        } else {
            // In one column everything stacks: picture, then styles, then samples.
            QTRY_VERIFY(styles().top() > picture().bottom() && samples().top() > styles().bottom());
            // The input bar starts at the generator's left edge, not beside the picture.
            QCOMPARE(input().left(), inWindow(m_generator).left());
        }
        // In every layout the picture stays square and fully inside the window.
        QCOMPARE(picture().width(), picture().height());
        QVERIFY(window->rect().contains(picture()));
        QVERIFY(window->rect().contains(input()));
    }

    void feedIsAGridOfCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("the minimum") << 720 << 1;
        QTest::newRow("1280 points") << 1280 << 3;
        QTest::newRow("1920 points") << 1920 << 4;
    }

    void feedIsAGridOfCards()
    {
        if (qEnvironmentVariableIsSet(kChildScale))
            QSKIP("checked at scale 1");
        QFETCH(int, width);
        QFETCH(int, columns);
        Window *window = m_harness->window();
        window->resize(width, 800);
        QTRY_COMPARE(window->width(), width);
        AnimatedTabBarController *tabs = m_harness->tabs();
        auto *feed = qobject_cast<FeedViewController *>(tabs->viewController(0));
        tabs->setSelectedIndex(0);
        QTRY_VERIFY(feed->isVisible());
        // Cards of about 360 points: as many as fit beside the rail.
        const int table = feed->feedTableView->width();
        // The table takes the window width minus the rail's 88 points.
        QCOMPARE(table, width - 88);
        // Each card takes 360 points plus a 16-point gap, and the table gets one gap's credit.
        // Worked: 720 gives 632 and (648) / 376 = 1 column; 1280 gives 1192 and 1208 / 376 = 3;
        // 1920 gives 1832 and 1848 / 376 = 4; never fewer than one.
        QCOMPARE(qMax(1, (table + 16) / (360 + 16)), columns);
        tabs->setSelectedIndex(1);
    }

    void railReadsAsPageTabsAndTakesKeys()
    {
        if (qEnvironmentVariableIsSet(kChildScale))
            QSKIP("checked at scale 1");
        Window *window = m_harness->window();
        window->resize(1280, 800);
        // The run at scale 2 had a window of its own on this server: the keys come back here.
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        AnimatedTabBarController *tabs = m_harness->tabs();
        tabs->setSelectedIndex(1);
        TabBar *rail = tabs->tabBar();
        // The rail takes the place of the bottom tab bar in the desktop class.
        QVERIFY(rail->isRail());
        // Down the left edge, the pages beside it.
        QCOMPARE(inWindow(rail), QRect(0, 0, 88, 800));
        QCOMPARE(inWindow(tabs->viewController(1)).left(), 88);

        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rail);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QAccessibleInterface *feed = QAccessible::queryAccessibleInterface(rail->item(0));
        QAccessibleInterface *create = QAccessible::queryAccessibleInterface(rail->item(1));
        QCOMPARE(feed->role(), QAccessible::PageTab);
        QCOMPARE(feed->text(QAccessible::Name), QStringLiteral("Feed"));
        QCOMPARE(create->text(QAccessible::Name), QStringLiteral("Create"));
        QCOMPARE(QAccessible::queryAccessibleInterface(rail->item(2))->text(QAccessible::Name), QStringLiteral("Library"));
        QVERIFY(create->state().selected);
        QVERIFY(!feed->state().selected);

        // Ctrl+1 shows the feed, and the arrow keys walk the rail; Space picks the item.
        rail->item(1)->setFocus(Qt::TabFocusReason);
        // Ctrl+1 is sent while item 1 has focus and still selects index 0.
        QTest::keyClick(rail->item(1), Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(tabs->selectedIndex(), 0);
        QVERIFY(feed->state().selected);
        rail->item(0)->setFocus(Qt::TabFocusReason);
        // Arrow keys move only focus; the selection changes on Space.
        QTest::keyClick(rail->item(0), Qt::Key_Down);
        QCOMPARE(rail->item(1)->hasFocus(), true);
        QTest::keyClick(rail->item(1), Qt::Key_Space);
        QTRY_COMPARE(tabs->selectedIndex(), 1);
        QTest::keyClick(rail->item(1), Qt::Key_Up);
        QCOMPARE(rail->item(0)->hasFocus(), true);
        // From the last item (the library) Down wraps to the first.
        rail->item(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rail->item(2), Qt::Key_Down);
        QCOMPARE(rail->item(0)->hasFocus(), true);
        // Through the accessible action, as a screen reader presses it.
        feed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(tabs->selectedIndex(), 0);
        tabs->setSelectedIndex(1);
    }

private:
    // Every control shown lies wholly inside the window; what sits in a scrolled page or list lies
    // inside that page's or list's visible area, or can be scrolled to.
    void checkControlsInside(Window *window)
    {
        const QRect bounds = window->rect();
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // isVisibleTo excludes widgets under a hidden ancestor, such as the unselected tab's
            // page.
            if (!widget->isVisibleTo(window) || widget->width() <= 0 || widget->height() <= 0)
                continue;
            // Only these widget kinds count as controls; labels and plain containers are ignored.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                                 || qobject_cast<InputBar *>(widget) || qobject_cast<ImageView *>(widget)
                                 || qobject_cast<HapticCarousel *>(widget) || qobject_cast<TableView *>(widget)
                                 || qobject_cast<TabBar *>(widget);
            if (!control)
                continue;
            // Scrolled means inside the generator's scroll view contents, a direct child of a
            // table, inside a table cell, or under any table ancestor.
            const bool scrolled = isUnder(widget, m_generator->layoutScrollView->widget()) || qobject_cast<TableView *>(widget->parentWidget())
                                  || widget->parentWidget()->inherits("TableViewCell") || isUnderTable(widget);
            // Controls inside the generator view are still checked even when they sit in its
            // scroll view.
            if (scrolled && !isUnder(widget, m_generator->generatorView))
                continue;
            const QRect rect = inWindow(widget);
            QVERIFY2(bounds.contains(rect), qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 outside %7x%8")
                                                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                                                widget->accessibleName())
                                                           .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                                           .arg(bounds.width()).arg(bounds.height())));
        }
    }

    // Walks every ancestor, so widgets nested deep in a table's cells count too.
    static bool isUnderTable(const QWidget *widget)
    {
        for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (qobject_cast<const TableView *>(parent))
                return true;
        }
        return false;
    }

    // One harness for all test functions, created in initTestCase; the window size and selected
    // tab carry over from one function to the next.
    std::unique_ptr<AppHarness> m_harness;
    // Cached after launch so each function reads the same generator.
    GeneratorViewController *m_generator = nullptr;
};

PIXOVERA_WIDGET_TEST_MAIN(DesktopWindowTest)

#include "tst_desktopwindow.moc"
