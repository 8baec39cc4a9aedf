/*
 * Builds the coordinator as the application does, but against the fakes, and then drives it.
 * choose sets the remote configuration and style for one route, generate runs until the status
 * leaves loading, and waitForStoring spins until storing has settled. routeExchanges records one
 * generation's requests, filtered per route to those up to the published result. replay sends the
 * same requests again through a bare network manager, as a baseline without the coordinator. All
 * waiting spins the calling thread's event loop.
 */
#include "GenerationRig.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/StyleCatalogue.h"
#include "feed/FirebaseFeedStore.h"

#include <QNetworkReply>

using namespace std::chrono_literals;

const char *GenerationRig::name(Route route)
{
    switch (route) {
    case Route::together:
        return "together";
    case Route::fal:
        return "fal";
    case Route::openAI:
        return "openai";
    }
    // Reached only for a value outside the enum.
    return "";
}

GenerationRig::GenerationRig(FakeServices &services)
    : m_services(services)
{
    auto store = std::make_shared<FirebaseFeedStore>(
        FirestoreClient::Config{FirebaseService::forEmulator(services.firestore().baseUrl()), QStringLiteral("demo-bench"),
                                QStringLiteral("(default)"), HttpClient::Options{}},
        StorageClient::Config{FirebaseService::forEmulator(services.storage().baseUrl()), QStringLiteral("demo-bench"),
                              HttpClient::Options{}});
    // The feed always reports the same device identifier.
    m_feed = std::make_unique<FirestoreDB>(store, [] { return std::optional<QString>(QStringLiteral("BENCH-DEVICE")); });
    ImageDownloader::Options options;
    options.diskCacheDirectory = m_cache.filePath(QStringLiteral("image-cache"));
    m_downloader = std::make_unique<ImageDownloader>(options);
    // The downloader is allowed to fetch from the Together, fal and Storage fakes.
    for (FakeHttpServer *fake : std::initializer_list<FakeHttpServer *>{&services.together(), &services.fal(), &services.storage()})
        m_downloader->policy().allowOrigin(fake->baseUrl());

    GeneratorViewModel::Services wiring;
    wiring.feed = m_feed.get();
    wiring.downloader = m_downloader.get();
    wiring.endpoints = {services.together().baseUrl().toString(), services.fal().baseUrl().toString(),
                        services.openAI().baseUrl().toString()};
    // There is no pause between fal polls.
    wiring.fal.pollInterval = 0ms;
    m_coordinator = std::make_unique<GeneratorViewModel>(wiring);
}

GenerationRig::~GenerationRig()
{
    // Waits for storing so that no storing is still in progress when the members are destroyed.
    waitForStoring();
}

void GenerationRig::choose(Route route)
{
    QHash<QString, QString> entries{{RemoteConfigKeys::falAIAPIKey, QStringLiteral("bench-id:bench-secret")}};
    // The fal key is always set, but only Route::fal also turns shouldUseFalAI on.
    if (route == Route::fal)
        entries.insert(RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true"));
    RemoteConfigManager::shared().config.activate(std::move(entries));
    // "Normal" goes to the FLUX routes, "Logo" to OpenAI.
    m_pattern = StyleCatalogue::patternAt(route == Route::openAI ? 1 : 0);
}

GeneratorStatus GenerationRig::generate()
{
    m_coordinator->generate(m_pattern, QStringLiteral("a lighthouse on a cliff at dawn"));
    spinUntil([this] { return m_coordinator->generatorStatus.value() != GeneratorStatus::loading; });
    return m_coordinator->generatorStatus.value();
}

void GenerationRig::waitForStoring()
{
    bool settled = false;
    // A coroutine lambda that starts at once and sets the flag when storingSettled completes; the
    // spin below processes events until then.
    [](GeneratorViewModel &coordinator, bool &done) -> QCoro::Task<> {
        co_await coordinator.storingSettled(std::chrono::hours(1));
        done = true;
    }(*m_coordinator, settled);
    spinUntil([&settled] { return settled; });
}

QList<QPair<FakeHttpServer *, RecordedRequest>> GenerationRig::routeExchanges(Route route)
{
    // Storing left over from an earlier generation is waited for and the recordings are cleared
    // first, so only this generation's requests are kept. The second wait lets its storing finish
    // before the requests are read.
    choose(route);
    waitForStoring();
    m_services.clearRequests();
    generate();
    waitForStoring();
    QList<QPair<FakeHttpServer *, RecordedRequest>> exchanges;
    auto take = [&exchanges](FakeHttpServer &fake, auto keep) {
        for (const RecordedRequest &request : fake.requests()) {
            if (keep(request))
                exchanges.append({&fake, request});
        }
    };
    const auto any = [](const RecordedRequest &) { return true; };
    switch (route) {
    case Route::together:
        // Together: only the POSTs are kept, so picture GETs are left out.
        take(m_services.together(), [](const RecordedRequest &request) { return request.method == "POST"; });
        break;
    case Route::fal:
        // fal: everything except the picture downloads under /pictures/.
        take(m_services.fal(), [](const RecordedRequest &request) { return !request.path.startsWith(QStringLiteral("/pictures/")); });
        break;
    case Route::openAI: {
        // The picture is stored (one upload) before the result is published; the storing step after
        // it uploads again, and the feed document is not waited for.
        take(m_services.openAI(), any);
        bool first = true;
        take(m_services.storage(), [&first](const RecordedRequest &request) {
            // std::exchange yields true for the first POST only and then sets first to false, so
            // exactly one Storage upload is kept.
            return request.method == "POST" && std::exchange(first, false);
        });
        break;
    }
    }
    return exchanges;
}

bool GenerationRig::replay(const QList<QPair<FakeHttpServer *, RecordedRequest>> &exchanges)
{
    for (const auto &[fake, recorded] : exchanges) {
        QUrl url = fake->baseUrl();
        // TolerantMode keeps the raw path as it was recorded.
        url.setPath(QString::fromUtf8(recorded.rawPath), QUrl::TolerantMode);
        url.setQuery(recorded.query);
        QNetworkRequest request(url);
        for (const auto &[name, value] : recorded.headers) {
            const QByteArray lower = name.toLower();
            // Host, Content-Length and Connection are left for the network manager to set for the
            // new request.
            if (lower != "host" && lower != "content-length" && lower != "connection")
                request.setRawHeader(name, value);
        }
        QNetworkReply *reply = m_bare.sendCustomRequest(request, recorded.method, recorded.body);
        spinUntil([reply] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        // An exchange counts only with no network error and a non-empty body; the first failure
        // ends the replay and returns false.
        const bool ok = reply->error() == QNetworkReply::NoError && !body.isEmpty();
        reply->deleteLater();
        if (!ok)
            return false;
    }
    return true;
}
