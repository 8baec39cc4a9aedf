#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "engagement/ReviewPresenting.h"
#include "engagement/TimerReviewScheduler.h"

namespace {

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
        auto later = scheduler.schedule(0.05, [&] { ran.append(QStringLiteral("later")); });
        auto atOnce = scheduler.schedule(0.0, [&] { ran.append(QStringLiteral("at once")); });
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
        auto marker = scheduler.schedule(0.02, [&] { ++markers; });
        cancelled->cancel();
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
            task.reset();
        });
        QTRY_COMPARE(runs, 1);
        QVERIFY(!task);
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }

    void sharedManagerUsesTheStandardPreferencesAndRealTimers()
    {
        Preferences::standard().setInteger(PreferenceKeys::appOpenCount, 1);
        CountingWindow window;
        ReviewManager &manager = ReviewManager::shared();
        QCOMPARE(&manager, &ReviewManager::shared());
        manager.setPresenter(&window);
        manager.startSession();
        manager.requestReviewAfterGeneration();
        QCOMPARE(Preferences(Preferences::standard().filePath()).integer(QStringLiteral("reviewPanelRequestedCount")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.ratingPrompts, 1, 20000);
        QCOMPARE(Preferences(Preferences::standard().filePath()).integer(QStringLiteral("reviewShownCount")), 1);
        manager.setPresenter(nullptr);
    }
};

PIXOVERA_TEST_MAIN(TestTimerReviewScheduler)
#include "tst_timerreviewscheduler.moc"
