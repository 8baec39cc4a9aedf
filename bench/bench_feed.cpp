/*
 * Plants the same 1,000 documents once in each backend: in the shared fakes' Firestore through a
 * function-local static, and in an embedded SQLite store in a temporary directory, also built
 * once. The feed benchmarks wrap either store in a FirestoreDB and block on its coroutine each
 * iteration. The references go around FirestoreDB: raw SQL on a separate connection, and a bare
 * POST of the body FirebaseFeedStore builds. The picture benchmarks fill a downloader's fresh disk
 * cache with one untimed round of loadAll, then time the same loads again.
 */
#include "BenchMain.h"
#include "BenchPictures.h"
#include "FakeServices.h"
#include "GenerationRig.h"

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"
#include "feed/SqliteFeedDatabase.h"
#include "platform/images/ImageDownloader.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

#include <QCoroTask>

// The feed's 10 newest from each backend (1,000 documents stored), and 10 pictures from the image
// downloader's disk cache and memory cache. Budget: ≤ 50 ms for 10 pictures from the disk cache.
// References: the same SQL on an open connection, the same runQuery by a bare network manager,
// the same 10 JPEGs decoded one after another.

namespace {

constexpr int kDocuments = 1000;
constexpr int kPictures = 10;
const QString kMe = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000007");

QJsonObject documentFields(int index)
{
    FeedGeneration record;
    record.imageUrl = QStringLiteral("https://firebasestorage.googleapis.com/v0/b/demo/o/generations%2F%1?alt=media&token=t").arg(index);
    record.prompt = QStringLiteral("a lighthouse on a cliff, number %1").arg(index);
    record.pattern = QStringLiteral("Watercolor");
    // The modulo never bites below 2,703 documents, so times rise 37 seconds per index and are all
    // distinct. Index 999 gives 1700036963, the newest, so both feeds start from the highest
    // indices.
    record.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + qint64(index) * 37 % 100000, QTimeZone::utc());
    // Every index with remainder 7 belongs to this device (7, 27, …, 987: 50 documents). Any other
    // user id ends in the remainder padded to 12 digits, e.g. index 3 gives …-000000000003.
    record.userId = index % 20 == 7 ? kMe : QStringLiteral("AAAAAAAA-0000-4000-8000-%1").arg(index % 20, 12, 10, QLatin1Char('0'));
    record.region = QStringLiteral("DE");
    record.nsfw = false;
    return record.toDocumentFields().value();
}

FakeServices &services()
{
    static FakeServices fakes;
    // The lambda runs only on the first call, so the pictures and the 1,000 inserts happen once
    // for all benchmarks in the process.
    static const bool planted = [] {
        fakes.useLargePictures();
        fakes.call([] {
            for (int i = 0; i < kDocuments; ++i)
                fakes.firestore().insert(QStringLiteral("generations"), documentFields(i));
        });
        return true;
    }();
    Q_UNUSED(planted);
    return fakes;
}

// The embedded store with its documents, made once.
struct Embedded
{
    // Declared before the store, so the directory is created first and removed only after the
    // store is destroyed.
    QTemporaryDir directory;
    std::shared_ptr<EmbeddedFeedStore> store;

    Embedded()
    {
        store = std::make_shared<EmbeddedFeedStore>(directory.filePath(QStringLiteral("feed")));
        // Filled through the store's own writer.
        SqliteFeedDatabase writer(store->databasePath());
        for (int i = 0; i < kDocuments; ++i)
            writer.insert(QStringLiteral("generations"), documentFields(i));
    }
};

Embedded &embedded()
{
    // Built on the first call. Both embedded benchmarks call this before their loops, so the
    // filling is never timed.
    static Embedded instance;
    return instance;
}

void BM_FeedEmbedded(benchmark::State &state)
{
    // Argument 1 times the own-history feed, 0 the global feed.
    const bool mine = state.range(0) != 0;
    FirestoreDB feed(embedded().store, [] { return std::optional<QString>(kMe); });
    for (auto _ : state) {
        const auto records = QCoro::waitFor(mine ? feed.userFeed() : feed.globalFeed());
        // Both feeds must return exactly the limit. The own feed can, since 50 documents are this
        // device's.
        if (!records || records.value().size() != FirestoreDB::kFeedLimit) {
            state.SkipWithError("the feed did not load 10 records");
            break;
        }
    }
}

void BM_FeedEmbeddedRawSql(benchmark::State &state)
{
    // A named connection of its own, so it does not share the store's default connection.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-raw"));
    database.setDatabaseName(embedded().store->databasePath());
    database.open();
    for (auto _ : state) {
        QSqlQuery sql(database);
        sql.setForwardOnly(true);
        // The query is prepared inside the loop, so preparation is part of each timed round, as it
        // would be per call.
        sql.prepare(QStringLiteral("SELECT fields FROM documents WHERE collection = ? AND createdAtRank IS NOT NULL"
                                   " ORDER BY createdAtRank DESC, createdAtKey DESC, id DESC LIMIT ?"));
        sql.addBindValue(QStringLiteral("generations"));
        sql.addBindValue(FirestoreDB::kFeedLimit);
        sql.exec();
        int rows = 0;
        while (sql.next())
            rows += !sql.value(0).toString().isEmpty();
        benchmark::DoNotOptimize(rows);
    }
    database.close();
    // The handle is reset before removeDatabase, because Qt will not cleanly remove a connection
    // that a QSqlDatabase still refers to.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-raw"));
}

std::shared_ptr<FirebaseFeedStore> firebase()
{
    // A new store on each call, pointed at the loopback Firestore and Storage fakes under the
    // project demo-bench.
    return std::make_shared<FirebaseFeedStore>(
        FirestoreClient::Config{FirebaseService::forEmulator(services().firestore().baseUrl()), QStringLiteral("demo-bench"),
                                QStringLiteral("(default)"), HttpClient::Options{}},
        StorageClient::Config{FirebaseService::forEmulator(services().storage().baseUrl()), QStringLiteral("demo-bench"),
                              HttpClient::Options{}});
}

void BM_FeedFirebase(benchmark::State &state)
{
    const bool mine = state.range(0) != 0;
    FirestoreDB feed(firebase(), [] { return std::optional<QString>(kMe); });
    for (auto _ : state) {
        const auto records = QCoro::waitFor(mine ? feed.userFeed() : feed.globalFeed());
        if (!records || records.value().size() != FirestoreDB::kFeedLimit) {
            state.SkipWithError("the feed did not load 10 records");
            break;
        }
    }
}

void BM_FeedFirebaseBareRequest(benchmark::State &state)
{
    const FeedQuery query{QStringLiteral("generations"), std::nullopt, FirestoreDB::kFeedLimit};
    // The body comes from FirebaseFeedStore's own builder, so the bare request sends the same
    // query bytes as the store.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("structuredQuery"), FirebaseFeedStore::structuredQuery(query)}})
                                .toJson(QJsonDocument::Compact);
    QUrl url = services().firestore().baseUrl();
    // Same project and database as firebase(), so the fake answers from the same planted
    // collection.
    url.setPath(QStringLiteral("/v1/projects/demo-bench/databases/(default)/documents:runQuery"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QNetworkReply *reply = manager.post(request, body);
        spinUntil([reply] { return reply->isFinished(); });
        benchmark::DoNotOptimize(reply->readAll().size());
        // deleteLater frees the reply when events are next processed, which the following
        // spinUntil does.
        reply->deleteLater();
    }
}

QList<QUrl> pictureUrls()
{
    QList<QUrl> urls;
    for (int i = 0; i < kPictures; ++i) {
        QUrl url = services().together().baseUrl();
        // Ten distinct paths on the Together fake, /bench/1000.jpeg to /bench/1009.jpeg, so each
        // picture is cached separately.
        url.setPath(QStringLiteral("/bench/%1.jpeg").arg(1000 + i));
        urls.append(url);
    }
    return urls;
}

// Starts all loads at once, as a feed of cards does, and waits for every picture.
bool loadAll(ImageDownloader &downloader, const QList<QUrl> &urls)
{
    int delivered = 0;
    bool all = true;
    // The callbacks are tied to this context, and the load handles are kept until every callback
    // has run.
    QObject context;
    std::vector<ImageLoad> loads;
    for (const QUrl &url : urls) {
        loads.push_back(downloader.load(url, ImagePriority::Normal, &context, [&](std::optional<QImage> image) {
            ++delivered;
            // A single missing or null image makes the whole round false, but it still counts as
            // delivered, so the wait below ends.
            all = all && image && !image->isNull();
        }));
    }
    spinUntil([&] { return delivered == urls.size(); });
    return all;
}

void BM_PicturesFromCache(benchmark::State &state)
{
    const bool memory = state.range(0) != 0;
    QTemporaryDir cache;
    ImageDownloader::Options options;
    options.diskCacheDirectory = cache.filePath(QStringLiteral("image-cache"));
    ImageDownloader downloader(options);
    downloader.policy().allowOrigin(services().together().baseUrl());
    const QList<QUrl> urls = pictureUrls();
    // The untimed first round fetches over the network and fills both caches.
    if (!loadAll(downloader, urls)) {
        state.SkipWithError("the pictures did not load");
        return;
    }
    // Requests are counted from here. A nonzero network_requests means a round missed both caches.
    const qsizetype before = services().together().requests().size();
    for (auto _ : state) {
        if (!memory) {
            // Only the clearing is paused, so the disk variant times reads from the disk cache
            // plus decoding.
            state.PauseTiming();
            downloader.clearMemoryCache();
            state.ResumeTiming();
        }
        if (!loadAll(downloader, urls)) {
            state.SkipWithError("a picture did not load");
            break;
        }
    }
    state.counters["network_requests"] = double(services().together().requests().size() - before);
    state.SetLabel(memory ? "memory cache" : "disk cache");
}

void BM_DecodeTenJpegs(benchmark::State &state)
{
    // One JPEG encoded once and decoded kPictures times, matching the ten-picture rounds without
    // any cache.
    const QByteArray jpeg = FakePictures::encoded(BenchPictures::noisy(), "JPEG");
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            QImage image;
            image.loadFromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

} // namespace

// Argument: 0 the global feed, 1 the own history (50 of the 1,000 documents are this device's).
BENCHMARK(BM_FeedEmbeddedRawSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeedEmbedded)->ArgName("mine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeedFirebaseBareRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeedFirebase)->ArgName("mine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTenJpegs)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 disk cache (memory cache emptied before each round), 1 memory cache.
BENCHMARK(BM_PicturesFromCache)->ArgName("memory")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
