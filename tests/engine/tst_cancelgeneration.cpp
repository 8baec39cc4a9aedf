/*
 * Each row first completes one generation, so a picture and a success status are on screen, then
 * sends a second request, holds it at the row's stage through the fakes, and cancels it. The view
 * model must show the earlier generation and mode at once and keep them after every late answer
 * has ended. There must also be no new stored object or feed document, the expected analytics
 * event names, and the day's count charged once. init gives every row a new preferences folder, a
 * freshly built feed, downloader, view model and send action, and reset fakes. cleanup waits for
 * pending work, then tears the action and view model down.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/Analytics.h"
#include "config/Preferences.h"
#include "config/RemoteConfigManager.h"
#include "engine/GenerateAction.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakePictures.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/DeploymentSettings.h"
#include "platform/images/ImageDownloader.h"

using namespace std::chrono_literals;

// Calling a generation off through the send action, at each stage of its way from the request to the
// feed, over the Together AI, Storage, Firestore and Mixpanel fakes.
class TestCancelGeneration : public QObject
{
    Q_OBJECT

    FakeMixpanel m_mixpanel;
    FakeTogether m_together;
    FakeFirestore m_firestore;
    FakeStorage m_storage;
    QTemporaryDir m_directory;
    qsizetype m_seenEvents = 0;
    // Counts init calls to name each row's folder install1, install2 and so on.
    int m_installations = 0;

    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<UsageTracker> m_tracker;
    std::unique_ptr<FirestoreDB> m_feed;
    std::unique_ptr<ImageDownloader> m_downloader;
    std::unique_ptr<GeneratorViewModel> m_coordinator;
    std::unique_ptr<GenerateAction> m_action;

    // Flushes analytics, blocking through QCoro::waitFor for at most five seconds, before asking
    // the Mixpanel fake for the app events it holds.
    QList<QJsonObject> takeEvents()
    {
        QCoro::waitFor(Analytics::flush(5s));
        return m_mixpanel.appEventsSince(m_seenEvents);
    }

    GeneratorStatus status() const { return m_coordinator->generatorStatus.value(); }

    // Every request, storing step and late answer has ended.
    bool settled() { return tryWaitForTask(m_coordinator->storingSettled(10s), 15000).value_or(false); }

private slots:
    void initTestCase()
    {
        // Analytics goes to the Mixpanel fake with automatic events off, so only the app's own
        // events are recorded.
        MixpanelClient::Options options;
        options.serverUrl = m_mixpanel.baseUrl();
        options.token = Secret(QStringLiteral("0123456789abcdef0123456789abcdef"));
        options.dataDirectory = DeploymentSettings::dataDirectory();
        options.automaticEvents = false;
        Analytics::start(options);
        // These values are activated once for the whole test case, before any row runs.
        RemoteConfigManager::shared().config.activate({{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("200")},
                                                       {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")},
                                                       {QStringLiteral("shouldUseOpenAI"), QStringLiteral("false")},
                                                       {QStringLiteral("shouldUseFalAI"), QStringLiteral("false")}});
        UsageTracker::resetRemoteValues();
    }

    void init()
    {
        // Every row, each data row included, gets its own preferences file, so counts such as
        // generatedTodayCount start from nothing.
        const QString folder = m_directory.filePath(QStringLiteral("install%1").arg(++m_installations));
        m_preferences = std::make_unique<Preferences>(folder + QStringLiteral("/preferences.ini"));
        m_tracker = std::make_unique<UsageTracker>(*m_preferences, &QDateTime::currentDateTime, [] { return true; });
        // The feed store talks to the Firestore and Storage fakes as if they were emulators.
        auto store = std::make_shared<FirebaseFeedStore>(
            FirestoreClient::Config{FirebaseService::forEmulator(m_firestore.baseUrl()), QStringLiteral("demo-project"),
                                    QStringLiteral("(default)"), {}},
            StorageClient::Config{FirebaseService::forEmulator(m_storage.baseUrl()), QStringLiteral("demo-bucket"), {}});
        m_feed = std::make_unique<FirestoreDB>(store);
        m_downloader = std::make_unique<ImageDownloader>();
        // Lets the downloader fetch pictures served from the Together fake's origin.
        m_downloader->policy().allowOrigin(m_together.baseUrl());
        GeneratorViewModel::Services services;
        services.feed = m_feed.get();
        services.downloader = m_downloader.get();
        services.endpoints.together = m_together.baseUrl().toString();
        // Longer than any wait below: a request that is not aborted is still hanging when they end.
        services.together.requestTimeout = 60s;
        m_coordinator = std::make_unique<GeneratorViewModel>(services);
        m_action = std::make_unique<GenerateAction>(*m_coordinator, *m_tracker);
        // The fakes are members shared by every row, so a hang, an intercept or an upload delay
        // set by one row is cleared here before the next.
        m_together.answerWith(FakeTogether::Answer::Url);
        m_together.clearIntercepts();
        m_storage.delayUploadAnswers(0ms);
        // Flushes any analytics left over from earlier rows.
        takeEvents();
    }

    void cleanup()
    {
        // Waits for pending requests and storing steps to end before the objects are destroyed.
        settled();
        // The action was built over a reference to the view model, so it goes first.
        m_action.reset();
        m_coordinator.reset();
    }

    void cancelAtEachStage_data()
    {
        QTest::addColumn<QString>("stage");
        // resultShown tells whether the second generation's result is already on screen when the
        // cancel comes, that is, whether the status reads success rather than loading at that
        // point.
        QTest::addColumn<bool>("resultShown");
        // The service never answers: only an aborted request ends before the time-outs.
        QTest::newRow("before the service's answer") << "answer" << false;
        // The picture arrives after the cancel: it is dropped.
        QTest::newRow("during the picture download") << "download" << true;
        // The file store takes the picture and answers after the cancel: the copy is taken back.
        QTest::newRow("during storing") << "storing" << true;
    }

    void cancelAtEachStage()
    {
        QFETCH(QString, stage);
        QFETCH(bool, resultShown);
        // An earlier picture is on screen: the cancel must bring it back.
        const qsizetype objectsBefore = m_storage.objects().size();
        const qsizetype documentsBefore = m_firestore.documents().size();
        // The first, uncancelled send stores one object and one feed document.
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a lighthouse"), QStringLiteral("a lighthouse")),
                 GenerateAction::Outcome::started);
        QTRY_COMPARE_WITH_TIMEOUT(status(), GeneratorStatus::success, 10000);
        QVERIFY(settled());
        const std::optional<Generation> earlier = m_coordinator->currentGeneration.value();
        const qsizetype objects = m_storage.objects().size();
        const qsizetype documents = m_firestore.documents().size();
        QCOMPARE(objects, objectsBefore + 1);
        QCOMPARE(documents, documentsBefore + 1);
        // From here on, only the second send's requests are recorded.
        m_together.clearRequests();
        m_storage.clearRequests();
        // Set before the second send, and the checks after the cancel expect it unchanged.
        m_coordinator->generatorMode = GeneratorMode::improve;
        takeEvents();

        if (stage == QStringLiteral("answer"))
            m_together.answerWith(FakeResponse::hang());
        if (stage == QStringLiteral("download"))
            m_together.intercept("GET", QStringLiteral("/pictures/.+"), [](const RecordedRequest &) {
                return FakeResponse::raw(FakePictures::png(), 200, "image/png").after(500ms);
            });
        if (stage == QStringLiteral("storing"))
            m_storage.delayUploadAnswers(500ms);

        // The second send uses patternAt(2), whose name the cancelled event must carry below.
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(2), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::started);
        // Each wait returns once the second send has reached the row's stage: the generation
        // request, the picture download or the upload.
        if (stage == QStringLiteral("answer"))
            QTRY_COMPARE_WITH_TIMEOUT(m_together.generations().size(), 1, 10000);
        if (stage == QStringLiteral("download"))
            QTRY_COMPARE_WITH_TIMEOUT(m_together.requestsTo(QStringLiteral("/pictures/.+")).size(), 1, 10000);
        if (stage == QStringLiteral("storing"))
            QTRY_COMPARE_WITH_TIMEOUT(m_storage.uploads().size(), 1, 10000);
        QCOMPARE(status(), resultShown ? GeneratorStatus::success : GeneratorStatus::loading);

        // The first cancel finds a send in flight and returns true, and the second, just after,
        // finds nothing and returns false.
        QVERIFY(m_action->cancel());
        // At once: the picture and status from before the send.
        QCOMPARE(status(), GeneratorStatus::success);
        QCOMPARE(m_coordinator->currentGeneration.value(), earlier);
        QCOMPARE(m_coordinator->generatorMode, GeneratorMode::improve);
        QVERIFY(!m_action->cancel());

        // The aborted request, the late picture and the late upload answer change nothing.
        QVERIFY(settled());
        QCOMPARE(status(), GeneratorStatus::success);
        QCOMPARE(m_coordinator->currentGeneration.value(), earlier);
        // The counts match those after the first send, so for the storing row the uploaded copy
        // has been taken back.
        QCOMPARE(m_storage.objects().size(), objects);
        QCOMPARE(m_firestore.documents().size(), documents);
        // Only the storing row ever reaches an upload, and the answer row never asks for a
        // picture.
        if (stage != QStringLiteral("storing"))
            QVERIFY(m_storage.uploads().isEmpty());
        if (stage == QStringLiteral("answer"))
            QVERIFY(m_together.requestsTo(QStringLiteral("/pictures/.+")).isEmpty());

        const QList<QJsonObject> events = takeEvents();
        // For example, the storing row expects Generate Pressed, Successful Generation and
        // Generation Cancelled, and the answer row the same without the middle event.
        QStringList expected{QStringLiteral("Generate Pressed")};
        if (resultShown)
            expected.append(QStringLiteral("Successful Generation"));
        expected.append(QStringLiteral("Generation Cancelled"));
        QCOMPARE(FakeMixpanel::names(events), expected);
        const QJsonObject cancelled = FakeMixpanel::properties(events.last());
        QCOMPARE(cancelled.value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
        QVERIFY(cancelled.value(QStringLiteral("elapsedSeconds")).isDouble());
        // toInteger(-1) gives -1 for a value that is not a whole number, so elapsedSeconds must be
        // a whole, non-negative number.
        QVERIFY(cancelled.value(QStringLiteral("elapsedSeconds")).toInteger(-1) >= 0);

        // The cancelled request counts against the day's cap, once, and holds no place any more.
        QCOMPARE(m_preferences->integer(QStringLiteral("generatedTodayCount")), 2);
        // The cancelled request's reservation has been removed, leaving the key unset.
        QVERIFY(!m_preferences->object(QStringLiteral("generationReservations")).isValid());
    }
};

PIXOVERA_TEST_MAIN(TestCancelGeneration)
#include "tst_cancelgeneration.moc"
