/*
 * Tests ReviewManager, which decides when to ask for a rating and when to show the review panel.
 * Installation seeds a preferences file, builds the manager over it with a manual scheduler, a
 * fake window as presenter and a URL opener that records addresses. Delayed prompts run only when
 * the test advances the scheduler, and launch() stands in for a new process on the same file.
 * Checks read the counters back from disk, so a test sees what the manager wrote and not only what
 * it holds in memory.
 */
#include "ReviewFakes.h"
#include "TestSupport.h"

#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "engagement/ReviewPresenting.h"
#include "engagement/ReviewScheduler.h"
#include "platform/UrlOpener.h"

#include <QSettings>

#include <cmath>

namespace {

// The write-review address the manager is given; the nativeRequest rows compare opened addresses
// against it.
const QUrl kWriteReview(QStringLiteral("https://apps.apple.com/app/id0000000000?action=write-review"));

// A manager over a preferences file seeded with the installation's stored values.
struct Installation
{
    // Declared before path, which is initialised from it, so the directory exists when the file
    // path is formed.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("preferences.ini"));
    // Remote flags read by the manager through the lambda in launch(); a missing key reads as
    // false.
    QHash<QString, bool> remote;
    // Delays only elapse when advance() is called, so timing can be tested down to a thousandth of
    // a second.
    ManualScheduler scheduler;
    FakeWindow window;
    QList<QUrl> opened;
    // Records every address it is asked to open and reports success, so tests compare the list
    // instead of opening anything.
    UrlOpener opener{[this](const QUrl &url) {
        opened.append(url);
        return true;
    }};
    // Declared before manager, so the manager, which refers to these preferences, is destroyed
    // first.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<ReviewManager> manager;

    // Writes the given keys under a [General] group before the first launch, so the manager starts
    // from those stored counts.
    explicit Installation(const QByteArray &stored, QUrl writeReview = kWriteReview)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("[General]\n" + stored);
        file.close();
        launch(std::move(writeReview));
    }

    // A new process on the same installation: the per-process state starts over.
    void launch(QUrl writeReview = kWriteReview)
    {
        // The old manager goes before its preferences are replaced, since it still refers to them.
        manager.reset();
        preferences = std::make_unique<Preferences>(path);
        manager = std::make_unique<ReviewManager>(
            *preferences, [this](const QString &key) { return remote.value(key); }, scheduler, opener, std::move(writeReview));
        // The fake window both shows prompts and panels and records them, which the tests then
        // inspect.
        manager->setPresenter(&window);
    }

    // What is on disk under the key's literal text, once written.
    QVariant stored(const char *key) const
    {
        // Flushes pending writes, then reads the file with a separate QSettings, so the value is
        // what is actually on disk.
        preferences->flush();
        return QSettings(path, QSettings::IniFormat).value(QString::fromLatin1(key));
    }
    // A key never written reads as an invalid value and so counts as 0.
    qint64 count(const char *key) const { return stored(key).toLongLong(); }
};

} // namespace

class TestReviewManager : public QObject
{
    Q_OBJECT

private slots:
    // Columns are launch count, panels shown before, request number and expected answer, passed
    // straight to isPanelEligible.
    void panelEligibility_data()
    {
        QTest::addColumn<qint64>("opens");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<bool>("eligible");
        // First launch: as long as no panel was ever shown; afterwards every fourth request from the 5th.
        QTest::newRow("first launch, never shown, 1st") << 1LL << 0LL << 1LL << true;
        QTest::newRow("first launch, shown, 1st") << 1LL << 1LL << 1LL << false;
        QTest::newRow("first launch, never shown, 2nd") << 1LL << 0LL << 2LL << true;
        QTest::newRow("first launch, never shown, 3rd") << 1LL << 0LL << 3LL << true;
        QTest::newRow("first launch, shown, 2nd") << 1LL << 1LL << 2LL << false;
        QTest::newRow("first launch, shown, 4th") << 1LL << 1LL << 4LL << false;
        QTest::newRow("first launch, shown, 5th") << 1LL << 1LL << 5LL << true;
        QTest::newRow("first launch, shown twice, 9th") << 1LL << 2LL << 9LL << true;
        // Later launches are eligible on requests 5, 9 and 13 whatever the shown count; 1, 2, 4,
        // 6, 7 and 8 are not.
        QTest::newRow("later launch, 1st") << 4LL << 0LL << 1LL << false;
        QTest::newRow("later launch, never shown, 2nd") << 4LL << 0LL << 2LL << false;
        QTest::newRow("later launch, 4th") << 4LL << 0LL << 4LL << false;
        QTest::newRow("later launch, 5th") << 4LL << 0LL << 5LL << true;
        QTest::newRow("later launch, shown, 5th") << 4LL << 3LL << 5LL << true;
        QTest::newRow("later launch, 6th") << 4LL << 0LL << 6LL << false;
        QTest::newRow("later launch, 7th") << 4LL << 0LL << 7LL << false;
        QTest::newRow("later launch, 8th") << 4LL << 0LL << 8LL << false;
        QTest::newRow("later launch, 9th") << 4LL << 1LL << 9LL << true;
        QTest::newRow("later launch, 13th") << 30LL << 2LL << 13LL << true;
        // A launch count of 0 follows the later-launch rule: the 5th request is eligible, the 3rd
        // is not.
        QTest::newRow("launch never counted, 5th") << 0LL << 0LL << 5LL << true;
        QTest::newRow("launch never counted, 3rd") << 0LL << 0LL << 3LL << false;
    }

    void panelEligibility()
    {
        QFETCH(qint64, opens);
        QFETCH(qint64, shown);
        QFETCH(qint64, requested);
        QFETCH(bool, eligible);
        QCOMPARE(ReviewManager::isPanelEligible(opens, shown, requested), eligible);
    }

    void firstGenerationEverAsksForTheRatingThreeSecondsLater()
    {
        // A first launch with nothing shown yet, so the first request after a generation asks for
        // a native rating.
        Installation install("appOpenCount=1\n");
        install.manager->startSession();
        install.manager->requestReviewAfterGeneration();

        // The request is counted at once, before the 3 second delay runs out.
        QCOMPARE(install.count("reviewPanelRequestedCount"), 1);
        QCOMPARE(install.manager->pendingReviewType(), std::optional(ReviewManager::ReviewType::native));
        // After 2.999 s nothing is shown; the remaining 0.001 s reaches the 3 s mark and the
        // prompt appears.
        install.scheduler.advance(2.999);
        QCOMPARE(install.window.ratingPrompts, 0);
        install.scheduler.advance(0.001);
        QCOMPARE(install.window.ratingPrompts, 1);
        QCOMPARE(install.count("reviewShownCount"), 1);
        // A native rating prompt never opens a panel as well.
        QCOMPARE(install.window.panels, QList<bool>());
        QVERIFY(!install.manager->hasScheduledReviewTask());
        QCOMPARE(install.manager->pendingReviewType(), std::nullopt);
    }

    void nothingIsRequestedBeforeTheSessionStarts()
    {
        // Without startSession a request changes no counter and schedules nothing, even 10 s
        // later.
        Installation install("appOpenCount=3\nreviewPanelRequestedCount=4\n");
        install.manager->requestReviewAfterGeneration();
        install.scheduler.advance(10);
        QCOMPARE(install.count("reviewPanelRequestedCount"), 4);
        QCOMPARE(install.scheduler.pending(), 0);
        QCOMPARE(install.window.panels, QList<bool>());
    }

    void laterLaunchShowsThePanelOnThe5thAnd9thRequestAtMostTwicePerProcess()
    {
        // A later launch with 4 requests stored, so the loop below starts with the 5th.
        Installation install("appOpenCount=6\nreviewShownCount=1\nreviewPanelRequestedCount=4\nreviewPanelShownCountKey=1\n");
        install.manager->startSession();
        QList<qint64> panelAt;
        for (qint64 request = 5; request <= 13; ++request) {
            install.manager->requestReviewAfterGeneration();
            QCOMPARE(install.count("reviewPanelRequestedCount"), request);
            // Each request gets its full 3 s, so any scheduled panel has appeared before the next
            // request.
            install.scheduler.advance(3.0);
            if (install.window.panelUp) {
                panelAt.append(request);
                // Clearing panelUp lets the next panel show; a panel still up would block it.
                install.window.panelUp = false; // the user closes it
            }
        }
        // The 13th is eligible too, but this process already had its two panels.
        QCOMPARE(panelAt, (QList<qint64>{5, 9}));
        // Both panels are ordinary ones, so the first-time flag is false for each.
        QCOMPARE(install.window.panels, (QList<bool>{false, false}));
        // Starts at 1 in the stored file; the two panels shown here bring it to 3.
        QCOMPARE(install.count("reviewPanelShownCountKey"), 3);
        QCOMPARE(install.manager->sessionReviewPanelRequestedCount(), 2);
        QCOMPARE(install.window.ratingPrompts, 0);

        // The limit is per process: the next launch shows the 17th.
        install.launch();
        install.manager->startSession();
        for (int request = 14; request <= 17; ++request) {
            install.manager->requestReviewAfterGeneration();
            install.scheduler.advance(3.0);
        }
        QCOMPARE(install.window.panels, (QList<bool>{false, false, false}));
    }

    // Due from the second launch on, as long as the post-update flag is not yet stored; a fresh
    // file and the first launch are not due.
    void postUpdateReviewIsDue_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("due");
        QTest::newRow("fresh installation") << QByteArray() << false;
        QTest::newRow("first launch") << QByteArray("appOpenCount=1\n") << false;
        QTest::newRow("second launch") << QByteArray("appOpenCount=2\n") << true;
        QTest::newRow("much later, never shown") << QByteArray("appOpenCount=40\n") << true;
        QTest::newRow("already shown")
            << QByteArray("appOpenCount=2\nhasShownPostUpdateNativeReview_v1=true\n") << false;
    }

    void postUpdateReviewIsDue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, due);
        Installation install(stored);
        QCOMPARE(install.manager->isPostUpdateReviewDue(), due);
    }

    void postUpdateReviewComesAfterOneSecondAndBlocksLaterRequests()
    {
        // Starts with 4 requests stored, so the next generation would be the 5th and eligible for
        // a panel.
        Installation install("appOpenCount=2\nreviewPanelRequestedCount=4\n");
        install.manager->startSession();
        install.manager->requestPostUpdateReview();

        // Marked at once, before anything is shown.
        QCOMPARE(install.stored("hasShownPostUpdateNativeReview_v1").toString(), QStringLiteral("true"));
        QVERIFY(!install.manager->isPostUpdateReviewDue());
        install.scheduler.advance(0.999);
        QCOMPARE(install.window.ratingPrompts, 0);
        install.scheduler.advance(0.001);
        QCOMPARE(install.window.ratingPrompts, 1);
        QCOMPARE(install.count("reviewShownCount"), 1);

        // Three generations after the post-update prompt change no counter and show nothing:
        // neither a panel nor a second rating.
        for (int generation = 0; generation < 3; ++generation) {
            install.manager->requestReviewAfterGeneration();
            install.scheduler.advance(3.0);
        }
        QCOMPARE(install.count("reviewPanelRequestedCount"), 4);
        QCOMPARE(install.window.panels, QList<bool>());
        QCOMPARE(install.window.ratingPrompts, 1);
    }

    void postUpdateReviewNeverFallsBackToTheWriteReviewPage()
    {
        // Three native prompts are already counted, a number at which requestNativeReview opens
        // the write-review page; the post-update path still shows the native prompt.
        Installation install("appOpenCount=5\nreviewShownCount=3\n");
        // Called without startSession, and the prompt still appears after 1 s.
        install.manager->requestPostUpdateReview();
        install.scheduler.advance(1.0);
        QCOMPARE(install.window.ratingPrompts, 1);
        QCOMPARE(install.opened, QList<QUrl>());
        QCOMPARE(install.count("reviewShownCount"), 4);
    }

    // One row schedules a native prompt on a first launch; the other schedules a panel on the 5th
    // request of a later launch.
    void acknowledgedFailureCancelsTheWaitingPrompt_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("native") << QByteArray("appOpenCount=1\n");
        QTest::newRow("panel") << QByteArray("appOpenCount=3\nreviewPanelRequestedCount=4\n");
    }

    void acknowledgedFailureCancelsTheWaitingPrompt()
    {
        QFETCH(QByteArray, stored);
        Installation install(stored);
        install.manager->startSession();
        install.manager->requestReviewAfterGeneration();
        QVERIFY(install.manager->hasScheduledReviewTask());
        // Cancels at 2.5 s, before the 3 s delay ends; nothing may appear afterwards and nothing
        // is counted as shown.
        install.scheduler.advance(2.5);
        install.manager->cancelScheduledReview();

        QVERIFY(!install.manager->hasScheduledReviewTask());
        QCOMPARE(install.manager->pendingReviewType(), std::nullopt);
        install.scheduler.advance(10);
        QCOMPARE(install.window.ratingPrompts, 0);
        QCOMPARE(install.window.panels, QList<bool>());
        QCOMPARE(install.count("reviewShownCount"), 0);
    }

    // Columns are native prompts counted before, write-review address, expected prompts, expected
    // opened addresses and expected count after.
    void nativeRequestFromTheThirdOnOpensTheWriteReviewPage_data()
    {
        QTest::addColumn<qint64>("shownBefore");
        QTest::addColumn<QUrl>("writeReview");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::addColumn<qint64>("shownAfter");
        // With 1 or 2 counted, a native prompt is shown and the count goes up by one.
        QTest::newRow("second request") << 1LL << kWriteReview << 1 << QList<QUrl>() << 2LL;
        QTest::newRow("third request") << 2LL << kWriteReview << 1 << QList<QUrl>() << 3LL;
        // With 3 or more counted, no prompt is shown; the write-review page is opened instead and
        // the count stays.
        QTest::newRow("fourth request") << 3LL << kWriteReview << 0 << QList<QUrl>{kWriteReview} << 3LL;
        QTest::newRow("much later") << 12LL << kWriteReview << 0 << QList<QUrl>{kWriteReview} << 12LL;
        // An address the manager cannot open leaves nothing recorded and the count unchanged.
        QTest::newRow("address cannot be opened") << 3LL << QUrl(QStringLiteral("x-unknown:review")) << 0 << QList<QUrl>() << 3LL;
    }

    void nativeRequestFromTheThirdOnOpensTheWriteReviewPage()
    {
        QFETCH(qint64, shownBefore);
        QFETCH(QUrl, writeReview);
        QFETCH(int, prompts);
        QFETCH(QList<QUrl>, opened);
        QFETCH(qint64, shownAfter);
        Installation install("appOpenCount=9\nreviewShownCount=" + QByteArray::number(shownBefore) + '\n', writeReview);

        // As the panel's review button does it.
        install.manager->requestNativeReview();
        QCOMPARE(install.window.ratingPrompts, prompts);
        QCOMPARE(install.opened, opened);
        QCOMPARE(install.count("reviewShownCount"), shownAfter);
    }

    void introPanelIsCountedOnceWhenShownAndOnceWhenPresented()
    {
        // The first launch with the intro panel enabled remotely.
        Installation install("appOpenCount=1\n");
        install.remote.insert(QStringLiteral("shouldShowIntroReviewPanel"), true);
        // Presentation stays unfinished until finishPresenting(), so the state between showing and
        // presenting can be checked.
        install.window.completeAtOnce = false;
        install.manager->startSession();
        install.manager->runIntroPanelStep();

        // The intro panel waits 4 s: nothing after 3.999 s, the panel with the first-time flag
        // after 0.001 s more.
        install.scheduler.advance(3.999);
        QCOMPARE(install.window.panels, QList<bool>());
        install.scheduler.advance(0.001);
        QCOMPARE(install.window.panels, QList<bool>{true});
        // At display the request is counted on disk and in the session, but the shown count waits
        // for the presentation to finish.
        QCOMPARE(install.count("reviewPanelRequestedCount"), 1);
        QCOMPARE(install.manager->sessionReviewPanelRequestedCount(), 1);
        QCOMPARE(install.count("reviewPanelShownCountKey"), 0);
        // The intro panel sets a dismiss callback; calling it must not ask for a native rating.
        QVERIFY(install.manager->onPanelDismiss());
        install.manager->onPanelDismiss()();

        // Finishing the presentation counts the panel as shown once and leaves the request count
        // at 1.
        install.window.finishPresenting();
        QCOMPARE(install.count("reviewPanelShownCountKey"), 1);
        QCOMPARE(install.count("reviewPanelRequestedCount"), 1);
        QCOMPARE(install.window.ratingPrompts, 0);
    }

    // Either the remote flag is off or a panel was already shown; in both rows nothing is
    // scheduled and no dismiss callback is set.
    void introPanelOnlyWhenEnabledAndNeverShownBefore_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("disabled remotely") << false << QByteArray("appOpenCount=1\n");
        QTest::newRow("a panel was shown before") << true << QByteArray("appOpenCount=1\nreviewPanelShownCountKey=1\n");
    }

    void introPanelOnlyWhenEnabledAndNeverShownBefore()
    {
        QFETCH(bool, enabled);
        QFETCH(QByteArray, stored);
        Installation install(stored);
        install.remote.insert(QStringLiteral("shouldShowIntroReviewPanel"), enabled);
        // Called without startSession; after 10 s no panel is shown and nothing is counted.
        install.manager->runIntroPanelStep();
        install.scheduler.advance(10);
        QCOMPARE(install.window.panels, QList<bool>());
        QCOMPARE(install.count("reviewPanelRequestedCount"), 0);
        QVERIFY(!install.manager->onPanelDismiss());
    }

    // Columns are whether a window is in front, whether a panel is already up, and the first-time
    // flag passed to presentPanel.
    void panelIsNotShownWithoutAWindowOrOverAnotherPanel_data()
    {
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<bool>("panelUp");
        QTest::addColumn<bool>("firstTime");
        QTest::newRow("no window, first-time") << false << false << true;
        QTest::newRow("no window, ordinary") << false << false << false;
        QTest::newRow("panel already up, first-time") << true << true << true;
        QTest::newRow("panel already up, ordinary") << true << true << false;
    }

    void panelIsNotShownWithoutAWindowOrOverAnotherPanel()
    {
        QFETCH(bool, inFront);
        QFETCH(bool, panelUp);
        QFETCH(bool, firstTime);
        // Stored counts are all non-zero, so any unexpected write shows up as a changed value
        // below.
        const QByteArray stored = "appOpenCount=4\nreviewShownCount=1\nreviewPanelRequestedCount=6\nreviewPanelShownCountKey=2\n";
        Installation install(stored);
        install.window.inFront = inFront;
        install.window.panelUp = panelUp;
        install.manager->startSession();
        // Called directly, without the scheduler; it must give up without showing or counting
        // anything.
        install.manager->presentPanel(firstTime);

        QCOMPARE(install.window.panels, QList<bool>());
        QCOMPARE(install.manager->sessionReviewPanelRequestedCount(), 0);
        QCOMPARE(install.count("reviewPanelRequestedCount"), 6);
        QCOMPARE(install.count("reviewPanelShownCountKey"), 2);
        QCOMPARE(install.count("reviewShownCount"), 1);
    }

    void ordinaryPanelCountsOnlyItsPresentation()
    {
        Installation install("appOpenCount=4\nreviewPanelRequestedCount=6\nreviewPanelShownCountKey=2\n");
        // Called without startSession; the ordinary panel leaves the request count at 6 and raises
        // the shown count from 2 to 3.
        install.manager->presentPanel(false);
        QCOMPARE(install.window.panels, QList<bool>{false});
        QCOMPARE(install.count("reviewPanelRequestedCount"), 6);
        QCOMPARE(install.count("reviewPanelShownCountKey"), 3);
    }

    void ratingIsNotRequestedWithoutAWindowInFront()
    {
        Installation install("appOpenCount=1\n");
        // With no window in front, neither the scheduled prompt nor a direct native request shows
        // anything.
        install.window.inFront = false;
        install.manager->startSession();
        install.manager->requestReviewAfterGeneration();
        install.scheduler.advance(3.0);
        install.manager->requestNativeReview();
        QCOMPARE(install.window.ratingPrompts, 0);
        // reviewShownCount is never written, so the key is absent rather than 0.
        QCOMPARE(install.stored("reviewShownCount"), QVariant());
    }

    void replacedStepDoesNothingEvenWhenItStartsAnyway()
    {
        Installation install("appOpenCount=2\n");
        install.manager->startSession();
        // Both calls schedule a step; the second marks the first cancelled, and both remain in the
        // scheduler's list.
        install.manager->requestReviewAfterGeneration(); // the native prompt, 3.0 s from now
        install.manager->requestPostUpdateReview(); // replaces it, 1.0 s from now
        QCOMPARE(install.scheduler.steps().size(), size_t(2));
        const auto replaced = install.scheduler.steps().front();
        QVERIFY(replaced->cancelled);

        // Advancing 5 s passes both delays; only the post-update prompt is shown.
        install.scheduler.advance(5.0);
        QCOMPARE(install.window.ratingPrompts, 1);

        // Its cancellation lost the race: it runs all the same, and must change nothing.
        replaced->work();
        QCOMPARE(install.window.ratingPrompts, 1);
        QCOMPARE(install.count("reviewShownCount"), 1);
    }

    void stepsStillWaitingDieWithTheManager()
    {
        Installation install("appOpenCount=1\n");
        install.remote.insert(QStringLiteral("shouldShowIntroReviewPanel"), true);
        install.manager->startSession();
        // Two steps wait in the scheduler: the 3 s native prompt and the 4 s intro panel.
        install.manager->requestReviewAfterGeneration();
        install.manager->runIntroPanelStep();
        // Destroying the manager must remove every step it still has waiting.
        install.manager.reset();
        QCOMPARE(install.scheduler.pending(), 0);
    }
};

PIXOVERA_TEST_MAIN(TestReviewManager)
#include "tst_reviewmanager.moc"
