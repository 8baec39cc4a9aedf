/*
 * Widget tests for the onboarding intro screen and the flow it starts. The Device helper forces a
 * device class, sizes a window with a root controller and presents the intro inside a navigation
 * container. The tests check layout per device class, the three feature rows, scrolling on short
 * windows, the black fallback without a background, the title shimmer, a single analytics event,
 * Continue by mouse or keyboard, background decoding for the page and the full flow to its
 * finished callback. Analytics starts once against fake services in initTestCase and is flushed at
 * the end, so tests count events and records relative to a value read beforehand.
 */
#include "TestSupport.h"

#include "config/Analytics.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeMixpanel.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/Window.h"
#include "ui/common/ImageAssets.h"
#include "platform/widgets/ShimmerLabel.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "ui/onboarding/BubbleCell.h"
#include "ui/onboarding/FeatureRowView.h"
#include "ui/onboarding/IntroViewController.h"
#include "ui/onboarding/OnboardingBackground.h"
#include "ui/onboarding/OnboardingButton.h"
#include "ui/onboarding/OnboardingFlow.h"

#include <QAccessible>
#include <QCoroTask>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

using namespace std::chrono_literals;

// Registering the idiom as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(DeviceClass::Idiom)

namespace {

// Fixed base and token handed to the table fake when it is built.
const QString kBase = QStringLiteral("appINTROSCREEN001");
const QString kToken = QStringLiteral("patINTROSCREEN001.") + QString(64, QLatin1Char('d'));

// A window with a root screen, sized for a device class.
struct Device
{
    // The device class override is set before the root controller is created, so everything built
    // afterwards sees the chosen idiom.
    Device(DeviceClass::Idiom idiom, QSize size)
    {
        DeviceClass::overrideForTesting(idiom);
        window.resize(size);
        root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    // Clearing the override keeps the idiom from leaking into the next test.
    ~Device() { DeviceClass::overrideForTesting(std::nullopt); }

    // The intro alone in a navigation container, shown at once.
    IntroViewController *showIntro()
    {
        auto *intro = new IntroViewController;
        navigation = new NavigationController(intro);
        // Presented without animation, so geometry can be checked as soon as events are processed.
        root->present(navigation, std::make_unique<OverFullScreenPresentation>(), false);
        // Layouts settle on the event loop, before the first paint.
        QCoreApplication::processEvents();
        return intro;
    }

    Window window;
    ViewController *root = nullptr;
    // A QPointer becomes null once the navigation controller is deleted, which the flow tests rely
    // on.
    QPointer<NavigationController> navigation;
};

// Maps the widget's origin into the intro's content view, giving its rectangle in scrolled-content
// coordinates whatever the scroll position.
QRect inContent(const IntroViewController *intro, QWidget *widget)
{
    return QRect(widget->mapTo(intro->contentView(), QPoint(0, 0)), widget->size());
}

// Collects the feature rows from the stack's layout in layout order, skipping items that are not
// FeatureRowView such as spacers; a stack without a layout gives an empty list.
QList<FeatureRowView *> rowsOf(const IntroViewController *intro)
{
    QList<FeatureRowView *> rows;
    QLayout *stack = intro->featuresStackView()->layout();
    for (int i = 0; stack && i < stack->count(); ++i) {
        if (auto *row = qobject_cast<FeatureRowView *>(stack->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

} // namespace

class TestIntroViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMixpanel> m_mixpanel;
    std::unique_ptr<FakeAirtable> m_airtable;

    // Counts the events the analytics fake has accepted whose event field equals name; it is
    // cumulative across tests.
    qsizetype eventsNamed(const QString &name) const
    {
        qsizetype count = 0;
        for (const QJsonObject &event : m_mixpanel->acceptedEvents())
            count += event.value(QStringLiteral("event")).toString() == name ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        m_mixpanel = std::make_unique<FakeMixpanel>();
        m_airtable = std::make_unique<FakeAirtable>(kBase, kToken);
        // Both fakes are installed as the deployment before Analytics::start, so the started
        // analytics sends to them.
        m_mixpanel->setAsDeployment();
        m_airtable->setAsDeployment();
        Analytics::start();
    }

    void cleanupTestCase()
    {
        // Waits up to five seconds for analytics to finish sending before the test case ends.
        QVERIFY(QCoro::waitFor(Analytics::finish(5s)));
    }

    void layoutFollowsTheDeviceClass_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("titlePoints");
        QTest::addColumn<int>("titleTop");
        QTest::addColumn<int>("featuresInset");
        QTest::addColumn<int>("featuresGap");
        // Phone: 27-pixel title 80 from the content top, features inset 30 from each side and 50
        // below the title.
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QSize(390, 844) << QStringLiteral("premiumbackground") << 27 << 80
                               << 30 << 50;
        // Tablet: 42-pixel title 200 from the top, features inset 50 and 140 below the title.
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << QSize(820, 1180)
                                << QStringLiteral("premiumbackgroundipad.png") << 42 << 200 << 50 << 140;
    }

    void layoutFollowsTheDeviceClass()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QSize, window);
        QFETCH(QString, background);
        QFETCH(int, titlePoints);
        QFETCH(int, titleTop);
        QFETCH(int, featuresInset);
        QFETCH(int, featuresGap);
        Device device(idiom, window);
        IntroViewController *intro = device.showIntro();

        QCOMPARE(intro->backgroundAssetName(), background);
        // The background fills the whole intro and crops to keep its aspect ratio.
        QCOMPARE(intro->backgroundImageView()->geometry(), intro->rect());
        QCOMPARE(intro->backgroundImageView()->contentMode(), ImageView::ContentMode::aspectFill);

        QCOMPARE(intro->titleLabel()->text(), QStringLiteral("Welcome to Pixovera"));
        QCOMPARE(QFontInfo(intro->titleLabel()->font()).pixelSize(), titlePoints);
        const QRect title = inContent(intro, intro->titleLabel());
        QCOMPARE(title.top(), titleTop);
        // The title is centred horizontally within one pixel to allow for odd widths.
        QVERIFY(qAbs(title.center().x() - intro->contentView()->width() / 2) <= 1);

        const QRect features = inContent(intro, intro->featuresStackView());
        // QRect::bottom is top + height − 1, so the + 1 turns it into the edge below the title
        // before adding the gap.
        QCOMPARE(features.top(), title.bottom() + 1 + featuresGap);
        QCOMPARE(features.left(), featuresInset);
        // For the phone: 390 − 2 × 30 = 330 pixels wide.
        QCOMPARE(features.width(), window.width() - 2 * featuresInset);
        QCOMPARE(intro->contentView()->width(), window.width());

        // The button stays 71 points above the bottom, 16 from the sides; the scroll view ends 20 above it.
        QCOMPARE(intro->getStartedButton()->geometry(), QRect(16, window.height() - 71 - 50, window.width() - 32, 50));
        QCOMPARE(intro->getStartedButton()->text(), QStringLiteral("Continue →"));
        QCOMPARE(QFontInfo(intro->getStartedButton()->font()).pixelSize(), 16);
        // The button title must be bold at 16 pixels.
        QVERIFY(QFontInfo(intro->getStartedButton()->font()).bold());
        QCOMPARE(intro->getStartedButton()->backgroundColor(), QColor(0x5D, 0x96, 0xF0));
        QCOMPARE(intro->getStartedButton()->cornerRadius(), 8.0);
        // For the phone the scroll view is 844 − 71 − 50 − 20 = 703 tall.
        QCOMPARE(intro->scrollView()->geometry(), QRect(0, 0, window.width(), window.height() - 71 - 50 - 20));
    }

    void featureRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("fast") << 0 << QStringLiteral("folder.fill.badge.plus") << QColor(0x30, 0xB0, 0xC7)
                              << QStringLiteral("Fast Art Generation")
                              << QStringLiteral("Generate beautiful AI art in an instant. We use the most powerful models "
                                                "available to imagine your ideas.");
        QTest::newRow("styles") << 1 << QStringLiteral("lightbulb.fill") << QColor(0xFF, 0x95, 0x00)
                                << QStringLiteral("Fine-Tuned Styles")
                                << QStringLiteral("Make your ideas ready for use with dozens of styles to choose from.");
        QTest::newRow("feed") << 2 << QStringLiteral("display") << QColor(0x34, 0xC7, 0x59) << QStringLiteral("Global Feed")
                              << QStringLiteral("Need inspiration? Browse creativity from around the world to find your "
                                                "next great idea.");
    }

    void featureRows()
    {
        QFETCH(int, row);
        QFETCH(QString, symbol);
        QFETCH(QColor, tint);
        QFETCH(QString, title);
        QFETCH(QString, body);
        Device device(DeviceClass::Idiom::phone, QSize(390, 844));
        IntroViewController *intro = device.showIntro();
        const QList<FeatureRowView *> rows = rowsOf(intro);
        // Exactly three rows are expected before one is picked by index.
        QCOMPARE(rows.size(), 3);
        FeatureRowView *view = rows.at(row);
        QCOMPARE(view->symbolName(), symbol);
        QCOMPARE(view->tint(), tint);
        QCOMPARE(view->titleLabel()->text(), title);
        QCOMPARE(view->bodyLabel()->text(), body);
        QCOMPARE(QFontInfo(view->titleLabel()->font()).pixelSize(), 22);
        QVERIFY(QFontInfo(view->titleLabel()->font()).bold());
        QCOMPARE(QFontInfo(view->bodyLabel()->font()).pixelSize(), 16);

        // The text starts 20 points after the 50-point circle; the row is as tall as its text.
        QCOMPARE(view->titleLabel()->x(), 70);
        QCOMPARE(view->titleLabel()->y(), 0);
        QCOMPARE(view->bodyLabel()->y(), view->titleLabel()->geometry().bottom() + 1 + 8);
        QCOMPARE(view->height(), view->bodyLabel()->geometry().bottom() + 1);
        // A body taller than one line of its font shows the label wraps rather than being cut to
        // one line.
        QVERIFY2(view->bodyLabel()->height() > QFontMetrics(view->bodyLabel()->font()).height(), "the body is not wrapped");
        if (row > 0)
            QCOMPARE(view->y(), rows.at(row - 1)->geometry().bottom() + 1 + 40);

        // The circle is the tint at 20 % over what lies behind it (the black root while there is no picture).
        if (ImageAssets::exists(intro->backgroundAssetName()))
            return;
        const QImage picture = device.window.grab().toImage();
        // A point 4 in from the left and halfway down the 50-point circle, mapped to the window
        // and scaled by its pixel ratio, since the grabbed image is in device pixels.
        const QPoint inCircle = view->mapTo(&device.window, QPoint(4, 25)) * device.window.devicePixelRatioF();
        const QColor circle = picture.pixelColor(inCircle);
        const auto near = [](int actual, int expected) { return qAbs(actual - expected) <= 3; };
        // Over black the circle is 20 % of the tint: for 0x30, 0xB0, 0xC7 that is about 10, 35 and
        // 40, each within 3.
        QVERIFY2(near(circle.red(), qRound(tint.red() * 0.2)) && near(circle.green(), qRound(tint.green() * 0.2))
                     && near(circle.blue(), qRound(tint.blue() * 0.2)),
                 qPrintable(circle.name()));
    }

    // The short phone: title and rows scroll under a fixed button.
    void scrollsOnAShortWindow()
    {
        // 560 is too short for the title and rows, so the content must scroll.
        Device device(DeviceClass::Idiom::phone, QSize(390, 560));
        IntroViewController *intro = device.showIntro();
        QScrollBar *bar = intro->scrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QRect features = inContent(intro, intro->featuresStackView());
        // The content ends 40 pixels below the features stack.
        QCOMPARE(intro->contentView()->height(), features.bottom() + 1 + 40);

        bar->setValue(bar->maximum());
        // Scrolling moves the content view up by exactly the scroll value.
        QCOMPARE(intro->contentView()->y(), -bar->maximum());
        const QRect lastRow = QRect(rowsOf(intro).last()->mapTo(intro, QPoint(0, 0)), rowsOf(intro).last()->size());
        // At full scroll the last row clears the button with more than the 20-pixel gap.
        QVERIFY(lastRow.bottom() < intro->getStartedButton()->y() - 20);
        // The button stays fixed 71 above the bottom while the content scrolls.
        QCOMPARE(intro->getStartedButton()->geometry().bottom() + 1, 560 - 71);

        // A tall window does not scroll.
        device.window.resize(390, 1200);
        // QTRY waits because the new layout settles on the event loop.
        QTRY_COMPARE(bar->maximum(), 0);
        QCOMPARE(intro->getStartedButton()->geometry().bottom() + 1, 1200 - 71);
    }

    void missingBackgroundShowsTheBlackRoot()
    {
        Device device(DeviceClass::Idiom::phone, QSize(390, 844));
        IntroViewController *intro = device.showIntro();
        // This check runs only when no background picture is bundled.
        if (ImageAssets::exists(intro->backgroundAssetName()))
            QSKIP("the background picture is there");
        QVERIFY(!intro->backgroundImageView()->hasImage());
        const QImage picture = device.window.grab().toImage();
        // Pixels 2 or 3 in from the corners must be the black root showing through.
        QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(picture.width() - 3, picture.height() - 3), QColor(Qt::black));
    }

    void titleShimmersHalfASecondAfterLoading()
    {
        Device device(DeviceClass::Idiom::phone, QSize(390, 844));
        IntroViewController *intro = device.showIntro();
        ShimmerLabel *title = intro->titleLabel();
        // The shimmer must not start at load; QTRY then waits for the delayed start.
        QVERIFY(!title->hasShimmerTimer());
        QTRY_VERIFY(title->hasShimmerTimer());
        // The label keeps white as the colour it returns to.
        QCOMPARE(title->originalTextColor(), std::optional<QColor>(Qt::white));
    }

    // A loop that already runs is left alone: neither its colour nor a second loop.
    void titleShimmerStartsOnlyOnce()
    {
        // Not presented: loadViewIfNeeded builds the view without a window.
        IntroViewController intro;
        intro.loadViewIfNeeded();
        ShimmerLabel *title = intro.titleLabel();
        title->setOriginalTextColor(QColor(Qt::red));
        title->startShimmer();
        title->setTextColor(Qt::green);
        // Called while a shimmer already runs; the saved red and the current green must both
        // survive.
        intro.startTitleShimmer();
        QCOMPARE(title->originalTextColor(), std::optional<QColor>(Qt::red));
        QCOMPARE(title->textColor(), QColor(Qt::green));
    }

    void sendsItsEventOnceOnLoad()
    {
        const QString event = QStringLiteral("Onboarding intro shown");
        // Flushing first makes the starting count include every earlier test's events.
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype before = eventsNamed(event);
        {
            Device device(DeviceClass::Idiom::phone, QSize(390, 844));
            IntroViewController *intro = device.showIntro();
            // Hiding, showing and loading again must not resend the event.
            intro->hide();
            intro->show();
            intro->loadViewIfNeeded();
        }
        {
            // A controller never loaded must send nothing.
            IntroViewController notShown;
        }
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        // Of all these, only the first load counts.
        QCOMPARE(eventsNamed(event), before + 1);
    }

    void continueLeadsToTheSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("return") << QStringLiteral("return");
    }

    void continueLeadsToTheSelection()
    {
        QFETCH(QString, how);
        Device device(DeviceClass::Idiom::phone, QSize(390, 844));
        IntroViewController *intro = device.showIntro();
        OnboardingButton *button = intro->getStartedButton();
        // The presented page puts keyboard focus on its one control.
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // The accessible name is Continue, without the arrow shown on the button.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Continue"));

        if (how == QStringLiteral("mouse")) {
            QTest::mouseClick(button, Qt::LeftButton);
            // The second click must not push another page; the stack size below stays 2.
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keyClick(button, how == QStringLiteral("space") ? Qt::Key_Space : Qt::Key_Return);
        }
        QTRY_VERIFY(qobject_cast<ArtSelectionViewController *>(device.navigation->topViewController()));
        QCOMPARE(device.navigation->viewControllers().size(), 2);
        QCOMPARE(device.navigation->viewControllers().first(), intro);
        // The intro stays first in the stack but is hidden beneath the selection.
        QTRY_VERIFY(!intro->isVisible());
        // The pushed page fills the navigation controller.
        QCOMPARE(device.navigation->topViewController()->geometry(), device.navigation->rect());
    }

    void continueOutsideANavigationContainerDoesNothing()
    {
        Device device(DeviceClass::Idiom::phone, QSize(390, 844));
        auto *intro = new IntroViewController;
        device.root->present(intro, std::make_unique<OverFullScreenPresentation>(), false);
        // Called directly with no navigation container around the intro.
        intro->getStartedTapped();
        // Nothing is presented over the intro and no selection is created as its child.
        QCOMPARE(device.root->topMostViewController(), intro);
        QVERIFY(intro->findChildren<ArtSelectionViewController *>().isEmpty());
    }

    // The background is stored for dense screens. It is decoded to cover the page at the window's
    // density (not whole), again once the window grows, and the selection takes the intro's picture as
    // it is instead of decoding its own.
    void backgroundDecodedForThePage_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QSize>("window");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QSize(390, 844);
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << QSize(820, 1180);
    }

    void backgroundDecodedForThePage()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QSize, window);
        Device device(idiom, window);
        if (!ImageAssets::exists(OnboardingBackground::assetName()))
            QSKIP("the background picture is not built in");
        const QSize stored = ImageAssets::image(OnboardingBackground::assetName()).size();
        // Sizes are compared in device pixels, so the window size is scaled by this ratio.
        const qreal ratio = device.window.devicePixelRatioF();
        // Aspect kept: one side as long as the page's, the other at least as long (give or take rounding).
        const auto covers = [](const QImage &picture, QSize page) {
            const QSize size = picture.size();
            // One side must match the page within a pixel and the other be at least as long, as
            // aspect fill needs.
            return size.width() >= page.width() - 1 && size.height() >= page.height() - 1
                && (qAbs(size.width() - page.width()) <= 1 || qAbs(size.height() - page.height()) <= 1);
        };

        // The flow is presented with an empty finished action, since only the background is
        // checked here.
        QPointer<NavigationController> navigation = OnboardingFlow::present(device.root, {});
        QVERIFY(navigation);
        auto *intro = qobject_cast<IntroViewController *>(navigation->topViewController());
        QTRY_COMPARE(navigation->geometry(), QRect(QPoint(0, 0), window));
        const QImage shown = intro->backgroundImageView()->image();
        QVERIFY2(covers(shown, window * ratio), qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        // Smaller than the stored picture shows it was decoded for the page rather than used
        // whole.
        QVERIFY(shown.width() < stored.width());
        QCOMPARE(shown.devicePixelRatio(), ratio);

        // QSize division rounds: for the phone 390×844 becomes 488×1055.
        const QSize larger = window * 5 / 4;
        device.window.resize(larger);
        QTRY_VERIFY(covers(intro->backgroundImageView()->image(), larger * ratio));

        intro->getStartedTapped();
        auto *selection = qobject_cast<ArtSelectionViewController *>(navigation->topViewController());
        QVERIFY(selection);
        // An equal cacheKey shows the selection reuses the intro's decoded picture instead of
        // decoding its own.
        QCOMPARE(selection->backgroundImageView()->image().cacheKey(), intro->backgroundImageView()->image().cacheKey());
    }

    // From the generator's screen: the intro springs up from half a window below, Continue on both
    // pages, then the whole onboarding goes away and the finished action runs once.
    void wholeOnboarding_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QSize>("window");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QSize(390, 844);
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << QSize(820, 1180);
    }

    void wholeOnboarding()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QSize, window);
        Device device(idiom, window);
        // Records accumulate across tests, so the check below compares against this count.
        const qsizetype rowsBefore = m_airtable->acceptedRecords(QStringLiteral("onboardingselection")).size();
        int finished = 0;
        QPointer<NavigationController> navigation = OnboardingFlow::present(device.root, [&finished] { ++finished; });
        QVERIFY(navigation);
        QCOMPARE(device.root->presentedViewController(), navigation.data());
        // A second present while onboarding is already up returns null.
        QVERIFY(!OnboardingFlow::present(device.root, [] {}));
        auto *intro = qobject_cast<IntroViewController *>(navigation->topViewController());
        QVERIFY(intro);
        // Right after presenting, the container sits more than a quarter of the window below its
        // final place and then settles at the origin.
        QVERIFY(navigation->y() > window.height() / 4);
        QTRY_COMPARE(navigation->geometry(), QRect(QPoint(0, 0), window));

        QTest::mouseClick(intro->getStartedButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ArtSelectionViewController *>(navigation->topViewController()));
        auto *selection = qobject_cast<ArtSelectionViewController *>(navigation->topViewController());
        QTest::mouseClick(selection->bubbleCollectionView()->cellForItem(0), Qt::LeftButton);
        QTest::mouseClick(selection->bubbleCollectionView()->cellForItem(6), Qt::LeftButton);
        // Picking cells alone must not finish the flow; only Continue does.
        QCOMPARE(finished, 0);
        QTest::mouseClick(selection->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(finished, 1);
        // The QPointer turns null once the onboarding container is deleted.
        QTRY_VERIFY(!navigation);
        QCOMPARE(device.root->topMostViewController(), device.root);
        QTRY_COMPARE(m_airtable->acceptedRecords(QStringLiteral("onboardingselection")).size(), rowsBefore + 1);
        const QJsonObject row = m_airtable->acceptedRecords(QStringLiteral("onboardingselection")).last();
        // Cells 0 and 6 are expected to record as Fantasy and Anime, joined in either order.
        QVERIFY(row.value(QStringLiteral("selections")) == QStringLiteral("Fantasy, Anime")
                || row.value(QStringLiteral("selections")) == QStringLiteral("Anime, Fantasy"));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestIntroViewController)
#include "tst_introviewcontroller.moc"
