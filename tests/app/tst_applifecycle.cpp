/*
 * Checks, without real waiting, what the app does at start-up and when the generator screen
 * appears, across several launches of one installation. Device keeps one preferences file on disk
 * and rebuilds Preferences, ReviewManager and AppLifecycle on each launch, the way a new process
 * would. Time passes only when a test calls ManualScheduler::advance, so each delay is pinned from
 * both sides: nothing just before it, the effect exactly at it. The rating window and the
 * permission callback are fakes that only count calls, and the tests compare those counts launch
 * by launch.
 */
#include "ReviewFakes.h"
#include "TestSupport.h"

#include "app/AppLifecycle.h"
#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "platform/UrlOpener.h"

#include <QSettings>

namespace {

// One installation across several launches: the preferences file stays, each launch starts a new
// process state (review manager, lifecycle).
struct Device
{
    // Each Device has its own temporary folder, so no test reads a preferences file another test
    // wrote.
    QTemporaryDir folder;
    // This must stay declared after folder: members start in declaration order, and the path is
    // built from the folder.
    QString path = folder.filePath(QStringLiteral("preferences.ini"));
    bool onboardingFlag = false;
    ManualScheduler scheduler;
    FakeWindow window;
    // The opener reports success for every URL and opens nothing.
    UrlOpener opener{[](const QUrl &) { return true; }};
    // Members are destroyed in reverse order, so lifecycle goes first, then review, then
    // preferences, matching what each is built from.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<ReviewManager> review;
    std::unique_ptr<AppLifecycle> lifecycle;
    // onboardings counts calls of presentOnboarding; permissionSteps counts calls of the
    // permission callback handed to AppLifecycle.
    int onboardings = 0;
    int permissionSteps = 0;

    void launch()
    {
        // Released before preferences is replaced, because both objects are built on references to
        // the previous Preferences.
        lifecycle.reset();
        review.reset();
        preferences = std::make_unique<Preferences>(path);
        // True only for the onboarding key and only while onboardingFlag is set; it reads the
        // field through this on every call, so a change after launch still counts.
        const auto flag = [this](const QString &key) { return key == QLatin1String("shouldShowOnboarding") && onboardingFlag; };
        review = std::make_unique<ReviewManager>(*preferences, flag, scheduler, opener,
                                                 QUrl(QStringLiteral("https://example.invalid/review")));
        review->setPresenter(&window);
        lifecycle = std::make_unique<AppLifecycle>(
            AppLifecycle::Services{*preferences, *review, flag, scheduler, [this] { ++permissionSteps; }});
        lifecycle->presentOnboarding = [this] { ++onboardings; };
        // Runs on every launch; the open count that the tests read goes 1, 2 and so on, one per
        // call.
        lifecycle->generatorDidLoad();
    }
    qint64 stored(const char *key) const
    {
        // As another process reads it, once on disk.
        preferences->flush();
        // A fresh QSettings reads the file itself rather than the in-process copy; a missing key
        // reads as 0.
        return QSettings(path, QSettings::IniFormat).value(QString::fromLatin1(key)).toLongLong();
    }
};

} // namespace

class AppLifecycleTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchOnboarding_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("onboardings");
        QTest::newRow("shouldShowOnboarding on") << true << 1;
        QTest::newRow("shouldShowOnboarding off") << false << 0;
    }

    void firstLaunchOnboarding()
    {
        QFETCH(bool, flag);
        QFETCH(int, onboardings);
        Device device;
        device.onboardingFlag = flag;
        device.launch();
        QCOMPARE(device.stored("appOpenCount"), 1);
        QVERIFY(device.review->sessionStarted());
        device.lifecycle->generatorDidAppear();
        device.preferences->flush();
        QVERIFY(QSettings(device.path, QSettings::IniFormat).contains(QStringLiteral("appLoaded")));
        // Onboarding waits 2 units of scheduler time: nothing at 1.9, and the expected count once
        // 0.1 more passes.
        device.scheduler.advance(1.9);
        QCOMPARE(device.onboardings, 0);
        device.scheduler.advance(0.1);
        QCOMPARE(device.onboardings, onboardings);
        // Nothing else of the step runs on the first launch.
        QVERIFY(!device.lifecycle->sessionStepDone());
        QCOMPARE(device.window.ratingPrompts, 0);

        // A second appearance in the same process runs the session step: no review is due yet.
        device.lifecycle->generatorDidAppear();
        QVERIFY(device.lifecycle->sessionStepDone());
        device.scheduler.advance(5);
        QCOMPARE(device.onboardings, onboardings);
        QCOMPARE(device.window.ratingPrompts, 0);
        QCOMPARE(device.permissionSteps, 0);
    }

    void secondLaunchAsksForTheRatingOnce()
    {
        Device device;
        device.launch();
        device.lifecycle->generatorDidAppear();
        // A new launch on the same Device keeps the file, so the open count rises to 2 and the
        // review becomes due.
        device.launch();
        QCOMPARE(device.stored("appOpenCount"), 2);
        device.lifecycle->generatorDidAppear();
        // A Boolean, as the file holds it.
        device.preferences->flush();
        // The shown flag is already written when the screen appears, before any time has passed.
        QVERIFY(QSettings(device.path, QSettings::IniFormat).value(QStringLiteral("hasShownPostUpdateNativeReview_v1")).toBool());
        device.scheduler.advance(0.9);
        QCOMPARE(device.window.ratingPrompts, 0);
        // The prompt appears after exactly 1 unit and only once.
        device.scheduler.advance(0.1);
        QCOMPARE(device.window.ratingPrompts, 1);
        QCOMPARE(device.permissionSteps, 0);
        // Later appearances: the review is no longer due.
        device.lifecycle->generatorDidAppear();
        device.scheduler.advance(2);
        QCOMPARE(device.window.ratingPrompts, 1);
    }

    void permissionStepOnTheThirdLaunchOnly()
    {
        Device device;
        QList<int> steps;
        // Five launches with three appearances each and ample time; each entry records only that
        // launch's permission steps.
        for (int launch = 1; launch <= 5; ++launch) {
            device.launch();
            const int before = device.permissionSteps;
            for (int appearance = 0; appearance < 3; ++appearance)
                device.lifecycle->generatorDidAppear();
            device.scheduler.advance(5);
            steps.append(device.permissionSteps - before);
        }
        // Only the third launch runs the permission step, and only once despite three appearances.
        QCOMPARE(steps, QList<int>({0, 0, 1, 0, 0}));
    }
};

PIXOVERA_TEST_MAIN(AppLifecycleTest)
#include "tst_applifecycle.moc"
