/*
 * Tests the feed screen against a fake feed backend. Each test plants documents in a
 * FeedBackendFixture and usually places a FeedViewController as the first tab of a two-screen Tabs
 * shell inside a phone-sized window, through FeedTab. It waits until the first loads have settled,
 * then acts through the scope buttons, refresh triggers, the gear, cards and keys, and checks
 * rows, captions, the hint and banner, scroll offsets, query counts and analytics events. A
 * FakeMixpanel installed once in initTestCase receives every analytics event, and cleanupTestCase
 * drains Analytics before the run ends.
 */
#include "TestSupport.h"

#include "CountingFeedStore.h"

#include "FeedFixture.h"
#include "config/Analytics.h"
#include "fakes/FakeMixpanel.h"
#include "feed/FeedBackendFixture.h"
#include "platform/Haptics.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/RefreshControl.h"
#include "platform/widgets/TabBarController.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/ImageView.h"
#include "ui/common/CaptionView.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/SettingsViewController.h"
#include "ui/feed/FeedGenerationCell.h"
#include "ui/feed/FeedViewController.h"
#include "feed/PictureLibrary.h"
#include "platform/widgets/AnimatedSegmentControl.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/library/LibraryDetailView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryViewController.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoroTask>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace std::chrono_literals;
using Kind = FeedBackendFixture::Kind;

namespace {

// Two screens, switched as the application's tab controller switches them.
class Tabs final : public TabBarController
{
public:
    // Both screens become children of the controller and start hidden, and none is selected yet.
    // The first selection happens in viewDidLoad.
    Tabs(ViewController *first, ViewController *second)
        : m_screens{first, second}
    {
        for (ViewController *screen : m_screens) {
            screen->setParent(this);
            screen->hide();
        }
    }
    int selectedIndex() const override { return m_selected; }
    // Any index other than 0 or 1 yields null, so setSelectedIndex ignores it.
    ViewController *viewController(int index) const override { return index == 0 || index == 1 ? m_screens[index] : nullptr; }
    ViewController *visibleChildViewController() const override { return viewController(m_selected); }
    // Nothing happens for an unknown index or for the index already selected. On the first call
    // m_selected is -1, so the outgoing screen passed on is null.
    void setSelectedIndex(int index) override
    {
        ViewController *next = viewController(index);
        if (!next || index == m_selected)
            return;
        // m_selected changes only inside the first callback handed to switchScreens. The second
        // callback sizes the incoming screen to the controller's own rect.
        switchScreens(viewController(m_selected), next, [this, index] { m_selected = index; }, [this, next] { next->setGeometry(rect()); });
    }

protected:
    // Loading the view selects the feed tab. Because m_selected starts at -1, index 0 is never the
    // current one here.
    void viewDidLoad() override { setSelectedIndex(0); }
    // Both screens are resized, the hidden one as well, so a screen switched in later already has
    // the full size.
    void resizeEvent(QResizeEvent *) override
    {
        for (ViewController *screen : m_screens)
            screen->setGeometry(rect());
    }

private:
    ViewController *m_screens[2];
    // -1 means no screen has been selected yet.
    int m_selected = -1;
};


// The feed screen as the first tab of a window the size of a phone.
struct FeedTab
{
    // A db passed in replaces the backend's own, which lets a test count store answers through a
    // wrapper. The subscription counts every publication of the feed's list, with receiver as its
    // context object.
    explicit FeedTab(FeedBackendFixture &backend, ViewController *second = new ViewController, FirestoreDB *db = nullptr)
        : feed(new FeedViewController(db ? *db : backend.db(), backend.downloader()))
        , tabs(new Tabs(feed, second))
        , publications(feed->feedViewModel.feedGenerations.subscribe(&receiver, [this](const auto &) { ++published; }))
    {
        // The window is 390 by 844. Later checks compute from these numbers: the gear sits at x
        // 390 - 10 - 32 = 348, and the settings panel's top edge is at 844 - 390 = 454.
        window.resize(390, 844);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
    }

    // The loads of the screen's making and of its first appearance have both been published, so
    // that no late answer of theirs replaces what a test does next.
    bool settled() const { return published >= 3 && feed->feedTableView->numberOfRows() == int(feed->feedViewModel.feedGenerations.value()->size()); }

    // Counts the rows the table shows, which can lag behind the model until the table reloads.
    int rows() const { return feed->feedTableView->numberOfRows(); }
    // Every row's cell is taken to be a FeedGenerationCell. A row without a cell would make this
    // cast and any use of its result invalid.
    FeedGenerationCell *card(int row) const { return static_cast<FeedGenerationCell *>(feed->feedTableView->cellForRow(row)); }
    // Caption texts in row order, top row first, so the newest document comes first in the feed.
    QStringList captions() const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts.append(card(row)->captionTextView->text());
        return texts;
    }
    // Whether the pull-to-refresh spinner is still running.
    bool refreshing() const { return feed->refreshControl->isRefreshing(); }

    Window window;
    // The Tabs shell becomes the feed's parent through the constructor of Tabs.
    FeedViewController *feed;
    Tabs *tabs;
    QObject receiver;
    // published is declared before publications, so it is already zero when the subscription
    // reports the current value. settled() therefore waits for 3 calls: 1 for that current value
    // plus 1 for each of the two loads.
    int published = 0; // the value at subscription included
    Subscription publications;
};

// A card's caption: the prompt in straight quotes, in a direction of its own.
QString quoted(const QString &text)
{
    // Wraps the text in straight quotes and in U+2068 FIRST STRONG ISOLATE and U+2069 POP
    // DIRECTIONAL ISOLATE. For example, quoted("one") is a quote, FSI, one, PDI, a quote: five
    // parts in that order.
    return QLatin1Char('"') + QChar(0x2068) + text + QChar(0x2069) + QLatin1Char('"');
}

// Documents of other installations, a minute apart, newest last.
void plantOthers(FeedBackendFixture &backend, const QStringList &prompts, int from = 0)
{
    // Prompt i is planted at minute(from + i). With from = 5, a later "two" lands after an earlier
    // "one" at minute 0, so "two" becomes the newest document and the top row.
    for (int i = 0; i < prompts.size(); ++i)
        backend.plant(feedFields(prompts.at(i), minute(from + i), QStringLiteral("SOMEBODY-ELSE")));
}

// The tests tell the history query from the global one by its where clause. The global feed's
// query has none, as the first test checks.
bool isHistoryQuery(const QJsonObject &structuredQuery)
{
    return structuredQuery.contains(QStringLiteral("where"));
}

} // namespace

class TestFeedViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMixpanel> m_mixpanel;

private slots:
    // The fake is made the deployment before Analytics starts, so every event sent during the run
    // reaches m_mixpanel.
    void initTestCase()
    {
        m_mixpanel = std::make_unique<FakeMixpanel>();
        m_mixpanel->setAsDeployment();
        Analytics::start();
    }

    // Fails the run if Analytics cannot finish within five seconds.
    void cleanupTestCase() { QVERIFY(QCoro::waitFor(Analytics::finish(5s))); }

    // The model loads on construction alone, before the view exists, and it loads exactly once
    // with the global query.
    void theGlobalFeedLoadsBeforeTheScreenIsShown()
    {
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("older"), QStringLiteral("newer")});
        FeedViewController feed(backend.db(), backend.downloader());
        QVERIFY(!feed.isViewLoaded());
        QTRY_VERIFY(feed.feedViewModel.feedGenerations.value());
        // prompts() of the published list gives newest first, the reverse of planting order.
        QCOMPARE(prompts(feed.feedViewModel.feedGenerations.value()), (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
        QCOMPARE(backend.firestore()->queries().size(), 1);
        QVERIFY(!isHistoryQuery(backend.firestore()->queries().first().json().value(QStringLiteral("structuredQuery")).toObject()));
    }

    // Each time the feed tab appears again it costs exactly one more query, and the new document
    // shows at the top.
    void appearingLoadsTheListAgain()
    {
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("one")});
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 1);
        const qsizetype loads = backend.firestore()->queries().size();
        QCOMPARE(loads, 2); // made, then shown

        plantOthers(backend, {QStringLiteral("two")}, 5);
        // Switching away and back is what triggers the extra load. Selecting index 0 while it is
        // current would do nothing.
        tab.tabs->setSelectedIndex(1);
        tab.tabs->setSelectedIndex(0);
        QTRY_COMPARE(tab.rows(), 2);
        QCOMPARE(backend.firestore()->queries().size(), loads + 1);
        QCOMPARE(tab.captions(), (QStringList{quoted(QStringLiteral("two")), quoted(QStringLiteral("one"))}));
    }

    // One row per backend kind, so the scope test runs against each kind.
    void switchingTheScope_data() { FeedBackendFixture::addRows(); }

    void switchingTheScope()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        plantOthers(backend, {QStringLiteral("theirs 1"), QStringLiteral("theirs 2")});
        // The device's own document at minute 10 is the newest of the three, so it heads the
        // global list as well.
        backend.plant(feedFields(QStringLiteral("mine"), minute(10), *backend.deviceIdentifier));
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 3);
        QCOMPARE(tab.feed->segmentMenu->items(), (QStringList{QStringLiteral("Global"), QStringLiteral("My History")}));
        QCOMPARE(tab.feed->segmentMenu->size(), QSize(180, 32));

        // Button 1 is My History and button 0 is Global, in the order of the items checked above.
        tab.feed->segmentMenu->buttons().at(1)->click();
        QVERIFY(!tab.feed->feedViewModel.feedIsGlobal.value());
        // The old list stays until the new one arrives.
        QCOMPARE(tab.rows(), 3);
        QTRY_COMPARE(tab.rows(), 1);
        QCOMPARE(tab.captions(), QStringList{quoted(QStringLiteral("mine"))});

        tab.feed->segmentMenu->buttons().at(0)->click();
        QVERIFY(tab.feed->feedViewModel.feedIsGlobal.value());
        QTRY_COMPARE(tab.rows(), 3);
        // Back on Global, the device's own document is still the top row among the three.
        QCOMPARE(tab.captions().first(), quoted(QStringLiteral("mine")));
    }

    void anEmptyListShowsTheHint_data() { FeedBackendFixture::addRows(); }

    // The hint is the table's background view only while a list is present and empty. It runs for
    // every backend kind.
    void anEmptyListShowsTheHint()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.feed->feedTableView->backgroundView(), tab.feed->emptyLabel);
        QVERIFY(tab.feed->emptyLabel->isVisible());
        QCOMPARE(tab.feed->emptyLabel->text(), QStringLiteral("Make a generation to see your history here"));
        QCOMPARE(tab.rows(), 0);

        // Items arrive: the hint goes.
        plantOthers(backend, {QStringLiteral("first")});
        // The refresh trigger runs a load now instead of waiting for the next appearance.
        tab.feed->feedTableView->triggerRefresh();
        QTRY_COMPARE(tab.rows(), 1);
        QVERIFY(!tab.feed->feedTableView->backgroundView());
        QVERIFY(!tab.feed->emptyLabel->isVisible());

        // The same hint for a history without items, gone again back on the global feed.
        tab.feed->segmentMenu->buttons().at(1)->click();
        // The history scope has no document of this device, so the same hint returns.
        QTRY_COMPARE(tab.feed->feedTableView->backgroundView(), tab.feed->emptyLabel);
        tab.feed->segmentMenu->buttons().at(0)->click();
        QTRY_VERIFY(!tab.feed->feedTableView->backgroundView());
        QCOMPARE(tab.rows(), 1);
    }

    // When the first load fails there is no list at all. The feed then shows no hint, but it does
    // show the error banner.
    void noHintBeforeAnyList()
    {
        FeedBackendFixture backend(Kind::Firebase);
        backend.breakQueries();
        FeedTab tab(backend);
        // The capture starts after the tab is built. The QTRY below waits for the first failure to
        // be logged.
        LogCapture log;
        QTRY_VERIFY(log.lines().size() >= 1);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("error getting posts: ")));
        QVERIFY(!tab.feed->feedViewModel.feedGenerations.value());
        QVERIFY(!tab.feed->feedTableView->backgroundView());
        // No list, but a word of why.
        QTRY_VERIFY(tab.feed->errorBanner->isVisible());
    }

    // The spinner stays up while a delayed query is still out and stops only once the new list is
    // published. The list is then back at offset 0.
    void theSpinnerEndsWhenTheModelPublishes()
    {
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("one")});
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 1);
        const qsizetype loads = backend.firestore()->queries().size();
        // Every query now waits 600 ms. This leaves a window in which the query has been recorded
        // but no answer has come back yet.
        backend.firestore()->delayQueries([](const QJsonObject &) { return 600ms; });
        plantOthers(backend, {QStringLiteral("two")}, 5);

        tab.feed->feedTableView->triggerRefresh();
        QVERIFY(tab.refreshing());
        QTRY_COMPARE(backend.firestore()->queries().size(), loads + 1);
        QVERIFY(tab.refreshing());
        // The query was recorded but has not been answered, so the old single row is still shown.
        QCOMPARE(tab.rows(), 1);
        QTRY_VERIFY(!tab.refreshing());
        QCOMPARE(tab.rows(), 2);
        QTRY_COMPARE(tab.feed->feedTableView->contentOffset(), 0.0);
    }

    // Each row is one way a load can fail: an error status, a reason carrying markup and control
    // characters, JSON that is cut off mid-document, a truncated body, and an answer that never
    // comes.
    void aFailedLoadEndsTheSpinnerAndSaysWhy_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("error status") << FakeFirestore::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"), true);
        QTest::newRow("markup and controls in the reason")
            << FakeFirestore::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("<b>down</b>\n\x1b[2Jagain"), true);
        QTest::newRow("malformed") << FakeResponse::raw("[{\"document\": ", 200, "application/json");
        QTest::newRow("truncated") << FakeResponse::json(QJsonArray{QJsonObject{{QStringLiteral("readTime"), QStringLiteral("x")}}}).truncated();
        QTest::newRow("stalled") << FakeResponse::hang();
    }

    // A failed refresh stops the spinner and logs the error. A plain-text banner then gives the
    // reason, while the rows already on screen stay and the screen stays usable. The next
    // successful load removes the banner.
    void aFailedLoadEndsTheSpinnerAndSaysWhy()
    {
        QFETCH(FakeResponse, answer);
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("kept 1"), QStringLiteral("kept 2")});
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 2);
        QVERIFY(!tab.feed->errorBanner->isVisible());
        const qsizetype loads = backend.firestore()->queries().size();
        // Only loads started from here on get the failing answer. The two settled loads already
        // succeeded.
        backend.firestore()->answerQueriesWith(answer);

        LogCapture log;
        tab.feed->feedTableView->triggerRefresh();
        QVERIFY(tab.refreshing());
        QTRY_COMPARE(backend.firestore()->queries().size(), loads + 1);
        // A stalled answer ends with the client's time-out.
        QTRY_VERIFY_WITH_TIMEOUT(!tab.refreshing(), 20000);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("error getting posts: ")));
        QLabel *banner = tab.feed->errorBanner;
        QVERIFY(banner->isVisible());
        QVERIFY2(banner->text().startsWith(QStringLiteral("The feed could not be loaded. ")), qPrintable(banner->text()));
        // Requires some reason after the fixed prefix, not just the prefix on its own.
        QVERIFY(banner->text().size() > QStringLiteral("The feed could not be loaded. ").size());
        // Plain text keeps markup in the reason from being rendered. The loop below requires that
        // every control character has been removed.
        QCOMPARE(banner->textFormat(), Qt::PlainText);
        for (const QChar c : banner->text())
            QVERIFY(c.category() != QChar::Other_Control);
        // The banner must lie fully inside the feed's rect, so it is not clipped off screen.
        QVERIFY(tab.feed->rect().contains(banner->geometry()));
        // The list on screen stays.
        QCOMPARE(tab.rows(), 2);
        QCOMPARE(tab.captions(), (QStringList{quoted(QStringLiteral("kept 2")), quoted(QStringLiteral("kept 1"))}));

        // The screen stays usable: the settings open and close.
        tab.feed->feedbackButton->click();
        QTRY_COMPARE(tab.tabs->topMostViewController(), static_cast<ViewController *>(tab.feed->settingsPanel));
        tab.feed->settingsPanel->dismiss(false);
        QTRY_VERIFY(!tab.feed->settingsPanel->presentingViewController());

        // The next load that works takes the banner away.
        backend.firestore()->answerQueriesWith(std::nullopt);
        plantOthers(backend, {QStringLiteral("new")}, 5);
        tab.feed->feedTableView->triggerRefresh();
        // The two kept rows plus the new one make 3 rows.
        QTRY_COMPARE(tab.rows(), 3);
        QTRY_VERIFY(!banner->isVisible());
        QVERIFY(!tab.refreshing());
    }

    // A history answer that arrives after the user is already back on the global feed must not be
    // published. Only the global answer counts.
    void anAnswerForTheOldScopeIsDropped()
    {
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("theirs 1"), QStringLiteral("theirs 2")});
        backend.plant(feedFields(QStringLiteral("mine"), minute(10), *backend.deviceIdentifier));
        CountingFeedStore store(backend.store());
        // The store lives on this stack frame and outlives db, because it is declared first. The
        // empty deleter keeps the shared_ptr from deleting a stack object.
        FirestoreDB db(std::shared_ptr<FeedStore>(&store, [](FeedStore *) {}), [&backend] { return backend.deviceIdentifier; });
        FeedTab tab(backend, new ViewController, &db);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 3);

        // The history answers late: by then the user is back on the global feed.
        backend.firestore()->delayQueries([](const QJsonObject &query) { return isHistoryQuery(query) ? 800ms : 0ms; });
        const int answered = store.answered;
        const int published = tab.published;
        // Two quick clicks: history first, then global before the history answer arrives.
        tab.feed->segmentMenu->buttons().at(1)->click();
        tab.feed->segmentMenu->buttons().at(0)->click();
        // Both answers have reached the store, the late history one included.
        QTRY_COMPARE(store.answered, answered + 2);
        // The answers' turns of the main queue have passed.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(tab.feed->feedViewModel.feedIsGlobal.value());
        // Exactly one publication was made, the global list. Had the history answer been
        // published, the count would be two higher, and the rows would be 1 instead of 3.
        QCOMPARE(tab.published, published + 1);
        QCOMPARE(tab.rows(), 3);
        QCOMPARE(tab.captions().first(), quoted(QStringLiteral("mine")));
    }

    // A scope switch jumps to the top at the moment of the switch. It does not wait for the new
    // rows.
    void aScopeChangeScrollsToTheTop()
    {
        FeedBackendFixture backend(Kind::Firebase);
        plantOthers(backend, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        for (int i = 0; i < 4; ++i)
            backend.plant(feedFields(QStringLiteral("mine %1").arg(i), minute(10 + i), *backend.deviceIdentifier));
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        // Four documents from others plus four of this device make 8 rows.
        QCOMPARE(tab.rows(), 8);
        TableView *table = tab.feed->feedTableView;
        table->setContentOffset(900);
        QCOMPARE(table->contentOffset(), 900.0);

        // The history is long enough to stay scrolled: only the switch itself goes back to the top.
        backend.firestore()->delayQueries([](const QJsonObject &query) { return isHistoryQuery(query) ? 1500ms : 0ms; });
        tab.feed->segmentMenu->buttons().at(1)->click();
        QTRY_COMPARE(table->contentOffset(), 0.0);
        QTRY_COMPARE(tab.rows(), 4);
        // The new list could still be scrolled past 900, so an offset of 0 is the switch's own
        // doing and not a clamp.
        QVERIFY(table->maximumContentOffset() > 900);
        QCOMPARE(table->contentOffset(), 0.0);

        // And back.
        table->setContentOffset(900);
        tab.feed->segmentMenu->buttons().at(0)->click();
        QTRY_COMPARE(tab.rows(), 8);
        QTRY_COMPARE(table->contentOffset(), 0.0);
    }

    // Tapping the tab item scrolls to the top with an animation. Leaving the tab or changing the
    // scope instead jumps there in a single step.
    void scrollingBackToTheTop()
    {
        FeedBackendFixture backend(Kind::Embedded);
        plantOthers(backend, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 4);
        TableView *table = tab.feed->feedTableView;
        QList<qreal> offsets;
        // Records every offset the table passes through, so a jump can be told apart from an
        // animation.
        connect(table, &TableView::contentOffsetChanged, table, [&](qreal offset) { offsets.append(offset); });

        // The tab item tapped: animated, a moment later.
        table->setContentOffset(900);
        offsets.clear();
        tab.feed->tabItemTapped();
        // The scroll has not started right after the tap.
        QCOMPARE(table->contentOffset(), 900.0);
        QTRY_COMPARE(table->contentOffset(), 0.0);
        // More than two recorded offsets means the table passed through intermediate steps.
        QVERIFY(offsets.size() > 2);

        // Leaving the tab: straight to the top, a moment later.
        table->setContentOffset(900);
        offsets.clear();
        tab.tabs->setSelectedIndex(1);
        QTRY_COMPARE(table->contentOffset(), 0.0);
        // A single recorded value of 0.0 means the table jumped straight there, with no steps
        // between.
        QCOMPARE(offsets, QList<qreal>{0.0}); // no steps between
        const int published = tab.published;
        tab.tabs->setSelectedIndex(0);

        // Another scope: straight to the top as well.
        QTRY_COMPARE(tab.published, published + 1);
        table->setContentOffset(900);
        offsets.clear();
        tab.feed->segmentMenu->buttons().at(1)->click();
        QTRY_COMPARE(table->contentOffset(), 0.0);
        QCOMPARE(offsets, QList<qreal>{0.0});
    }

    // The gear presents the settings once, as a bottom panel. A second tap presents nothing more.
    // A drag on the panel takes it down, and the same panel instance comes back on the next tap.
    void theGearOpensTheSettingsOnce()
    {
        FeedBackendFixture backend(Kind::Embedded);
        FeedTab tab(backend);
        QList<Haptics::Event> haptics;
        // The previous observer is kept so it can be restored at the end.
        const Haptics::Observer previous = Haptics::setObserver([&](const Haptics::Event &event) { haptics.append(event); });
        QToolButton *gear = tab.feed->feedbackButton;
        QCOMPARE(gear->accessibleName(), QStringLiteral("Settings"));
        // A 32 by 32 button 10 pixels from the window's right edge.
        QCOMPARE(gear->geometry(), QRect(390 - 10 - 32, gear->y(), 32, 32));

        gear->click();
        SettingsViewController *settings = tab.feed->settingsPanel;
        QTRY_COMPARE(tab.tabs->topMostViewController(), static_cast<ViewController *>(settings));
        QCOMPARE(settings->presentingViewController(), static_cast<ViewController *>(tab.feed));
        auto *panel = dynamic_cast<BottomPanelPresentation *>(settings->presentation());
        QVERIFY(panel);
        QCOMPARE(panel->restingHeight(), 390);
        QCOMPARE(panel->backdropAlpha(), 0.25);
        QCOMPARE(panel->cornerRadius(), 9.0);
        QCOMPARE(panel->width(), BottomPanelPresentation::Width::full);
        QVERIFY(!panel->isRemovableBySwipe());
        QWidget *surface = settings->parentWidget();
        QTRY_VERIFY(settings->hasAppeared());
        // The panel's surface spans the full width at the bottom: y = 844 - 390 = 454, with a
        // height of 390.
        QCOMPARE(surface->geometry(), QRect(0, 844 - 390, 390, 390));

        // Up already: a second tap presents nothing more.
        gear->click();
        QCOMPARE(settings->presentingViewController(), static_cast<ViewController *>(tab.feed));
        QCOMPARE(tab.tabs->topMostViewController(), static_cast<ViewController *>(settings));
        // Two taps give two medium impacts, even though the second tap presents nothing.
        QCOMPARE(haptics.size(), 2);
        for (const Haptics::Event &event : haptics) {
            QCOMPARE(event.kind, Haptics::Event::Kind::impact);
            QCOMPARE(event.style, Haptics::Impact::medium);
        }

        // A drag on the panel that ends takes it down; the same panel comes back next time.
        QPoint grip = surface->mapToGlobal(QPoint(surface->width() / 2, 20));
        QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFromGlobal(grip));
        for (int step = 0; step < 4; ++step) {
            grip.ry() += 10;
            QTest::mouseMove(surface, surface->mapFromGlobal(grip), 20);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFromGlobal(grip), 20);
        QTRY_VERIFY(!settings->presentingViewController());
        // Once dismissed, the panel is a child of the feed again.
        QCOMPARE(settings->parentWidget(), static_cast<QWidget *>(tab.feed));
        gear->click();
        QTRY_COMPARE(tab.tabs->topMostViewController(), static_cast<ViewController *>(settings));
        // The feed keeps and reuses the same SettingsViewController instance.
        QCOMPARE(tab.feed->settingsPanel, settings);
        settings->dismiss(false);
        // Restores the previous observer so later tests do not report into this list.
        Haptics::setObserver(previous);
    }

    // Asking for row 3 of an empty list still yields a cell, but one with no generation in it, and
    // a single warning is logged.
    void aRowOutsideTheListIsLoggedNotShown()
    {
        FeedBackendFixture backend(Kind::Embedded);
        FeedViewController feed(backend.db(), backend.downloader());
        QTRY_VERIFY(feed.feedViewModel.feedGenerations.value());
        LogCapture log;
        TableViewCell *cell = feed.cellForRow(feed.feedTableView, 3);
        QVERIFY(cell);
        QVERIFY(!static_cast<FeedGenerationCell *>(cell)->feedGeneration);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("⚠️ Warning: Index 3 out of bounds for 0 items")});
    }

    void runAgainAsksForThePromptOnTheGenerator()
    {
        FeedBackendFixture backend(Kind::Embedded);
        backend.plant(feedFields(QStringLiteral("A red fox in the snow"), minute(1), QStringLiteral("SOMEBODY-ELSE")));
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 1);
        // Flushing first means the count below covers only what the card's button sends.
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype before = m_mixpanel->acceptedEvents().size();
        QSignalSpy asked(tab.feed, &FeedViewController::runAgainRequested);

        tab.card(0)->regeneratorButton->click();
        QCOMPARE(asked.size(), 1);
        // The signal's first argument is the card's prompt.
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("A red fox in the snow"));
        // The feed switches nothing itself: the shell decides where the generator is.
        QCOMPARE(tab.tabs->selectedIndex(), 0);

        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const QList<QJsonObject> events = m_mixpanel->acceptedEvents().mid(before);
        QJsonObject pressed;
        // If the event appears more than once, the properties of the last match are kept.
        for (const QJsonObject &event : events)
            if (event.value(QStringLiteral("event")).toString() == QStringLiteral("Run Again Feed Pressed"))
                pressed = event.value(QStringLiteral("properties")).toObject();
        QCOMPARE(pressed.value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
        QCOMPARE(pressed.value(QStringLiteral("prompt")).toString(), QStringLiteral("A red fox in the snow"));
    }

    // The See all button shows only in My History. It opens the library, and the library's Run
    // Again closes it and raises runAgainRequested with that entry's prompt.
    void seeAllOnMyHistoryOpensTheLibrary()
    {
        {
            // The block adds one PNG-backed entry to the library in the default directory, before
            // the feed exists. The local PictureLibrary is destroyed when the block ends.
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "PNG"));
            LibraryEntry entry;
            entry.prompt = QStringLiteral("A lantern kept in the library");
            entry.style = QStringLiteral("Watercolor");
            entry.model = QStringLiteral("fal-ai/flux-1/schnell");
            entry.route = QStringLiteral("fal");
            entry.createdAt = QDateTime::currentDateTimeUtc();
            PictureLibrary library(PictureLibrary::defaultDirectory());
            QVERIFY(library.add(entry, png));
        }
        FeedBackendFixture backend(Kind::Embedded);
        backend.plant(feedFields(QStringLiteral("mine"), minute(1), *backend.deviceIdentifier));
        // The generator is the second tab, but nothing in this test selects it.
        auto *generator = new GeneratorViewController;
        FeedTab tab(backend, generator);
        QTRY_VERIFY(tab.settled());
        QPushButton *seeAll = tab.feed->seeAllButton;
        // Only the own history has it.
        QVERIFY(seeAll->isHidden());
        tab.feed->segmentMenu->buttons().at(1)->click();
        QVERIFY(seeAll->isVisible());
        QCOMPARE(seeAll->text(), QStringLiteral("See all"));
        QCOMPARE(QAccessible::queryAccessibleInterface(seeAll)->text(QAccessible::Name), QStringLiteral("See all"));
        // The button sits to the left of the scope switch, with no overlap.
        QVERIFY(seeAll->geometry().right() < tab.feed->segmentMenu->geometry().left());

        QTest::mouseClick(seeAll, Qt::LeftButton);
        // The library is presented by the feed itself, not by the shell.
        auto *library = qobject_cast<LibraryViewController *>(tab.feed->presentedViewController());
        QVERIFY(library);
        QTRY_VERIFY(library->hasAppeared());
        QVERIFY(library->closeButton->isVisible());
        // The entry added above is the only row.
        QTRY_COMPARE(library->model()->rowCount(), 1);
        QCOMPARE(library->model()->entryAt(0)->prompt, QStringLiteral("A lantern kept in the library"));
        QTest::mouseClick(library->closeButton, Qt::LeftButton);
        QTRY_VERIFY(!tab.feed->presentedViewController());

        // Run Again from the library closes it and asks for the prompt on the generator, as a card does.
        QSignalSpy runAgain(tab.feed, &FeedViewController::runAgainRequested);
        QTest::mouseClick(seeAll, Qt::LeftButton);
        library = qobject_cast<LibraryViewController *>(tab.feed->presentedViewController());
        QVERIFY(library);
        QTRY_COMPARE(library->model()->rowCount(), 1);
        QVERIFY(library->openDetail(0));
        library->detailView->runAgainButton->click();
        QTRY_VERIFY(!tab.feed->presentedViewController());
        QCOMPARE(runAgain.size(), 1);
        QCOMPARE(runAgain.at(0).at(0).toString(), QStringLiteral("A lantern kept in the library"));

        // This returns at once while the feed tab is still selected, because Tabs ignores the
        // current index.
        tab.tabs->setSelectedIndex(0);
        tab.feed->segmentMenu->buttons().at(0)->click();
        QVERIFY(seeAll->isHidden());
    }

    // With the window active and the table focused, paging keys scroll the list, F5 and Ctrl+R
    // each refresh, and Tab walks from the scope switch through the gear and the list into the
    // cards.
    void keyboardRefreshesAndScrolls()
    {
        FeedBackendFixture backend(Kind::Embedded);
        plantOthers(backend, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        FeedTab tab(backend);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab.rows(), 3);
        // Focus and key events need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&tab.window));
        TableView *table = tab.feed->feedTableView;
        QTRY_VERIFY(table->hasFocus());

        QTest::keyClick(table, Qt::Key_PageDown);
        QTRY_VERIFY(table->contentOffset() > 0);
        QTest::keyClick(table, Qt::Key_End);
        // End scrolls exactly to the largest possible offset.
        QTRY_COMPARE(table->contentOffset(), table->maximumContentOffset());

        QSignalSpy refreshes(tab.feed->refreshControl, &RefreshControl::valueChanged);
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
            // Sent to the window, so the shortcuts work without regard to which child has focus.
            QTest::keySequence(&tab.window, keys);
            QTRY_VERIFY(!tab.refreshing());
        }
        // Two presses give two refreshes, one for each key sequence.
        QCOMPARE(refreshes.size(), 2);

        // Tab goes from the scope switch to the gear, the list and into the first card.
        tab.feed->segmentMenu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.feed->feedbackButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
        // The picture first: its menu opens from the keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.card(0)->photoImageView));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.card(0)->regeneratorButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.card(0)->saveButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.card(0)->shareButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab.card(1)->photoImageView));
        // Tabbing into the second card's picture also scrolls that card into view.
        QTRY_VERIFY(table->visibleCells().contains(tab.card(1)));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestFeedViewController)
#include "tst_feedviewcontroller.moc"
