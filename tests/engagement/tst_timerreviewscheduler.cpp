/*
 * Checks TimerReviewScheduler on its own and under ReviewManager. The first three tests show that
 * a scheduled step runs only once the event loop turns, in order of delay, and that cancelling the
 * task, dropping its handle, or the step dropping its own handle stops any further run. The
 * data-driven test has each of three review moments leave exactly one pending single-shot timer
 * and reads its interval without waiting. The last test runs the shared manager on real timers and
 * the standard preferences.
 */
#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "engagement/ReviewPresenting.h"
#include "engagement/TimerReviewScheduler.h"
#include "platform/UrlOpener.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Returns false from presentReviewPanel, always reports a foreground window and only counts rating
// prompts, so a test can tell whether a scheduled step reached the prompt.
class CountingWindow final : public ReviewPresenting
{
public:
    int ratingPrompts = 0;
    bool presentReviewPanel(bool, std::function<void()>) override { return false; }
    bool hasForegroundActiveWindow() const override { return true; }
    void requestRatingPrompt() override { ++ratingPrompts; }
};

} // namespace

class TestTimerReviewScheduler : public QObject
{
    Q_OBJECT

private slots:
    void runsLaterOnTheEventLoopNeverInsideTheCall()
    {
        TimerReviewScheduler scheduler;
        QStringList ran;
        // This step is scheduled first but has the longer delay, so the expected order below shows
        // that steps run by delay, not by call order.
        auto later = scheduler.schedule(0.05, [&] { ran.append(QStringLiteral("later")); });
        auto atOnce = scheduler.schedule(0.0, [&] { ran.append(QStringLiteral("at once")); });
        // Still empty right after both calls: even a zero delay waits for the event loop.
        QCOMPARE(ran, QStringList());
        QTRY_COMPARE(ran, (QStringList{QStringLiteral("at once"), QStringLiteral("later")}));
    }

    void cancelledOrReleasedStepsNeverRun()
    {
        TimerReviewScheduler scheduler;
        int runs = 0;
        auto cancelled = scheduler.schedule(0.0, [&] { ++runs; });
        auto released = scheduler.schedule(0.0, [&] { ++runs; });
        int markers = 0;
        // The 20 ms marker fires after the zero-delay steps would have, so once it has run they
        // have had their chance.
        auto marker = scheduler.schedule(0.02, [&] { ++markers; });
        cancelled->cancel();
        // Destroying the handle is expected to stop the step just as cancel() does.
        released.reset();
        QTRY_COMPARE(markers, 1);
        QTest::qWait(20);
        QCOMPARE(runs, 0);
    }

    void stepMayReleaseItselfWhileRunning()
    {
        TimerReviewScheduler scheduler;
        std::unique_ptr<ReviewScheduler::Task> task;
        int runs = 0;
        task = scheduler.schedule(0.0, [&] {
            ++runs;
            // The Task is destroyed from inside its own step, and the test expects that one run
            // and no other.
            task.reset();
        });
        QTRY_COMPARE(runs, 1);
        QVERIFY(!task);
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }

    // Each moment's delay as the timer really holds it, in the seconds the review steps are known by.
    void managerStepsWaitTheirSeconds_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("first generation ever: the rating") << QStringLiteral("generation") << 3000;
        QTest::newRow("second launch: the post-update rating") << QStringLiteral("post-update") << 1000;
        QTest::newRow("onboarding ends: the first-time panel") << QStringLiteral("intro") << 4000;
    }

    void managerStepsWaitTheirSeconds()
    {
        QFETCH(QString, moment);
        QFETCH(int, milliseconds);
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
        // Two app opens stand for the second launch that the post-update row needs, and the other
        // rows use one.
        preferences.setInteger(PreferenceKeys::appOpenCount, moment == QStringLiteral("post-update") ? 2 : 1);
        TimerReviewScheduler scheduler;
        UrlOpener opener([](const QUrl &) { return true; });
        CountingWindow window;
        ReviewManager manager(
            preferences, [](const QString &key) { return key == QStringLiteral("shouldShowIntroReviewPanel"); }, scheduler,
            opener, QUrl(QStringLiteral("https://apps.apple.com/app/id0000000000?action=write-review")));
        manager.setPresenter(&window);
        manager.startSession();
        // startSession by itself leaves no timer pending.
        QVERIFY(scheduler.pendingTimers().isEmpty());
        if (moment == QStringLiteral("generation"))
            manager.requestReviewAfterGeneration();
        else if (moment == QStringLiteral("post-update"))
            manager.requestPostUpdateReview();
        else
            manager.runIntroPanelStep();

        const QList<const QTimer *> timers = scheduler.pendingTimers();
        QCOMPARE(timers.size(), 1);
        // The interval is in milliseconds, so the generation row expects 3000 for its three-second
        // step.
        QCOMPARE(timers.first()->interval(), milliseconds);
        QVERIFY(timers.first()->isSingleShot());
        // The step is only pending, so no prompt has been asked for yet.
        QCOMPARE(window.ratingPrompts, 0);
    }

    void sharedManagerUsesTheStandardPreferencesAndRealTimers()
    {
        Preferences::standard().setInteger(PreferenceKeys::appOpenCount, 1);
        CountingWindow window;
        ReviewManager &manager = ReviewManager::shared();
        QCOMPARE(&manager, &ReviewManager::shared());
        manager.setPresenter(&window);
        manager.startSession();
        QElapsedTimer clock;
        clock.start();
        manager.requestReviewAfterGeneration();
        // The count is read through a new Preferences on the standard file path, so it is checked
        // as the file holds it.
        QCOMPARE(Preferences(Preferences::standard().filePath()).integer(QStringLiteral("reviewPanelRequestedCount")), 1);
        // Twenty seconds leaves ample room for the real three-second timer.
        QTRY_COMPARE_WITH_TIMEOUT(window.ratingPrompts, 1, 20000);
        // Not before its three seconds (a coarse timer may fire up to 5 % early).
        QVERIFY2(clock.elapsed() >= 2850, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(Preferences(Preferences::standard().filePath()).integer(QStringLiteral("reviewShownCount")), 1);
        // The window is local while the shared manager lives on, so the presenter is cleared
        // before the window goes.
        manager.setPresenter(nullptr);
    }
};

PIXOVERA_TEST_MAIN(TestTimerReviewScheduler)
#include "tst_timerreviewscheduler.moc"
