/*
 * Points the analytics layer at a fake event server, using environment variables set before the
 * deployment settings are first read. It checks event names, how typed properties arrive as JSON,
 * tracking from another thread, and that events are dropped after finish or without a token. All
 * tests share one server for the whole run, so each check picks the events it needs by name from
 * everything the server has accepted. flush and finish are run to completion with QCoro::waitFor,
 * and cleanupTestCase finishes the client before the server goes away.
 */
#include "TestSupport.h"

#include "config/Analytics.h"
#include "fakes/FakeMixpanel.h"
#include "platform/DeploymentSettings.h"

#include <QCoroTask>

using namespace std::chrono_literals;

// Registered so AnalyticsEvent can serve as a QTest data column.
Q_DECLARE_METATYPE(AnalyticsEvent)

namespace {

// The token the fake server is told to require; the same value goes into the environment.
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// Gives an empty object when the event has no "properties" object.
QJsonObject propertiesOf(const QJsonObject &event)
{
    return event.value(QStringLiteral("properties")).toObject();
}

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeMixpanel> m_server;

    // Every event the server accepted whose "event" name matches, in the order they arrived.
    QList<QJsonObject> acceptedNamed(const QString &name) const
    {
        QList<QJsonObject> events;
        for (const QJsonObject &event : m_server->acceptedEvents()) {
            if (event.value(QStringLiteral("event")).toString() == name)
                events.append(event);
        }
        return events;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMixpanel>();
        m_server->requireToken(kToken);
        // Read by the deployment settings at their first use, below.
        qputenv("PIXOVERA_MIXPANEL_URL", m_server->baseUrl().toString().toUtf8());
        qputenv("PIXOVERA_MIXPANEL_TOKEN", kToken.toUtf8());
    }

    void cleanupTestCase()
    {
        // Finished before the server is destroyed, so nothing is still on its way to it.
        QVERIFY(QCoro::waitFor(Analytics::finish(5s)));
        m_server.reset();
    }

    void vocabulary_data()
    {
        QTest::addColumn<AnalyticsEvent>("event");
        QTest::addColumn<QString>("name");
        // The row name doubles as the expected event name.
        auto row = [](AnalyticsEvent event, const char *name) {
            QTest::newRow(name) << event << QString::fromUtf8(name);
        };
        using E = AnalyticsEvents;
        row(E::generatePressed, "Generate Pressed");
        row(E::showedContentWarning, "Showed content warning");
        row(E::maxDailyUsageWarning, "Max Daily Usage Warning");
        row(E::successfulGeneration, "Successful Generation");
        row(E::generationFailed, "Generation Failed");
        row(E::generationFailedContentWarning, "Generation Failed - Content Warning");
        row(E::generationCancelled, "Generation Cancelled");
        row(E::runAgainGenerationPressed, "Run Again Generation Pressed");
        row(E::improveGenerationPressed, "Improve Generation Pressed");
        row(E::saveGenerationPressed, "Save Generation Pressed");
        row(E::shareGenerationPressed, "Share Generation Pressed");
        row(E::runAgainFeedPressed, "Run Again Feed Pressed");
        row(E::saveImageFeedPressed, "Save Image Feed Pressed");
        row(E::shareImageFeedPressed, "Share Image Feed Pressed");
        row(E::onboardingIntroShown, "Onboarding intro shown");
        row(E::onboardingSelectionShown, "Onboarding selection shown");
        row(E::reviewPanelShown, "Review panel shown");
        row(E::reviewPanelSubmitReviewSelected, "Review panel submit review selected");
        row(E::reviewPanelSubmitFeedbackSelected, "Review panel submit feedback selected");
        row(E::submittedSuggestion, "Submitted suggestion");
        row(E::selectedShareAppFromSettings, "Selected share app from settings");
        row(E::selectedEmailSupport, "Selected email support");
        row(E::removeWatermarkSettingToggle, "Remove Watermark Setting Toggle");
        row(E::selectedOpenLoomwise, "Selected open Loomwise");
    }

    void vocabulary()
    {
        QFETCH(AnalyticsEvent, event);
        QFETCH(QString, name);
        QCOMPARE(event.name(), name);
        const auto all = AnalyticsEvents::all();
        // Each event appears exactly once in all().
        QCOMPARE(std::count(all.begin(), all.end(), event), 1);
    }

    // The settings' token and server, the kinds of the table on the wire, and an absent model as null.
    void tracksThroughTheSharedClient()
    {
        Analytics::start();
        Analytics::start(); // a second start changes nothing
        Analytics::track(AnalyticsEvents::successfulGeneration, {{AnalyticsKeys::pattern, QStringLiteral("Normal")},
                                                                 {AnalyticsKeys::prompt, QStringLiteral("a cat")},
                                                                 {AnalyticsKeys::model, std::nullopt}});
        Analytics::track(AnalyticsEvents::reviewPanelSubmitReviewSelected, {{AnalyticsKeys::appOpenCount, 3},
                                                                            {AnalyticsKeys::reviewShowCount, 1},
                                                                            {AnalyticsKeys::reviewRequestedCount, 2},
                                                                            {AnalyticsKeys::firstTimeFlag, false}});
        Analytics::track(AnalyticsEvents::saveGenerationPressed);
        // Waits for the queued events to be sent; the result has to be true within 5 s.
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));

        // The automatic first-open event arrives once, even though start ran twice.
        QCOMPARE(acceptedNamed(QStringLiteral("$ae_first_open")).size(), 1);
        const QJsonObject success = propertiesOf(acceptedNamed(QStringLiteral("Successful Generation")).value(0));
        QCOMPARE(success.value(QStringLiteral("prompt")).toString(), QStringLiteral("a cat"));
        QVERIFY(success.contains(QStringLiteral("model")));
        // The key is present with a JSON null, not left out.
        QVERIFY(success.value(QStringLiteral("model")).isNull());
        const QJsonObject review =
            propertiesOf(acceptedNamed(QStringLiteral("Review panel submit review selected")).value(0));
        // Integers and booleans keep their JSON kinds.
        QCOMPARE(review.value(QStringLiteral("reviewShowCount")), QJsonValue(1));
        QCOMPARE(review.value(QStringLiteral("firstTimeFlag")), QJsonValue(false));
        QCOMPARE(acceptedNamed(QStringLiteral("Save Generation Pressed")).size(), 1);
        // After sending, the client's queue file exists in the deployment data directory.
        QVERIFY(QFile::exists(MixpanelClient::queueFile(DeploymentSettings::dataDirectory())));
    }

    void tracksFromOtherThreads()
    {
        Analytics::start();
        // track is called from a thread other than the test's own.
        QThread *thread = QThread::create([] { Analytics::track(AnalyticsEvents::selectedOpenLoomwise); });
        thread->start();
        QVERIFY(thread->wait(5000));
        // Deleted only after wait has confirmed that the thread ended.
        delete thread;
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        QCOMPARE(acceptedNamed(QStringLiteral("Selected open Loomwise")).size(), 1);
    }

    void dropsEventsAfterFinishAndWithoutToken()
    {
        Analytics::start();
        QVERIFY(QCoro::waitFor(Analytics::finish(5s)));
        // The request count after finish; nothing tracked later may add to it.
        const qsizetype before = m_server->requests().size();
        Analytics::track(AnalyticsEvents::selectedEmailSupport);
        // A flush after finish still completes.
        QVERIFY(QCoro::waitFor(Analytics::flush(1s)));

        MixpanelClient::Options anonymous = Analytics::defaultOptions();
        // An empty Secret, so the client starts without a token.
        anonymous.token = Secret();
        Analytics::start(anonymous);
        Analytics::track(AnalyticsEvents::selectedEmailSupport);
        QVERIFY(QCoro::waitFor(Analytics::finish(1s)));
        // Neither the event after finish nor the one without a token reached the server.
        QCOMPARE(m_server->requests().size(), before);
    }
};

PIXOVERA_TEST_MAIN(TestAnalytics)
#include "tst_analytics.moc"
