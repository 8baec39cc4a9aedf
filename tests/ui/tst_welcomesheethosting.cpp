/*
 * Tests how a welcome sheet is hosted and closed: the WelcomeSheetController built from pages, the
 * WelcomeSheetStoryboardController that can ask a delegate for its pages, and the WelcomeSheet
 * that presents a sheet over a plain widget whenever showSheet is set. Each test builds a
 * controller, presents it with present() or inside a tablet-sized Window, then closes it through
 * close() and counts dismiss callbacks and dismissed signals. Data-driven rows pair a way of
 * closing with the modal flag and whether the sheet should go. Tests that change the device class
 * or the application palette put them back before they end, because main() sets the phone class
 * once for every test.
 */
#include "TestSupport.h"

#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/Window.h"
#include "ui/WelcomeSheetDriver.h"
#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/WelcomeSheet.h"
#include "ui/onboarding/welcome/WelcomeSheetController.h"
#include "ui/onboarding/welcome/WelcomeSheetDelegate.h"
#include "ui/onboarding/welcome/WelcomeSheetStoryboardController.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// Each page has one fixed row, so tests that use it differ only by the page title.
WelcomeSheetPage page(const QString &title)
{
    return WelcomeSheetPage::build(title, {WelcomeSheetPageRow::withSymbol(QStringLiteral("Row"), QStringLiteral("Text."), QStringLiteral("globe"))});
}

// Only the title is set; the storyboard tests compare nothing but titles.
UIWelcomeSheetPage uiPage(const QString &title)
{
    UIWelcomeSheetPage built;
    built.setTitle(title);
    return built;
}

// Reads the titles from the view in page order, so a test can see which pages were really handed
// to the view and not just which were passed in.
QStringList titles(const WelcomeSheetView *view)
{
    QStringList found;
    for (const WelcomeSheetPage &page : view->pages())
        found.append(page.title);
    return found;
}

} // namespace

// Answers the pages question only when given pages to answer with; records what it is told.
class RecordingDelegate : public WelcomeSheetDelegate
{
    Q_OBJECT

public:
    // Left unset, the storyboard test expects the controller's own pages to be shown; set, its
    // pages are shown in their place.
    std::optional<QList<UIWelcomeSheetPage>> answer;
    // Must point at a list before the sheet is dismissed, because
    // welcomeSheetControllerWithDidDismiss appends to it without checking.
    QStringList *events = nullptr;

    // Hands back the stored answer as it is, including an empty optional.
    std::optional<QList<UIWelcomeSheetPage>> welcomeSheetControllerWithPages(WelcomeSheetStoryboardController *) override
    {
        return answer;
    }
    void welcomeSheetControllerWithDidDismiss(WelcomeSheetStoryboardController *) override
    {
        // The "delegate" entry lets the storyboard test check that the delegate hears of the
        // dismissal before onDismiss runs.
        events->append(QStringLiteral("delegate"));
    }
};

// Presents and closes real sheets, so each test waits for exposure and uses QTRY_* to let
// animations and queued presses run before it counts callbacks.
class TestWelcomeSheetHosting : public QObject
{
    Q_OBJECT

    // How a user (or the caller) closes a presented sheet.
    static void close(ModalWelcomeSheetUIHostingController *sheet, const QString &how)
    {
        // Each call wraps a new driver around the sheet's root view, so the sheet must already be
        // presented and have its Qt Quick content; present() makes sure of that.
        WelcomeSheetDriver driver(sheet->rootView());
        if (how == QStringLiteral("main button")) {
            driver.click(driver.item(QStringLiteral("mainButtonFace")));
        } else if (how == QStringLiteral("main button twice")) {
            // Two quick clicks on a one-page sheet: the test data expects the callback and the
            // dismissed signal exactly once even so.
            driver.click(driver.item(QStringLiteral("mainButtonFace")));
            driver.click(driver.item(QStringLiteral("mainButtonFace")));
        } else if (how == QStringLiteral("Escape")) {
            QTest::keyClick(driver.quick(), Qt::Key_Escape);
        } else if (how == QStringLiteral("swipe")) {
            // Drags 400 pixels down from a point near the top of the sheet, far enough for the
            // sheet to count it as a swipe to dismiss.
            driver.dragDown(QPoint(150, 250), 400);
        } else if (how == QStringLiteral("window close button")) {
            // As the window manager asks.
            QCloseEvent event;
            // Marked spontaneous so it reaches the sheet as a close from the window system rather
            // than a programmatic close() like the "close" case; in the data the modal sheet
            // refuses the first and accepts the second.
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(sheet, &event);
            // Like the window system, only a close the sheet accepted hides it; a refused one
            // leaves the sheet on screen.
            if (event.isAccepted())
                sheet->hide();
        } else if (how == QStringLiteral("dismiss")) {
            sheet->dismiss(true);
        } else if (how == QStringLiteral("close")) {
            sheet->close();
        }
    }

    // The application's window, tablet-sized, with an empty screen at its root.
    static ViewController *showWindow(Window &window)
    {
        // The returned root is what the form sheet tests expect to see as the presenter, through
        // presentedViewController().
        window.resize(820, 1180);
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        return root;
    }

    static void present(ModalWelcomeSheetUIHostingController *sheet)
    {
        sheet->present();
        // The result is ignored: a test that needs the window exposed checks for it itself.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(sheet);
        // Set after presenting because the root item exists only once the sheet has been shown;
        // this drops the gap between row reveals from the default 1000 ms to 10 ms so the rows
        // appear at once.
        sheet->rootView()->rootItem()->setProperty("revealInterval", 10);
    }

private slots:
    // Seven ways of closing, each as a non-modal row that always closes and a modal row: 14 rows.
    // Only Escape, the swipe and the window close button count as user gestures, so those three
    // modal rows expect the sheet to stay.
    void closesOnceWhicheverWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("closes");
        for (const QString &how : {QStringLiteral("main button"), QStringLiteral("main button twice"), QStringLiteral("Escape"),
                                   QStringLiteral("swipe"), QStringLiteral("window close button"), QStringLiteral("dismiss"),
                                   QStringLiteral("close")}) {
            QTest::addRow("%s", qPrintable(how)) << how << false << true;
            const bool userGesture = how == QStringLiteral("Escape") || how == QStringLiteral("swipe")
                || how == QStringLiteral("window close button");
            QTest::addRow("%s, modal", qPrintable(how)) << how << true << !userGesture;
        }
    }

    void closesOnceWhicheverWay()
    {
        QFETCH(QString, how);
        QFETCH(bool, modal);
        QFETCH(bool, closes);
        int calls = 0;
        bool presentedDuringCallback = false;
        WelcomeSheetController *sheet = nullptr;
        // The callback is created before the controller exists, so it reads the sheet through a
        // captured pointer that is filled in right after construction.
        WelcomeSheetController controller({page(QStringLiteral("Only"))}, modal, [&] {
            ++calls;
            presentedDuringCallback = sheet->isVisible();
        });
        sheet = &controller;
        // The dismissed signal belongs to the hosting controller base class; spying on it through
        // the subclass counts the same emissions.
        QSignalSpy dismissed(&controller, &ModalWelcomeSheetUIHostingController::dismissed);
        present(&controller);
        close(&controller, how);
        if (closes) {
            QTRY_COMPARE(dismissed.size(), 1);
            QVERIFY(!controller.isVisible());
            QVERIFY(!controller.isPresented());
        } else {
            // Nothing may follow once the queued presses have been handled and a drag has settled.
            QTRY_COMPARE(controller.rootView()->rootItem()->property("dragOffset").toReal(), 0.0);
            QCoreApplication::processEvents();
            QVERIFY(controller.isVisible());
        }
        // One more pass of the event loop lets a late queued callback run before the counts are
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(calls, closes ? 1 : 0);
        QCOMPARE(dismissed.size(), closes ? 1 : 0);
        // The buttons and dismiss() run the callbacks before the sheet goes; a gesture takes it away first.
        if (closes) {
            const bool gesture = how == QStringLiteral("Escape") || how == QStringLiteral("swipe")
                || how == QStringLiteral("window close button");
            // For example "main button" expects the sheet still visible inside the callback, while
            // "swipe" expects it already hidden.
            QCOMPARE(presentedDuringCallback, !gesture);
        }
        // dismiss() closes what is still open; closing again changes nothing.
        controller.dismiss(true);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        QVERIFY(!controller.isVisible());
    }

    // In the application's window the sheet is a form sheet over the top-most screen, closed exactly
    // once however the user closes it, and gone from the window afterwards.
    void formSheetInTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("closes");
        // There is no window close button row: the sheet is shown inside the window, not as a
        // window of its own, as the test checks. Modal rows close only by main button or
        // dismiss().
        for (const QString &how : {QStringLiteral("main button"), QStringLiteral("Escape"), QStringLiteral("swipe"), QStringLiteral("dismiss")}) {
            QTest::addRow("%s", qPrintable(how)) << how << false << true;
            QTest::addRow("%s, modal", qPrintable(how)) << how << true
                                                        << (how == QStringLiteral("main button") || how == QStringLiteral("dismiss"));
        }
    }

    void formSheetInTheWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, modal);
        QFETCH(bool, closes);
        Window window;
        ViewController *root = showWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int calls = 0;
        // Created on the heap with no owner; the QPointer turns null once the presentation has
        // deleted it.
        auto *controller = new WelcomeSheetController({page(QStringLiteral("Only"))}, modal, [&calls] { ++calls; });
        QPointer<WelcomeSheetController> sheet(controller);
        QSignalSpy dismissed(controller, &ModalWelcomeSheetUIHostingController::dismissed);
        controller->present();
        // Presenting hands the sheet straight to the window's top-most screen, with no wait.
        QCOMPARE(root->presentedViewController(), static_cast<ViewController *>(controller));
        QVERIFY(!controller->isWindow());
        QVERIFY(dynamic_cast<FormSheetPresentation *>(controller->presentation()));
        // Once it has slid into place.
        QTRY_VERIFY(controller->hasAppeared());
        // The Qt Quick root appears only after the slide-in, so the reveal interval can be
        // shortened only once it exists.
        QTRY_VERIFY(controller->rootView()->rootItem());
        controller->rootView()->rootItem()->setProperty("revealInterval", 10);
        close(controller, how);
        if (closes) {
            QTRY_COMPARE(dismissed.size(), 1);
            QTRY_VERIFY(!root->presentedViewController());
            // Nobody owned it: it goes with its presentation.
            QTRY_VERIFY(!sheet);
        } else {
            QTRY_COMPARE(controller->rootView()->rootItem()->property("dragOffset").toReal(), 0.0);
            QCoreApplication::processEvents();
            QCOMPARE(root->presentedViewController(), static_cast<ViewController *>(controller));
        }
        QCOMPARE(calls, closes ? 1 : 0);
        // A sheet that stayed open is taken down from the root before the window goes out of
        // scope.
        if (sheet)
            root->dismiss(false);
    }

    // The scene draws the sheet's background rounded like the surface it is shown on: the rounded
    // corners of the form sheet must not be painted over square.
    void roundedLikeItsSurface()
    {
        Window window;
        ViewController *root = showWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // An empty callback: nothing is counted here.
        auto *controller = new WelcomeSheetController({page(QStringLiteral("Only"))}, false, {});
        // Forced dark so that the sheet's background is the known dark colour checked below,
        // whatever the desktop palette is.
        controller->setOverrideUserInterfaceStyle(WelcomeSheetColorScheme::dark);
        controller->present();
        QTRY_VERIFY(controller->hasAppeared());
        QTRY_VERIFY(controller->rootView()->rootItem());
        // The sheet's rectangle in window coordinates, which is what the window grab is measured
        // in.
        const QRect sheet(controller->mapTo(&window, QPoint(0, 0)), controller->size());
        // The same value the view tests expect as the dark sheet's default background.
        const QColor background(0x1C, 0x1C, 0x1E);
        QImage picture;
        // grab() returns device pixels, so a logical point is scaled by the ratio: at ratio 2,
        // point (10, 10) reads pixel (20, 20).
        const auto pixel = [&](QPoint at) { return picture.pixelColor(at * picture.devicePixelRatio()); };
        // Once the scene has drawn its first frame.
        QTRY_VERIFY((picture = window.grab().toImage(), pixel(sheet.center()) == background));
        // One pixel in from each top corner lies outside the rounded corner, so it must not be the
        // sheet colour; twelve pixels in diagonally lies inside the curve and must be.
        QVERIFY(pixel(sheet.topLeft() + QPoint(1, 1)) != background);
        QVERIFY(pixel(sheet.topRight() + QPoint(-1, 1)) != background);
        QVERIFY(pixel(sheet.topLeft() + QPoint(12, 12)) == background);
        // Taken down before the window goes out of scope.
        root->dismiss(false);
    }

    // The same controller is shown and closed twice; calls must reach 1 and then 2, so a sheet
    // closed once still closes, and calls back, when presented again.
    void presentedAgainClosesAgain()
    {
        int calls = 0;
        WelcomeSheetController controller({page(QStringLiteral("Only"))}, false, [&calls] { ++calls; });
        for (int round = 1; round <= 2; ++round) {
            present(&controller);
            close(&controller, QStringLiteral("Escape"));
            QTRY_COMPARE(calls, round);
            QVERIFY(!controller.isVisible());
        }
    }

    // The callback deletes its own controller, which must have been created on the heap; the test
    // needs the controller to end up deleted once the close is handled.
    void callbackMayDeleteTheController()
    {
        QPointer<WelcomeSheetController> controller;
        controller = new WelcomeSheetController({page(QStringLiteral("Only"))}, false, [&controller] { delete controller.data(); });
        present(controller);
        close(controller, QStringLiteral("main button"));
        QTRY_VERIFY(controller.isNull());
    }

    // A default controller has no pages and no callback, and its view gets the pages set
    // afterwards at once, before any Qt Quick content exists.
    void controllerPages()
    {
        WelcomeSheetController plain;
        QVERIFY(plain.pages().isEmpty());
        QVERIFY(!plain.onDismiss());
        QVERIFY(plain.rootView()->pages().isEmpty());
        plain.setPages({page(QStringLiteral("A")), page(QStringLiteral("B"))});
        QCOMPARE(titles(plain.rootView()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        // Nothing of Qt Quick exists before the sheet is shown.
        QVERIFY(!plain.rootView()->quickWidget());
        present(&plain);
        WelcomeSheetDriver driver(plain.rootView());
        QCOMPARE(driver.item(QStringLiteral("pageTitle"))->property("text").toString(), QStringLiteral("A"));
        // Replacing the pages while the sheet is shown changes the page on screen and keeps the
        // stack at one page instead of pushing another.
        plain.setPages({page(QStringLiteral("C"))});
        QTRY_COMPARE(driver.item(QStringLiteral("pageTitle"))->property("text").toString(), QStringLiteral("C"));
        QCOMPARE(driver.depth(), 1);
    }

    void storyboardPages_data()
    {
        QTest::addColumn<bool>("delegateAnswers");
        QTest::addColumn<QStringList>("shown");
        // With no answer the controller's own page "Own" is shown; with an answer the delegate's
        // two pages replace it.
        QTest::newRow("delegate without an answer") << false << QStringList{QStringLiteral("Own")};
        QTest::newRow("delegate's answer") << true << QStringList{QStringLiteral("Given 1"), QStringLiteral("Given 2")};
    }

    void storyboardPages()
    {
        QFETCH(bool, delegateAnswers);
        QFETCH(QStringList, shown);
        QStringList events;
        RecordingDelegate delegate;
        delegate.events = &events;
        if (delegateAnswers)
            delegate.answer = QList<UIWelcomeSheetPage>{uiPage(QStringLiteral("Given 1")), uiPage(QStringLiteral("Given 2"))};
        WelcomeSheetStoryboardController controller;
        QVERIFY(controller.pages().isEmpty());
        QVERIFY(!controller.delegate());
        controller.setPages({uiPage(QStringLiteral("Own"))});
        // The delegate is set after the own pages and is asked only when the sheet is presented,
        // so its answer still decides what is shown.
        controller.setDelegate(&delegate);
        controller.setOnDismiss([&events] { events.append(QStringLiteral("onDismiss")); });
        present(&controller);
        QCOMPARE(titles(controller.rootView()), shown);
        // pages() reports the pages actually shown, two when the delegate answered, not the one
        // set beforehand.
        QCOMPARE(controller.pages().size(), shown.size());

        // The last page's button: the delegate hears first, then onDismiss, then the sheet goes.
        WelcomeSheetDriver driver(controller.rootView());
        // Steps through every page but the last, waiting each time until the new page has slid
        // into place before the next click; with two pages this loop clicks once.
        for (int index = 1; index < shown.size(); ++index) {
            driver.click(driver.item(QStringLiteral("mainButtonFace")));
            QTRY_COMPARE(driver.topPage()->x(), 0.0);
        }
        driver.click(driver.item(QStringLiteral("mainButtonFace")));
        QTRY_VERIFY(!controller.isVisible());
        QCOMPARE(events, (QStringList{QStringLiteral("delegate"), QStringLiteral("onDismiss")}));
    }

    void storyboardDelegateIsWeak()
    {
        QStringList events;
        auto *delegate = new RecordingDelegate;
        delegate->events = &events;
        WelcomeSheetStoryboardController controller({uiPage(QStringLiteral("Own"))}, false, [&events] { events.append(QStringLiteral("onDismiss")); });
        controller.setDelegate(delegate);
        // Deleting the delegate clears the controller's reference to it, so afterwards only
        // onDismiss hears of the dismissal.
        delete delegate;
        QVERIFY(!controller.delegate());
        present(&controller);
        close(&controller, QStringLiteral("dismiss"));
        QCOMPARE(events, (QStringList{QStringLiteral("onDismiss")}));
    }

    void modifier_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("main button") << QStringLiteral("main button");
        QTest::newRow("swipe") << QStringLiteral("swipe");
        // Setting showSheet to false from outside must close the sheet just as a user's close
        // does.
        QTest::newRow("binding set to false") << QStringLiteral("binding");
    }

    void modifier()
    {
        QFETCH(QString, how);
        QWidget screen;
        screen.resize(390, 844);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QStringList events;
        WelcomeSheet *sheet = nullptr;
        sheet = new WelcomeSheet(&screen, {page(QStringLiteral("Hello"))}, [&] {
            // The callback reads showSheet as it runs, so the events show whether the flag was
            // already cleared; the expected list requires "false" before "onDismiss".
            events.append(sheet->showSheet() ? QStringLiteral("onDismiss, still shown") : QStringLiteral("onDismiss"));
        });
        connect(sheet, &WelcomeSheet::showSheetChanged, this, [&events](bool shown) {
            events.append(shown ? QStringLiteral("true") : QStringLiteral("false"));
        });
        QVERIFY(!sheet->presentedSheet());
        // Presenting is immediate: the presented sheet exists as soon as the flag is set.
        sheet->setShowSheet(true);
        QVERIFY(sheet->presentedSheet());
        QPointer<ModalWelcomeSheetUIHostingController> presented = sheet->presentedSheet();
        QVERIFY(QTest::qWaitForWindowExposed(presented));
        // With no preferred scheme the sheet is light.
        QCOMPARE(presented->rootView()->colorScheme(), WelcomeSheetColorScheme::light);
        // Setting it again presents nothing more.
        sheet->setShowSheet(true);
        QCOMPARE(sheet->presentedSheet(), presented.data());

        if (how == QStringLiteral("binding"))
            sheet->setShowSheet(false);
        else
            close(presented, how);
        QTRY_VERIFY(!sheet->presentedSheet());
        // The same order for all three ways: showSheet became true, then false, and only then
        // onDismiss ran.
        QCOMPARE(events, (QStringList{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("onDismiss")}));
        QVERIFY(!sheet->showSheet());
        // The dismissed sheet is released.
        QTRY_VERIFY(presented.isNull());

        // And it can be shown again.
        sheet->setShowSheet(true);
        QVERIFY(sheet->presentedSheet());
        sheet->setShowSheet(false);
        QTRY_VERIFY(!sheet->presentedSheet());
    }

    void modifierSchemeAndSlide_data()
    {
        QTest::addColumn<QVariant>("preferred");
        QTest::addColumn<bool>("slideDisabled");
        QTest::addColumn<int>("expected");
        // The dark row also disables sliding, so one test covers both options.
        QTest::newRow("no preference is light") << QVariant() << false << int(WelcomeSheetColorScheme::light);
        QTest::newRow("dark") << QVariant(int(WelcomeSheetColorScheme::dark)) << true << int(WelcomeSheetColorScheme::dark);
        QTest::newRow("light") << QVariant(int(WelcomeSheetColorScheme::light)) << false << int(WelcomeSheetColorScheme::light);
    }

    void modifierSchemeAndSlide()
    {
        QFETCH(QVariant, preferred);
        QFETCH(bool, slideDisabled);
        QFETCH(int, expected);
        // A dark desktop: the sheet still follows its own preference.
        const QPalette previous = QApplication::palette();
        QPalette dark = previous;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        // Only the window colour is darkened, to make the desktop look dark while the sheet is
        // presented.
        QApplication::setPalette(dark);
        QWidget screen;
        screen.show();
        std::optional<WelcomeSheetColorScheme> scheme;
        // An invalid variant means no preference, leaving the optional empty.
        if (preferred.isValid())
            scheme = WelcomeSheetColorScheme(preferred.toInt());
        int calls = 0;
        WelcomeSheet sheet(&screen, {page(QStringLiteral("Hello"))}, [&calls] { ++calls; }, slideDisabled, scheme);
        sheet.setShowSheet(true);
        ModalWelcomeSheetUIHostingController *presented = sheet.presentedSheet();
        QVERIFY(presented);
        QVERIFY(QTest::qWaitForWindowExposed(presented));
        // Restored right after presentation; the expected scheme is the one chosen while the dark
        // palette was in force.
        QApplication::setPalette(previous);
        QCOMPARE(int(presented->rootView()->colorScheme()), expected);
        // Disabling the slide makes the sheet modal in presentation, so Escape must not close it.
        QCOMPARE(presented->isModalInPresentation(), slideDisabled);
        close(presented, QStringLiteral("Escape"));
        QCoreApplication::processEvents();
        // Two passes so that anything queued while the first pass ran is handled too before the
        // counts are checked.
        QCoreApplication::processEvents();
        QCOMPARE(calls, slideDisabled ? 0 : 1);
        // With the slide disabled the refused Escape leaves showSheet true and the callback
        // uncalled.
        QCOMPARE(sheet.showSheet(), slideDisabled);
    }

    // Unlike WelcomeSheet, which stays light without a preference, a controller with no style
    // follows the dark desktop, and an explicit style replaces that at once.
    void controllerFollowsTheDesktopWithoutAStyle()
    {
        const QPalette previous = QApplication::palette();
        QPalette dark = previous;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        WelcomeSheetController controller({page(QStringLiteral("A"))}, false, {});
        present(&controller);
        QCOMPARE(controller.rootView()->colorScheme(), WelcomeSheetColorScheme::dark);
        controller.setOverrideUserInterfaceStyle(WelcomeSheetColorScheme::light);
        QCOMPARE(controller.rootView()->colorScheme(), WelcomeSheetColorScheme::light);
        QApplication::setPalette(previous);
    }

    void presentationSize_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSizeF>("preferred");
        QTest::addColumn<QSize>("window");
        // On a phone the preferred size is 300 by 844 / 1.5 (about 563), yet the presented sheet
        // fills the 390 by 844 screen.
        QTest::newRow("phone: the form sheet fills the screen") << false << QSizeF(300, 844 / 1.5) << QSize(390, 844);
        // On a tablet the preferred size is 820 / 1.35 by 1180 / 1.6, about 607.4 by 737.5, and
        // the presented sheet is that size in whole pixels: 607 by 738.
        QTest::newRow("tablet") << true << QSizeF(820 / 1.35, 1180 / 1.6) << QSize(607, 738);
    }

    void presentationSize()
    {
        QFETCH(bool, tablet);
        QFETCH(QSizeF, preferred);
        QFETCH(QSize, window);
        DeviceClass::overrideForTesting(tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
        WelcomeSheetController controller({page(QStringLiteral("A"))}, false, {});
        QCOMPARE(controller.preferredContentSize(), preferred);
        controller.present();
        QCOMPARE(controller.size(), window);
        // Clears the override that this test set.
        DeviceClass::overrideForTesting(std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    // Set before the application is created, so that Qt Quick picks the software renderer from the
    // start.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    // Every test starts as a phone unless it overrides the device class itself.
    DeviceClass::overrideForTesting(DeviceClass::Idiom::phone);
    TestWelcomeSheetHosting test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_welcomesheethosting.moc"
