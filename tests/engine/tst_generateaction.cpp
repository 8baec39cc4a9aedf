/*
 * Tests GenerateAction's send path against a GeneratorViewModel whose Together endpoint is a local
 * fake: the daily cap check, the content check, the caller's own step, and the request with its
 * tracking and counting. Each test gets a fresh install folder with its own preferences, usage
 * tracker, feed store and downloader, while analytics is started once for the whole run.
 * takeEvents flushes analytics and returns the events that reached the fake since the last read.
 * finish waits first for the status to leave loading and then for storing to settle, so counts and
 * reservations are read after the result is stored.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/GenerateAction.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeTogether.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/DeploymentSettings.h"
#include "platform/images/ImageDownloader.h"

using namespace std::chrono_literals;

// The send action shared by the generator screen and the command line, over a coordinator whose
// requests go to the Together AI fake.
class TestGenerateAction : public QObject
{
    Q_OBJECT

    FakeMixpanel m_mixpanel;
    // One fake server for the whole class; init sets its answer back to Url and clears its
    // recorded requests.
    FakeTogether m_together;
    // Holds one install folder per test, numbered by m_installations.
    QTemporaryDir m_directory;
    // Position in the analytics fake's event list that takeEvents passes to appEventsSince.
    qsizetype m_seenEvents = 0;
    int m_installations = 0;

    // Members are destroyed in reverse order of declaration, so the action goes before the
    // coordinator, and both before the tracker and preferences the action refers to.
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<UsageTracker> m_tracker;
    std::unique_ptr<FirestoreDB> m_feed;
    std::unique_ptr<ImageDownloader> m_downloader;
    std::unique_ptr<GeneratorViewModel> m_coordinator;
    std::unique_ptr<GenerateAction> m_action;

    // Sets the premium daily cap with throttling and the OpenAI switch off, then calls
    // UsageTracker::resetRemoteValues before the tests rely on the new cap.
    static void setCap(const QString &cap)
    {
        RemoteConfigManager::shared().config.activate(
            {{RemoteConfigKeys::maxPremiumDailyGenerations, cap}, {RemoteConfigKeys::shouldThrottleMaxPremiumLimit, QStringLiteral("false")},
             {RemoteConfigKeys::shouldUseOpenAI, QStringLiteral("false")}});
        UsageTracker::resetRemoteValues();
    }

    // The events that reached the fake since the last call: name and properties.
    QList<QJsonObject> takeEvents()
    {
        // Waits up to 5 s for analytics to deliver queued events, so events sent moments ago are
        // already at the fake.
        QCoro::waitFor(Analytics::flush(5s));
        return m_mixpanel.appEventsSince(m_seenEvents);
    }

    static QStringList names(const QList<QJsonObject> &events) { return FakeMixpanel::names(events); }

    static QJsonObject properties(const QJsonObject &event) { return FakeMixpanel::properties(event); }

    // Waits for the request's final status and the end of its storing.
    GeneratorStatus finish()
    {
        // Returns loading if the status stays loading for 10 s or storing does not settle, so a
        // caller's comparison with success or failed then fails.
        if (!QTest::qWaitFor([this] { return m_coordinator->generatorStatus.value() != GeneratorStatus::loading; }, 10000))
            return GeneratorStatus::loading;
        if (!tryWaitForTask(m_coordinator->storingSettled(10s), 15000).value_or(false))
            return GeneratorStatus::loading;
        return m_coordinator->generatorStatus.value();
    }

private slots:
    void initTestCase()
    {
        // Points analytics at the fake with automatic events off, so only the app's own events
        // appear in the lists compared.
        MixpanelClient::Options options;
        options.serverUrl = m_mixpanel.baseUrl();
        options.token = Secret(QStringLiteral("0123456789abcdef0123456789abcdef"));
        options.dataDirectory = DeploymentSettings::dataDirectory();
        options.automaticEvents = false;
        Analytics::start(options);
    }

    void init()
    {
        // Pre-incrementing gives install1, install2 and so on, so preferences and feed start empty
        // in every test.
        const QString folder = m_directory.filePath(QStringLiteral("install%1").arg(++m_installations));
        m_preferences = std::make_unique<Preferences>(folder + QStringLiteral("/preferences.ini"));
        m_tracker = std::make_unique<UsageTracker>(*m_preferences, &QDateTime::currentDateTime, [] { return true; });
        m_feed = std::make_unique<FirestoreDB>(std::make_shared<EmbeddedFeedStore>(folder + QStringLiteral("/feed")));
        m_downloader = std::make_unique<ImageDownloader>();
        // Allows the fake's origin so that the picture address it answers can be downloaded and
        // stored.
        m_downloader->policy().allowOrigin(m_together.baseUrl());
        GeneratorViewModel::Services services;
        services.feed = m_feed.get();
        services.downloader = m_downloader.get();
        services.endpoints.together = m_together.baseUrl().toString();
        m_coordinator = std::make_unique<GeneratorViewModel>(services);
        m_action = std::make_unique<GenerateAction>(*m_coordinator, *m_tracker);
        m_together.answerWith(FakeTogether::Answer::Url);
        m_together.clearRequests();
        setCap(QStringLiteral("200"));
        // Discards any events left over from setup, so each test compares only its own.
        takeEvents();
    }

    void cleanup()
    {
        // The action refers to the coordinator, so it is destroyed first.
        m_action.reset();
        m_coordinator.reset();
    }

    // The limit is tested before the prompt, the prompt before anything is sent; the screen's own
    // step runs only when a request is about to be made.
    void steps_data()
    {
        // prompt is what is sent and reported; checked is the text the content check reads. The
        // rows show that the cap wins over a flagged text and that only the checked text decides
        // the flag.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("capped");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("events");
        const QString pressed = QStringLiteral("Generate Pressed");
        QTest::newRow("passes") << "a lighthouse" << "a lighthouse" << false << int(GenerateAction::Outcome::started) << QStringList{pressed};
        QTest::newRow("capped") << "a lighthouse" << "a lighthouse" << true << int(GenerateAction::Outcome::capped)
                                << QStringList{pressed, QStringLiteral("Max Daily Usage Warning")};
        QTest::newRow("flagged") << "a bloody knife" << "a bloody knife" << false << int(GenerateAction::Outcome::flagged)
                                 << QStringList{pressed, QStringLiteral("Showed content warning")};
        QTest::newRow("capped and flagged: the limit wins") << "a bloody knife" << "a bloody knife" << true
                                                            << int(GenerateAction::Outcome::capped)
                                                            << QStringList{pressed, QStringLiteral("Max Daily Usage Warning")};
        QTest::newRow("the checked text is the one read") << "a lighthouse" << "a bloody knife" << false
                                                          << int(GenerateAction::Outcome::flagged)
                                                          << QStringList{pressed, QStringLiteral("Showed content warning")};
        QTest::newRow("the prompt is not read by the check") << "a bloody knife" << "a lighthouse" << false
                                                             << int(GenerateAction::Outcome::started) << QStringList{pressed};
    }

    void steps()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, checked);
        QFETCH(bool, capped);
        QFETCH(int, outcome);
        QFETCH(QStringList, events);
        if (capped) {
            setCap(QStringLiteral("1"));
            // With a cap of one, a single recorded generation uses up the day.
            m_tracker->recordGeneration();
        }
        int ownSteps = 0;
        bool sentBeforeOwnStep = false;
        // The own step notes whether the coordinator was already loading when it ran, which the
        // test requires to be false.
        const auto result = m_action->send(StyleCatalogue::patternAt(2), prompt, checked, [&] {
            ++ownSteps;
            sentBeforeOwnStep = m_coordinator->generatorStatus.value() == GeneratorStatus::loading;
        });
        QCOMPARE(int(result), outcome);
        const bool started = result == GenerateAction::Outcome::started;
        QCOMPARE(ownSteps, started ? 1 : 0);
        QVERIFY(!sentBeforeOwnStep);
        if (started) {
            QCOMPARE(finish(), GeneratorStatus::success);
            QCOMPARE(m_together.generations().size(), 1);
            events.append(QStringLiteral("Successful Generation"));
        } else {
            // A refused send leaves the coordinator canceled with nothing sent to the fake.
            QCOMPARE(m_coordinator->generatorStatus.value(), GeneratorStatus::canceled);
            QVERIFY(m_together.generations().isEmpty());
        }
        const QList<QJsonObject> sent = takeEvents();
        QCOMPARE(names(sent), events);
        // "Generate Pressed" carries the kind name and the prompt handed over.
        QCOMPARE(properties(sent.first()).value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
        QCOMPARE(properties(sent.first()).value(QStringLiteral("prompt")).toString(), prompt);
        // The content warning count rises only when the checked text was flagged.
        QCOMPARE(m_preferences->integer(PreferenceKeys::contentWarningShownCount), result == GenerateAction::Outcome::flagged ? 1 : 0);
    }

    void resultIsTrackedAndCounted()
    {
        // With an empty prompt, the success event reports the Normal style's default prompt text.
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QString(), QString()), GenerateAction::Outcome::started);
        QCOMPARE(finish(), GeneratorStatus::success);
        const QList<QJsonObject> sent = takeEvents();
        QCOMPARE(names(sent), (QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Successful Generation")}));
        const QJsonObject success = properties(sent.last());
        QCOMPARE(success.value(QStringLiteral("pattern")).toString(), QStringLiteral("Normal"));
        QCOMPARE(success.value(QStringLiteral("prompt")).toString(), QStringLiteral("An oil painting of cliffs in Positano overlooking the ocean"));
        QCOMPARE(success.value(QStringLiteral("model")).toString(), QStringLiteral("togetherai"));
        // One success is counted once and leaves no reservation behind.
        QCOMPARE(m_preferences->integer(PreferenceKeys::generatedTodayCount), 1);
        QVERIFY(!m_preferences->object(QStringLiteral("generationReservations")).isValid());
    }

    // With a cap of one, a request that failed must not use up the day.
    void failedRequestGivesItsPlaceBack()
    {
        setCap(QStringLiteral("1"));
        // A failed request must hand back its reservation: the next send still starts, and only
        // the send after a success is capped.
        m_together.answerWith(FakeTogether::Answer::ErrorStatus);
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::started);
        QCOMPARE(finish(), GeneratorStatus::failed);
        QCOMPARE(m_preferences->integer(PreferenceKeys::generatedTodayCount), 0);
        QVERIFY(!m_preferences->object(QStringLiteral("generationReservations")).isValid());

        m_together.answerWith(FakeTogether::Answer::Url);
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::started);
        QCOMPARE(finish(), GeneratorStatus::success);
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::capped);
    }

    // The place a running request holds is given back when the action goes away with it.
    void placeHeldByARunningRequestIsGivenBack()
    {
        setCap(QStringLiteral("1"));
        m_together.answerWith(FakeTogether::Answer::Slow);
        m_together.setSlowDelay(300ms);
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::started);
        // While the slow request is out a reservation is stored; destroying the action removes it
        // at once, and finish then lets the request run out.
        QVERIFY(m_preferences->object(QStringLiteral("generationReservations")).isValid());
        m_action.reset();
        QVERIFY(!m_preferences->object(QStringLiteral("generationReservations")).isValid());
        finish();
    }

    void highTrafficWarningProperties()
    {
        setCap(QStringLiteral("1"));
        m_tracker->recordGeneration();
        // The app open count of 9 is reported in the warning, and maxTrafficAmount equals the cap
        // of 1.
        m_preferences->setInteger(PreferenceKeys::appOpenCount, 9);
        QCOMPARE(m_action->send(StyleCatalogue::patternAt(0), QStringLiteral("a boat"), QStringLiteral("a boat")),
                 GenerateAction::Outcome::capped);
        QCOMPARE(m_action->maxTrafficAmount(), 1);
        const QJsonObject warning = properties(takeEvents().last());
        QCOMPARE(warning.value(QStringLiteral("appOpenCount")).toInteger(), 9);
        QCOMPARE(warning.value(QStringLiteral("maxTrafficAmount")).toInteger(), 1);
    }
};

PIXOVERA_TEST_MAIN(TestGenerateAction)
#include "tst_generateaction.moc"
