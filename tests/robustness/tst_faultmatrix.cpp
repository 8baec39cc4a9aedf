/*
 * Runs every hosted-service adapter in the name table below against every fault in kFaults, one
 * data row per pair. initTestCase puts the canary into the remote generation keys and seeds known
 * preferences, two queued analytics events and one feed record. Each row then snapshots local
 * data, prepares the adapter's fake for its fault, and runs the call under a wall-clock guard. It
 * checks the outcome kind, the error domain and a log line against adapter->expected, and looks
 * for the canary in logs and outcome text. A fresh snapshot must then keep everything the first
 * one held. The last slot checks only that the TLS fake answers clients that trust it.
 */
#include "TestSupport.h"

#include "ConfigAdapters.h"
#include "FaultMatrix.h"
#include "FeedAdapters.h"
#include "GenerationAdapters.h"
#include "TelemetryAdapters.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "feed/SqliteFeedDatabase.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSslConfiguration>

#include <functional>
#include <map>

using namespace FaultMatrix;

namespace {

using AdapterFactory = std::function<std::unique_ptr<ServiceAdapter>()>;

// Every hosted service the engine talks to, each step that can fail on its own.
const std::map<QString, AdapterFactory> &adapters()
{
    // Built once on first call and kept for the process. faults_data takes row names from these
    // keys and faults looks them up again with at(), so the two must match exactly. Each factory
    // makes a fresh adapter, so no adapter state carries from one row to the next.
    static const std::map<QString, AdapterFactory> table{
        {QStringLiteral("together"), [] { return std::make_unique<TogetherAdapter>(); }},
        {QStringLiteral("fal submit"), [] { return std::make_unique<FalAdapter>(FalAdapter::Step::Submit); }},
        {QStringLiteral("fal status"), [] { return std::make_unique<FalAdapter>(FalAdapter::Step::Status); }},
        {QStringLiteral("openai"), [] { return std::make_unique<OpenAIAdapter>(); }},
        {QStringLiteral("picture download"), [] { return std::make_unique<PictureDownloadAdapter>(); }},
        {QStringLiteral("storage upload"), [] { return std::make_unique<StorageUploadAdapter>(); }},
        {QStringLiteral("firestore create"), [] { return std::make_unique<FirestoreCreateAdapter>(); }},
        {QStringLiteral("firestore global feed"),
         [] { return std::make_unique<FirestoreFeedAdapter>(FirestoreFeedAdapter::Scope::Global); }},
        {QStringLiteral("firestore own feed"), [] { return std::make_unique<FirestoreFeedAdapter>(FirestoreFeedAdapter::Scope::Own); }},
        {QStringLiteral("installations"),
         [] { return std::make_unique<RemoteConfigAdapter>(RemoteConfigAdapter::Step::Installations); }},
        {QStringLiteral("remote config"), [] { return std::make_unique<RemoteConfigAdapter>(RemoteConfigAdapter::Step::Fetch); }},
        {QStringLiteral("mixpanel"), [] { return std::make_unique<MixpanelAdapter>(); }},
        {QStringLiteral("airtable"), [] { return std::make_unique<AirtableAdapter>(); }},
    };
    return table;
}

// initTestCase seeds this database and LocalData::read reads it back, so both work on the same
// file in the default directory.
QString feedDatabasePath()
{
    return EmbeddedFeedStore(EmbeddedFeedStore::defaultDirectory()).databasePath();
}

// What the installation keeps locally: preferences, the analytics queue, the embedded feed.
struct LocalData
{
    // Values of six watched keys, compared as a whole in lossesIn, so any change counts and not
    // only a removal.
    QHash<QString, QVariant> preferences;
    // Raw payload bytes of each queued event; as a set, equal payloads collapse into one and order
    // is ignored.
    QSet<QByteArray> queued;
    // Each record as compact JSON of its fields, so records compare by content.
    QSet<QByteArray> feed;

    static LocalData read()
    {
        LocalData data;
        for (const QString &key : {PreferenceKeys::appLoaded, PreferenceKeys::appOpenCount, PreferenceKeys::contentWarningShownCount,
                                   PreferenceKeys::generatedTodayCount, PreferenceKeys::lastGeneratedDate,
                                   PreferenceKeys::shouldRemoveWatermark})
            data.preferences.insert(key, Preferences::standard().object(key));
        AnalyticsQueue queue;
        // If the queue cannot be opened or peek fails, queued stays empty. An empty earlier set
        // passes any later comparison, but a later empty set after a full one reports a loss.
        if (queue.open(MixpanelClient::queueFile(DeploymentSettings::dataDirectory()))) {
            if (const auto entries = queue.peek(100000)) {
                for (const AnalyticsQueue::Entry &entry : entries.value())
                    data.queued.insert(entry.payload);
            }
        }
        // Read straight from the database rather than through a feed client, so the check does not
        // depend on the network paths under test.
        const auto documents = SqliteFeedDatabase(feedDatabasePath()).select({QStringLiteral("generations"), std::nullopt, 100000});
        if (documents) {
            for (const FeedDocument &document : documents.value())
                data.feed.insert(QJsonDocument(document.fields).toJson(QJsonDocument::Compact));
        }
        return data;
    }

    // Nothing that was there before is gone or changed (new feed records may have arrived).
    QString lossesIn(const LocalData &later) const
    {
        // Preferences must match exactly, but the queue and feed only need to keep every earlier
        // entry, because QSet::contains(other) asks for a superset. Example: earlier {a, b} and
        // later {a, b, c} passes, while later {a} gives "queued analytics events lost".
        if (later.preferences != preferences)
            return QStringLiteral("preferences changed");
        if (!later.queued.contains(queued))
            return QStringLiteral("queued analytics events lost");
        if (!later.feed.contains(feed))
            return QStringLiteral("feed records lost");
        // The empty string is the no-loss answer that faults checks with isEmpty.
        return {};
    }
};

} // namespace

// Every hosted service under every fault: the promised outcome, an end within the time-out plus a
// second, no crash, no credential in what is logged or reported, and no local data lost.
class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fal key carries the canary after a prefix, so the canary still appears whole
        // wherever any part of the key is quoted.
        RemoteConfigManager::shared().config.activate({{RemoteConfigKeys::togetherAIAPIKey, canary()},
                                                       {RemoteConfigKeys::falAIAPIKey, QStringLiteral("id:") + canary()},
                                                       {RemoteConfigKeys::openAIAPIKey, canary()}});
        Preferences &preferences = Preferences::standard();
        preferences.isFirstLaunch();
        // Known values, so a write by any adapter to these keys shows up as "preferences changed".
        preferences.setInteger(PreferenceKeys::appOpenCount, 7);
        preferences.setInteger(PreferenceKeys::contentWarningShownCount, 1);
        preferences.setInteger(PreferenceKeys::generatedTodayCount, 3);
        preferences.setObject(PreferenceKeys::lastGeneratedDate, QDateTime::currentDateTimeUtc());
        preferences.setBoolean(PreferenceKeys::shouldRemoveWatermark, true);
        AnalyticsQueue queue;
        QVERIFY(queue.open(MixpanelClient::queueFile(DeploymentSettings::dataDirectory())));
        // Two distinct payloads, so the set read back holds two entries, as checked below.
        QVERIFY(queue.append({R"({"event":"Generate Pressed","properties":{}})", R"({"event":"Save Generation Pressed","properties":{}})"}));
        FeedGeneration record{QStringLiteral("https://example.com/a.png"), QStringLiteral("a harbour"), QStringLiteral("Normal"),
                              QDateTime::currentDateTimeUtc(), QStringLiteral("me"), QStringLiteral("US"), true};
        QVERIFY(SqliteFeedDatabase(feedDatabasePath()).insert(QStringLiteral("generations"), record.toDocumentFields().value()));
        // Reading the seed back proves LocalData::read sees it. If it read nothing, every later
        // loss check would compare empty sets and pass without meaning.
        const LocalData seeded = LocalData::read();
        QCOMPARE(seeded.queued.size(), 2);
        QCOMPARE(seeded.feed.size(), 1);
    }

    void faults_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Fault>("fault");
        // One row per service and fault: 13 adapters times the size of kFaults, each tagged
        // "service: fault name".
        for (const auto &[service, factory] : adapters()) {
            for (const NamedFault &fault : kFaults)
                QTest::addRow("%s: %s", qPrintable(service), fault.name) << service << fault.fault;
        }
    }

    void faults()
    {
        QFETCH(QString, service);
        QFETCH(Fault, fault);
        std::unique_ptr<ServiceAdapter> adapter = adapters().at(service)();
        // Taken before prepare, so anything preparing or running the call changes is counted.
        const LocalData before = LocalData::read();
        LogCapture log;
        const QUrl base = prepare(*adapter, fault);

        const std::chrono::milliseconds timeout = timeoutFor(fault);
        QElapsedTimer clock;
        clock.start();
        // The wait allows the time-out plus ten seconds, wider than the one-second bound checked
        // below. A slow call that still ends is then reported with its time, not as a hang.
        // Example: a 2000 ms time-out waits up to 12000 ms but passes only if it took at most 3000
        // ms.
        const std::optional<Outcome> outcome = tryWaitForTask(adapter->run(base, timeout, log), int((timeout + std::chrono::seconds(10)).count()));
        const qint64 elapsed = clock.elapsed();
        if (!outcome) {
            // The call is still under way and may touch the adapter: let it leak.
            Q_UNUSED(adapter.release());
            QFAIL("the call never ended");
        }
        // A hang guard, not a measure of speed: every call ends within its time-out and a second.
        QVERIFY2(elapsed <= (timeout + std::chrono::seconds(1)).count(), qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));

        const Expectation expected = adapter->expected(fault);
        QVERIFY2(outcome->kind == expected.kind, qPrintable(outcome->describe()));
        // Checked only when the expectation names a domain; outcome->error is then read directly.
        if (!expected.errorDomain.isEmpty())
            QCOMPARE(outcome->error->domain(), expected.errorDomain);
        const QStringList lines = log.lines();
        if (!expected.logLine.isEmpty()) {
            // A prefix match, so a line may carry more detail after the expected text.
            const bool logged = std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(expected.logLine); });
            QVERIFY2(logged, qPrintable(QStringLiteral("no line \"%1\" in: %2").arg(expected.logLine, lines.join(QLatin1Char('|')))));
        }
        // Neither the credential nor what a file: URL would hold ever surfaces.
        const QString reported = lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + outcome->describe();
        QVERIFY2(!reported.contains(canary()), qPrintable(reported));
        QVERIFY(!reported.contains(QStringLiteral("root:")));
        // A cap bounds what is taken in, not only what is handed on.
        if (fault == Fault::Oversized)
            QVERIFY2(adapter->fake().oversizedBytesSent() < kOversizedTakenLimit,
                     qPrintable(QStringLiteral("%1 bytes taken").arg(adapter->fake().oversizedBytesSent())));

        // The adapter's own checks come first. If they failed, the row ends here so the snapshot
        // comparison adds no second report.
        adapter->verifyLocalData(fault);
        if (QTest::currentTestFailed())
            return;
        const QString losses = before.lossesIn(LocalData::read());
        QVERIFY2(losses.isEmpty(), qPrintable(losses));
    }

    // The TLS fake itself works: a client told to trust its certificate gets an answer, so the
    // refusals above are the clients' verification at work.
    void tlsFakeServesClientsThatTrustIt()
    {
        FakeHttpServer fake;
        fake.on("GET", QStringLiteral("/ping"), [](const RecordedRequest &) { return FakeResponse::raw("pong", 200, "text/plain"); });
        const QUrl secure(fake.enableTls().toString() + QStringLiteral("/ping"));
        const HttpClient::Options limits{kAnswerTimeout, kAnswerTimeout, kBodyCap};

        // Without the fake's certificate among the trusted authorities, the call must fail with
        // SecureConnectionFailed rather than get an answer.
        const auto untrusted = tryWaitForTask(HttpClient::send(QNetworkRequest(secure), "GET", {}, limits), 10000);
        QVERIFY(untrusted && !untrusted->ok());
        QCOMPARE(untrusted->error().code(), int(HttpClient::SecureConnectionFailed));

        // Connections are shared by host and port whatever their TLS settings: start afresh.
        HttpClient::manager().clearConnectionCache();
        QNetworkRequest request(secure);
        // Starts from the default settings and replaces only the trusted list, leaving just the
        // fake's certificate.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.setCaCertificates({FakeHttpServer::tlsCertificate()});
        request.setSslConfiguration(trusting);
        const auto trusted = tryWaitForTask(HttpClient::send(request, "GET", {}, limits), 10000);
        QVERIFY(trusted);
        QVERIFY2(trusted->ok(), trusted->ok() ? "" : qPrintable(trusted->error().describe()));
        QCOMPARE(trusted->value().body, QByteArray("pong"));

        // The plain port stays plain.
        const QUrl plainUrl(fake.baseUrl().toString() + QStringLiteral("/ping"));
        // The same fake still answers plain HTTP on its base URL after TLS is enabled.
        const auto plain = tryWaitForTask(HttpClient::send(QNetworkRequest(plainUrl), "GET", {}, limits), 10000);
        QVERIFY(plain && plain->ok());
    }
};

PIXOVERA_TEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
