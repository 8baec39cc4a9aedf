/*
 * For each Remote Config key, fetches once with nothing served and checks the default behaviour,
 * then serves the key's text and checks the changed behaviour. initTestCase points the Firebase
 * installations and Remote Config addresses at FakeRemoteConfig through environment variables,
 * before anything reads them. observe turns each key into a short string that describes its
 * effect: the chosen model name, the request's model, whether a body field is present, the picture
 * size, a cap decision, the key text, or a plain boolean read. overCapWith builds a UsageTracker
 * on new preferences with a fixed clock and a coin that always gives the same answer, so no row
 * depends on chance.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/Preferences.h"
#include "config/RemoteConfigManager.h"
#include "engine/GeneratorViewModel.h"
#include "engine/RouteRequest.h"
#include "engine/StyleCatalogue.h"
#include "engine/TogetherRoute.h"
#include "engine/UsageTracker.h"
#include "fakes/FakeRemoteConfig.h"

// Each remote key served by its key text over the Remote Config wire, and the behaviour it changes.
// Every row is decided without the throttle's coin.
class TestRemoteKeys : public QObject
{
    Q_OBJECT

    FakeRemoteConfig m_remote;
    QTemporaryDir m_directory;
    // The counter numbers the preferences files (caps1.ini, caps2.ini, ...), so each cap check
    // starts from its own store.
    int m_stores = 0;

    // No endpoints are needed here: the request is only built and inspected, never sent.
    static RouteRequest request(RouteKind route, int position)
    {
        return RouteRequest::forRoute(route, StyleCatalogue::patternAt(position), QStringLiteral("a harbour"), {});
    }

    // The cap test on a store holding `count` generations today, with a coin that always answers
    // the same.
    bool overCapWith(qint64 count, bool coinRefuses)
    {
        Preferences preferences(m_directory.filePath(QStringLiteral("caps%1.ini").arg(++m_stores)));
        const QDateTime now = QDateTime::currentDateTime();
        // The stored date and the tracker's clock are the same now, so count is today's count. For
        // example, 2 stays 2 and is not reset as a new day.
        preferences.setValues({{QStringLiteral("generatedTodayCount"), QVariant::fromValue(count)}, {QStringLiteral("lastGeneratedDate"), now}});
        UsageTracker::resetRemoteValues();
        return UsageTracker(preferences, [now] { return now; }, [coinRefuses] { return coinRefuses; }).isOverDailyCap();
    }

    // What the key changes, as text, for the row's comparison.
    QString observe(const QString &key)
    {
        RemoteConfigManager &remote = RemoteConfigManager::shared();
        if (key == QLatin1String("shouldUseOpenAI"))
            return GeneratorViewModel::modelName(StyleCatalogue::patternAt(1));
        if (key == QLatin1String("shouldUseFalAI"))
            return GeneratorViewModel::modelName(StyleCatalogue::patternAt(0));
        if (key == QLatin1String("shouldUseBetterModelForNormalGenerations"))
            return request(RouteKind::fal, 0).model;
        if (key == QLatin1String("shouldAllowPremiumNSFW"))
            return TogetherRoute::body(request(RouteKind::together, 0)).contains(QStringLiteral("disable_safety_checker"))
                       ? QStringLiteral("checker off")
                       : QStringLiteral("checker on");
        if (key == QLatin1String("imageResolution")) {
            const QJsonObject body = TogetherRoute::body(request(RouteKind::together, 0));
            return QStringLiteral("%1x%2").arg(body.value(QStringLiteral("width")).toInt()).arg(body.value(QStringLiteral("height")).toInt());
        }
        // The coin always refuses here. By default 2 generations are under the cap; when the cap 2
        // is served, they are over.
        if (key == QLatin1String("maxPremiumDailyGenerations"))
            return overCapWith(2, true) ? QStringLiteral("2 today: over") : QStringLiteral("2 today: under");
        // The coin never refuses here. By default 200 generations are not over the cap (the coin
        // has its say); when false is served, 200 is refused outright.
        if (key == QLatin1String("shouldThrottleMaxPremiumLimit"))
            return overCapWith(200, false) ? QStringLiteral("200 today: refused") : QStringLiteral("200 today: coin");
        // The key rows read the key that the built request carries, and reveal gives its text for
        // the comparison.
        if (key == QLatin1String("togetherAIAPIKey"))
            return request(RouteKind::together, 0).key.reveal();
        if (key == QLatin1String("falAIAPIKey"))
            return request(RouteKind::fal, 0).key.reveal();
        if (key == QLatin1String("openAIAPIKey"))
            return request(RouteKind::openAI, 1).key.reveal();
        // Read by screens not built yet: their typed reads.
        return remote.boolValue(key) ? QStringLiteral("true") : QStringLiteral("false");
    }

private slots:
    void initTestCase()
    {
        // Before anything reads the deployment settings.
        const QByteArray fake = m_remote.baseUrl().toString().toUtf8();
        // The installations and Remote Config addresses both point at the fake. The deployed
        // Together key is what the togetherAIAPIKey row expects by default.
        qputenv("PIXOVERA_FIREBASE_PROJECT_ID", "demo-keys");
        qputenv("PIXOVERA_FIREBASE_APP_ID", "1:1:ios:1");
        qputenv("PIXOVERA_FIREBASE_API_KEY", "firebase-key-for-remote-keys");
        qputenv("PIXOVERA_FIREBASE_INSTALLATIONS_URL", fake);
        qputenv("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL", fake);
        qputenv("PIXOVERA_TOGETHER_API_KEY", "deployed-together-key");
        // A launched installation: the first-launch test decides nothing below.
        Preferences::standard().isFirstLaunch();
    }

    void servedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("byDefault");
        QTest::addColumn<QString>("whenServed");
        // Columns: the text served for the key, what observe returns with nothing served, and what
        // it returns once served. For example, imageResolution gives 800x800 by default and
        // 512x512 when 512 is served.
        QTest::newRow("shouldUseOpenAI") << "shouldUseOpenAI" << "false" << "openai" << "togetherai";
        QTest::newRow("shouldUseFalAI") << "shouldUseFalAI" << "true" << "togetherai" << "falai";
        QTest::newRow("shouldUseBetterModelForNormalGenerations") << "shouldUseBetterModelForNormalGenerations" << "false"
                                                                  << "fal-ai/z-image/turbo" << "fal-ai/flux-1/schnell";
        QTest::newRow("shouldAllowPremiumNSFW") << "shouldAllowPremiumNSFW" << "false" << "checker off" << "checker on";
        QTest::newRow("imageResolution") << "imageResolution" << "512" << "800x800" << "512x512";
        QTest::newRow("maxPremiumDailyGenerations") << "maxPremiumDailyGenerations" << "2" << "2 today: under" << "2 today: over";
        QTest::newRow("shouldThrottleMaxPremiumLimit") << "shouldThrottleMaxPremiumLimit" << "false" << "200 today: coin"
                                                       << "200 today: refused";
        QTest::newRow("shouldShowOnboarding") << "shouldShowOnboarding" << "false" << "true" << "false";
        QTest::newRow("shouldShowIntroReviewPanel") << "shouldShowIntroReviewPanel" << "true" << "false" << "true";
        QTest::newRow("togetherAIAPIKey") << "togetherAIAPIKey" << "served-together-key" << "deployed-together-key"
                                          << "served-together-key";
        QTest::newRow("falAIAPIKey") << "falAIAPIKey" << "served-id:served-secret" << "" << "served-id:served-secret";
        QTest::newRow("openAIAPIKey") << "openAIAPIKey" << "sk-served-openai" << "" << "sk-served-openai";
    }

    void servedKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, served);
        QFETCH(QString, byDefault);
        QFETCH(QString, whenServed);
        // The manager is shared by every row, so empty values are served and activated first,
        // which gives each row its defaults before its own key is served.
        m_remote.serve({});
        QVERIFY(waitForTask(RemoteConfigManager::shared().fetchAndActivate()).ok());
        QCOMPARE(observe(key), byDefault);

        m_remote.serve({{key, served}});
        QVERIFY(waitForTask(RemoteConfigManager::shared().fetchAndActivate()).ok());
        QCOMPARE(observe(key), whenServed);
    }
};

PIXOVERA_TEST_MAIN(TestRemoteKeys)
#include "tst_remotekeys.moc"
