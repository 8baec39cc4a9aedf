/*
 * Pins the limits that each network, cache and analytics client starts with in one data-driven Qt
 * test. defaults_data reads every value from a default-constructed options object or a constant
 * and adds one row pairing it with the expected number; defaults only compares the two. Durations
 * become whole milliseconds and sizes bytes, so every row holds a pair of qint64 values, and a
 * wrong default fails under its own row name.
 */
#include "TestSupport.h"

#include "app/Commands.h"
#include "config/Analytics.h"
#include "engine/GeneratorViewModel.h"
#include "engine/UsageTracker.h"
#include "platform/fal/FalClient.h"
#include "platform/firebase/FirebaseInstallation.h"
#include "platform/firebase/FirestoreClient.h"
#include "platform/firebase/RemoteConfigClient.h"
#include "platform/firebase/StorageClient.h"
#include "platform/images/ImageDownloader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkHandler.h"

using std::chrono::milliseconds;

// The time-outs, caps and intervals every client ships with, read off their options (nothing here
// waits them out). A changed default is a changed promise to the services and the user.
class TestClientDefaults : public QObject
{
    Q_OBJECT

    static constexpr qint64 kSecond = 1000;
    // 1024 * 1024 = 1048576 bytes, so a row such as 32 * kMebibyte expects 33554432.
    static constexpr qint64 kMebibyte = 1024 * 1024;

private slots:
    // Each option object is built with no arguments, so every row sees exactly the value that an
    // unconfigured client gets.
    void defaults_data()
    {
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<qint64>("expected");
        // Converts a std::chrono::milliseconds duration to its tick count; 60 s appears as 60000.
        auto ms = [](milliseconds duration) { return qint64(duration.count()); };

        // The HTTP JSON client of the Together AI and OpenAI routes: 60 s a request, as the services
        // are asked, within a whole exchange of 300 s.
        const NetworkHandlerOptions network;
        // The first three rows read NetworkHandlerOptions; the next three read
        // HttpClient::Options, which must hold the same three numbers.
        QTest::newRow("JSON client: request time-out") << ms(network.requestTimeout) << 60 * kSecond;
        QTest::newRow("JSON client: session time-out") << ms(network.sessionTimeout) << 300 * kSecond;
        QTest::newRow("JSON client: body cap") << network.maxBodyBytes << 32 * kMebibyte;

        const HttpClient::Options http;
        QTest::newRow("HTTP: idle time-out") << ms(http.idleTimeout) << 60 * kSecond;
        QTest::newRow("HTTP: total time-out") << ms(http.totalTimeout) << 300 * kSecond;
        QTest::newRow("HTTP: body cap") << http.maxBodyBytes << 32 * kMebibyte;

        // The routes as the coordinator builds them.
        const GeneratorViewModel::Services services;
        // These rows read the options the view model's services carry, which can differ from each
        // client's own defaults, so both sets are pinned.
        QTest::newRow("Together: request time-out") << ms(services.together.requestTimeout) << 60 * kSecond;
        QTest::newRow("Together: session time-out") << ms(services.together.sessionTimeout) << 300 * kSecond;
        QTest::newRow("fal: poll interval") << ms(services.fal.pollInterval) << 1 * kSecond;
        QTest::newRow("fal: time-out") << ms(services.fal.timeout) << 180 * kSecond;
        QTest::newRow("fal: request time-out") << ms(services.fal.requestTimeout) << 60 * kSecond;
        QTest::newRow("OpenAI: request time-out") << ms(services.openAI.network.requestTimeout) << 60 * kSecond;
        QTest::newRow("OpenAI: session time-out") << ms(services.openAI.network.sessionTimeout) << 300 * kSecond;
        QTest::newRow("OpenAI: body cap") << services.openAI.network.maxBodyBytes << 32 * kMebibyte;
        // Both sides are cast to qint64 so the row fits the column type, whatever the fields' own
        // integer types are.
        QTest::newRow("OpenAI: decoding allocation limit") << qint64(services.openAI.decoding.allocationLimitMegabytes) << qint64(128);
        QTest::newRow("OpenAI: largest side") << qint64(services.openAI.decoding.maxSide) << qint64(8192);

        const FalClientConfig fal;
        const FalSubscribeOptions subscription;
        QTest::newRow("fal client: request time-out") << ms(fal.requestTimeout) << 60 * kSecond;
        QTest::newRow("fal client: body cap") << fal.maxBodyBytes << 8 * kMebibyte;
        QTest::newRow("fal client: poll interval") << ms(subscription.pollInterval) << 1 * kSecond;
        QTest::newRow("fal client: time-out") << ms(subscription.timeout) << 180 * kSecond;
        // A Boolean option turned into qint64 reads 1 for true, so this row requires log
        // collection to be on by default.
        QTest::newRow("fal client: logs") << qint64(subscription.logs) << qint64(1);

        const ImageDownloader::Options images;
        QTest::newRow("downloader: idle time-out") << ms(images.idleTimeout) << 30 * kSecond;
        QTest::newRow("downloader: total time-out") << ms(images.totalTimeout) << 120 * kSecond;
        QTest::newRow("downloader: body cap") << images.maxBodyBytes << 32 * kMebibyte;
        QTest::newRow("downloader: redirects") << qint64(images.maxRedirects) << qint64(5);
        QTest::newRow("downloader: parallel downloads") << qint64(images.maxConcurrentDownloads) << qint64(6);
        QTest::newRow("downloader: disk cache") << images.diskCacheBytes << 256 * kMebibyte;
        QTest::newRow("downloader: memory cache") << images.memoryCacheBytes << 96 * kMebibyte;

        // Analytics options come from Analytics::defaultOptions() rather than a
        // default-constructed MixpanelClient::Options, so this factory's values are what is
        // pinned.
        const MixpanelClient::Options analytics = Analytics::defaultOptions();
        QTest::newRow("analytics: flush interval") << ms(analytics.flushInterval) << 60 * kSecond;
        QTest::newRow("analytics: automatic events") << qint64(analytics.automaticEvents) << qint64(1);
        QTest::newRow("analytics: batch") << qint64(analytics.batchSize) << qint64(50);
        QTest::newRow("analytics: queue") << qint64(analytics.queueCapacity) << qint64(5000);
        QTest::newRow("analytics: first back-off") << ms(analytics.initialBackoff) << 60 * kSecond;
        QTest::newRow("analytics: longest back-off") << ms(analytics.maxBackoff) << 600 * kSecond;
        QTest::newRow("analytics: idle time-out") << ms(analytics.http.idleTimeout) << 30 * kSecond;
        QTest::newRow("analytics: total time-out") << ms(analytics.http.totalTimeout) << 60 * kSecond;
        // The answer cap is 64 * 1024 = 65536 bytes, far below the 32 MiB other clients accept.
        QTest::newRow("analytics: answer cap") << analytics.http.maxBodyBytes << qint64(64 * 1024);
        // Caps how long the command line waits for analytics to go out before exiting: 3000 ms.
        QTest::newRow("analytics: exit wait") << ms(Commands::kAnalyticsExitWait) << 3 * kSecond;

        // Project() and Config() are default-constructed on the spot, so each row reads the
        // default timeout of that Firebase client.
        QTest::newRow("remote configuration: time-out") << ms(RemoteConfigClient::Project().timeout) << 60 * kSecond;
        QTest::newRow("installations: time-out") << ms(FirebaseInstallation::Project().timeout) << 60 * kSecond;
        QTest::newRow("Firestore: total time-out") << ms(FirestoreClient::Config().http.totalTimeout) << 300 * kSecond;
        QTest::newRow("Storage: total time-out") << ms(StorageClient::Config().http.totalTimeout) << 300 * kSecond;

        // A place under the daily cap outlives any request, and lapses after a crash.
        QTest::newRow("cap: reservation lifetime") << ms(UsageTracker::kReservationLifetime) << 15 * 60 * kSecond;
    }

    // Runs once per row of defaults_data; QFETCH picks the two values of the current row.
    void defaults()
    {
        QFETCH(qint64, actual);
        QFETCH(qint64, expected);
        QCOMPARE(actual, expected);
    }
};

PIXOVERA_TEST_MAIN(TestClientDefaults)
#include "tst_clientdefaults.moc"
