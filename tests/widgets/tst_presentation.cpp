/*
 * Checks how ViewController presents and dismisses other screens: life-cycle order, ownership and
 * deletion, refusing a second presentation, topmost lookup, dismissal by Escape or backdrop tap,
 * keeping focus and Tab inside the presented screen, accessibility of covered screens, and sheet
 * geometry. The test helpers are small ViewController subclasses that record callbacks, count
 * paints, paint opaquely or report a visible child. A fresh Window is created before each test
 * function and destroyed after it, so every test starts with its own root controller.
 */
#include "TestSupport.h"

#include "platform/widgets/AlertPresentation.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A screen that writes down its life cycle.
class RecordingScreen final : public ViewController
{
public:
    explicit RecordingScreen(QStringList *journal, QString name, QWidget *parent = nullptr)
        : ViewController(parent), m_journal(journal), m_name(std::move(name))
    {
    }
    QWidget *child = nullptr;

protected:
    void viewDidLoad() override { note(QStringLiteral("load")); }
    void viewWillAppear() override { note(QStringLiteral("willAppear")); }
    void viewDidAppear() override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { note(QStringLiteral("didDisappear")); }

private:
    // Entries take the form "name:event" in a list owned by the test.
    void note(const QString &event) { m_journal->append(m_name + QLatin1Char(':') + event); }
    QStringList *m_journal;
    QString m_name;
};

// A screen with two fields, for focus.
class FormScreen final : public ViewController
{
public:
    // Two line edits in a vertical layout, so focus and Tab movement between them can be checked.
    FormScreen()
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QLineEdit *first;
    QLineEdit *second;
};

// A screen that counts how often it is painted.
class PaintCountingScreen final : public ViewController
{
public:
    int paints = 0;

protected:
    // Counts paint events without drawing, so a repaint of what lies above can be detected
    // reaching this screen.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A black screen that draws all of itself.
class OpaqueScreen final : public ViewController
{
public:
    OpaqueScreen()
    {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        // Auto-filling the black palette makes the widget paint its whole area.
        setAutoFillBackground(true);
    }
};

// A container showing one child, as the tab controller does.
class Container final : public ViewController
{
public:
    ViewController *shown = nullptr;
    // Lets the test choose which child topmost lookup descends into.
    ViewController *visibleChildViewController() const override { return shown; }
};

} // namespace

class PresentationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // 390 × 844 is the phone-sized window that most tests use; sheetFollowsTheWindowsSize
        // resizes it further.
        m_window = std::make_unique<Window>();
        m_window->resize(390, 844);
    }
    // Resetting the window after each test function tears down the root and anything still
    // presented.
    void cleanup() { m_window.reset(); }

    void lifeCycleRunsInOrderOnce()
    {
        QStringList journal;
        auto *root = new RecordingScreen(&journal, QStringLiteral("root"));
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        // Making the window key and visible runs load, will-appear and did-appear synchronously,
        // in that order.
        QCOMPARE(journal, QStringList({QStringLiteral("root:load"), QStringLiteral("root:willAppear"),
                                       QStringLiteral("root:didAppear")}));
        journal.clear();

        auto *sheet = new RecordingScreen(&journal, QStringLiteral("sheet"));
        bool presented = false;
        // present returns whether the presentation was accepted; the completion runs once the
        // animated transition ends.
        QVERIFY(root->present(sheet, std::make_unique<FormSheetPresentation>(), true, [&] { presented = true; }));
        QTRY_VERIFY(presented);
        QCOMPARE(journal, QStringList({QStringLiteral("sheet:load"), QStringLiteral("sheet:willAppear"),
                                       QStringLiteral("sheet:didAppear")}));
        // Presenting over a screen does not make it disappear.
        QVERIFY(root->hasAppeared());
        QCOMPARE(root->presentedViewController(), sheet);
        QCOMPARE(sheet->presentingViewController(), root);
        journal.clear();

        // The sheet was created with no parent, so it is expected to be deleted after dismissal.
        QPointer<RecordingScreen> watched(sheet);
        bool dismissed = false;
        sheet->dismiss(true, [&] { dismissed = true; });
        QTRY_VERIFY(dismissed);
        QCOMPARE(journal, QStringList({QStringLiteral("sheet:willDisappear"), QStringLiteral("sheet:didDisappear")}));
        QVERIFY(!root->presentedViewController());
        // A screen nobody owned goes with its presentation.
        QTRY_VERIFY(!watched);
    }

    // While an opaque full-window screen rests, what changes inside it does not paint the window under
    // it again; a see-through one does, and so does the opaque one once it starts to go.
    void restingOpaqueScreenHidesTheWindowUnderIt_data()
    {
        QTest::addColumn<bool>("opaque");
        QTest::newRow("opaque") << true;
        QTest::newRow("see-through") << false;
    }

    void restingOpaqueScreenHidesTheWindowUnderIt()
    {
        QFETCH(bool, opaque);
        auto *root = new PaintCountingScreen;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        // Paint counts mean nothing until the window is actually exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // A container that draws nothing itself around an opaque page, as a navigation container is.
        auto *screen = new ViewController;
        auto *page = new OpaqueScreen;
        // The page is a child of a container that does no painting, so only the page covers the
        // area.
        page->setParent(screen);
        bool presented = false;
        using Content = OverFullScreenPresentation::Content;
        QVERIFY(root->present(screen, std::make_unique<OverFullScreenPresentation>(OverFullScreenPresentation::Transition(),
                                                                                   opaque ? Content::opaque : Content::seeThrough),
                              true, [&] { presented = true; }));
        QTRY_VERIFY(presented);
        QCOMPARE(screen->geometry(), m_window->rect());
        // The presentation sizes only the screen, so the test sizes the page to cover it.
        page->setGeometry(screen->rect());

        const int before = root->paints;
        screen->repaint();
        // Repainting the covering screen reaches the root only when the content is see-through.
        QCOMPARE(root->paints > before, !opaque);

        // Going away, the window under it shows through again.
        QPointer<QWidget> layer = screen->parentWidget();
        // The screen sits in an intermediate layer widget that the presentation inserts, not
        // directly in the window.
        QVERIFY(layer && layer != m_window.get());
        QCOMPARE(layer->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        bool dismissed = false;
        screen->dismiss(true, [&] { dismissed = true; });
        // An animated dismissal is not finished by the time dismiss returns, but the layer must
        // already have dropped its opaque flag so the window under it paints during the
        // transition.
        QVERIFY(!dismissed);
        if (layer)
            QVERIFY(!layer->testAttribute(Qt::WA_OpaquePaintEvent));
        QTRY_VERIFY(dismissed);
    }

    void ownedScreenReturnsToItsOwner()
    {
        auto *root = new ViewController;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        // The panel starts as a hidden child of the root, which must get it back after dismissal.
        auto *panel = new ViewController(root);
        panel->hide();
        root->present(panel, std::make_unique<FormSheetPresentation>(), false);
        QVERIFY(panel->isVisible());
        // While presented, the panel is moved into the presentation's own widget.
        QVERIFY(panel->parentWidget() != root);
        root->dismiss(false);
        // Once dismissed, the panel is reparented to its owner and hidden instead of being
        // deleted.
        QTRY_COMPARE(panel->parentWidget(), root);
        QVERIFY(!panel->isVisible());
        // And it can be presented again.
        QVERIFY(root->present(panel, std::make_unique<FormSheetPresentation>(), false));
        QVERIFY(panel->isVisible());
    }

    void secondPresentationIsRefused()
    {
        auto *root = new ViewController;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        QVERIFY(root->present(new ViewController, std::make_unique<FormSheetPresentation>(), false));
        auto *second = new ViewController;
        // Only one presentation per presenter is accepted; a refused screen stays with the caller,
        // hence the explicit delete.
        QVERIFY(!root->present(second, std::make_unique<FormSheetPresentation>(), false));
        delete second;
    }

    void topMostFollowsChildrenAndPresentations()
    {
        // Topmost lookup goes from the root into its visible child, then follows each presented
        // screen.
        auto *root = new Container;
        auto *tab = new ViewController(root);
        root->shown = tab;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        QCOMPARE(root->topMostViewController(), tab);
        auto *sheet = new ViewController;
        tab->present(sheet, std::make_unique<FormSheetPresentation>(), false);
        QCOMPARE(root->topMostViewController(), sheet);
        auto *alert = new ViewController;
        sheet->present(alert, std::make_unique<AlertPresentation>(), false);
        QCOMPARE(root->topMostViewController(), alert);
        QCOMPARE(tab->parentViewController(), root);
        // A presented screen has a presenting controller but no parent controller.
        QVERIFY(!sheet->parentViewController());
        // Dismissing the sheet takes what it presents with it.
        QPointer<ViewController> watchedAlert(alert);
        // Dismissing from the tab removes the sheet that the tab presented, and the alert above
        // the sheet goes with it.
        tab->dismiss(false);
        QTRY_VERIFY(!watchedAlert);
        QCOMPARE(root->topMostViewController(), tab);
    }

    void backdropTapAndEscape_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("closes");
        QTest::newRow("escape closes a sheet") << false << true << true;
        QTest::newRow("escape leaves a modal sheet") << true << true << false;
        QTest::newRow("a tap on the dimming leaves a sheet") << false << false << false;
    }

    void backdropTapAndEscape()
    {
        QFETCH(bool, modal);
        QFETCH(bool, escape);
        QFETCH(bool, closes);
        auto *root = new ViewController;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        // A fixed 200 × 200 sheet leaves the backdrop around it free for the click below.
        auto presentation = std::make_unique<FormSheetPresentation>(QSize(200, 200));
        presentation->setModal(modal);
        int told = 0;
        // Counts interactive dismissals; a dismissal made by code is not counted.
        presentation->onInteractiveDismiss = [&] { ++told; };
        auto *sheet = new FormScreen;
        root->present(sheet, std::move(presentation), false);
        // Focus moves into the presented screen asynchronously, so the test waits for it.
        QTRY_VERIFY(sheet->first->hasFocus());
        if (escape)
            QTest::keyClick(sheet->first, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->window(), Qt::LeftButton, {}, QPoint(5, 5));
        if (closes) {
            QTRY_VERIFY(!root->presentedViewController());
            QCOMPARE(told, 1);
        } else {
            // Gives any queued dismissal time to run before checking that nothing closed.
            QTest::qWait(50);
            QCOMPARE(root->presentedViewController(), sheet);
            QCOMPARE(told, 0);
        }
    }

    void tabStaysInsideThePresentedScreen()
    {
        auto *root = new FormScreen;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        auto *sheet = new FormScreen;
        root->present(sheet, std::make_unique<FormSheetPresentation>(QSize(200, 200)), false);
        QTRY_VERIFY(sheet->first->hasFocus());
        QTest::keyClick(sheet->first, Qt::Key_Tab);
        QVERIFY(sheet->second->hasFocus());
        // Tab from the last field wraps to the first instead of leaving the sheet, and Backtab
        // wraps the other way.
        QTest::keyClick(sheet->second, Qt::Key_Tab);
        QVERIFY(sheet->first->hasFocus());
        QTest::keyClick(sheet->first, Qt::Key_Backtab);
        QVERIFY(sheet->second->hasFocus());
    }

    void coveredScreensLeaveTheAccessibleTree_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("over full screen") << QStringLiteral("full");
        QTest::newRow("form sheet") << QStringLiteral("sheet");
        QTest::newRow("alert") << QStringLiteral("alert");
    }

    // While a screen is presented, what lies under it reads as invisible and leaves the window's
    // accessible children, and Tab cannot reach it even from a control under it; once the screen is
    // gone all of it is back.
    void coveredScreensLeaveTheAccessibleTree()
    {
        QFETCH(QString, style);
        auto *root = new Container;
        auto *form = new FormScreen;
        form->setParent(root);
        root->shown = form;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
        QAccessibleInterface *covered = QAccessible::queryAccessibleInterface(root);
        QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(form);
        // Collects the objects behind the window's accessible children, so membership can be
        // tested by widget.
        const auto windowChildren = [window] {
            QList<QObject *> objects;
            for (int i = 0; i < window->childCount(); ++i)
                objects.append(window->child(i)->object());
            return objects;
        };
        QVERIFY(!covered->state().invisible);
        QVERIFY(windowChildren().contains(root));

        auto *sheet = new FormScreen;
        std::unique_ptr<Presentation> presentation;
        if (style == QLatin1String("full"))
            presentation = std::make_unique<OverFullScreenPresentation>();
        else if (style == QLatin1String("sheet"))
            presentation = std::make_unique<FormSheetPresentation>(QSize(200, 200));
        else
            presentation = std::make_unique<AlertPresentation>();
        QVERIFY(root->present(sheet, std::move(presentation), false));
        QTRY_VERIFY(sheet->first->hasFocus());
        QVERIFY(covered->state().invisible);
        QVERIFY(!covered->state().focusable);
        QVERIFY(inner->state().invisible);
        QVERIFY(!windowChildren().contains(root));
        // Depending on the style, either the presentation layer or its parent is the window's
        // accessible child.
        QVERIFY(windowChildren().contains(sheet->parentWidget()) || windowChildren().contains(sheet->parentWidget()->parentWidget()));

        // Keys put under the layer by code: Tab still goes into the presented screen.
        form->second->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form->second, Qt::Key_Tab);
        // The failure message names whichever widget holds focus instead.
        QVERIFY2(sheet->isAncestorOf(QApplication::focusWidget()), qPrintable(QApplication::focusWidget()->objectName()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));

        root->dismiss(false);
        QTRY_VERIFY(!root->presentedViewController());
        // The state is read again through the same interfaces, so restoring must update them, not
        // replace them.
        QVERIFY(!covered->state().invisible);
        QVERIFY(!inner->state().invisible);
        QVERIFY(windowChildren().contains(root));
    }

    void sheetFollowsTheWindowsSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("frame");
        // The preferred 540 × 600 fits, so the sheet is centred: (820 - 540) / 2 = 140 and (1180 -
        // 600) / 2 = 290.
        QTest::newRow("room for the preferred size: centred") << QSize(820, 1180) << QRect(140, 290, 540, 600);
        // 390 is narrower than 540, so the sheet takes the full width from y 48, giving a height
        // of 844 - 48 = 796.
        QTest::newRow("a phone: covers all but the top strip") << QSize(390, 844) << QRect(0, 48, 390, 796);
    }

    void sheetFollowsTheWindowsSize()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, frame);
        auto *root = new ViewController;
        m_window->setRootViewController(root);
        // The sheet is first presented in a window too small for it, so the expected frame can
        // come only from reacting to the later resize.
        m_window->resize(200, 200);
        m_window->makeKeyAndVisible();
        auto *sheet = new ViewController;
        root->present(sheet, std::make_unique<FormSheetPresentation>(QSize(540, 600)), false);
        m_window->resize(window);
        QTRY_COMPARE(sheet->parentWidget()->geometry(), frame);
        // Inside its container the sheet fills the whole frame from the origin.
        QCOMPARE(sheet->geometry(), QRect(QPoint(0, 0), frame.size()));
    }

private:
    std::unique_ptr<Window> m_window;
};

PIXOVERA_WIDGET_TEST_MAIN(PresentationTest)
#include "tst_presentation.moc"
