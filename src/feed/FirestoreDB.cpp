/*
 * Connects the application to the feed. It picks a backend, either Firebase when the deployment
 * configures it or otherwise the embedded store, which the image downloader is allowed to read. It
 * then chains picture work: PNG encoding on the background pool, storage under a new name and
 * fetching of the download URL. Generation records become documents whose writes are counted
 * twice, by a process-wide counter and by a per-instance pending-work token, so callers can wait
 * for them to settle. Feed reads decode documents and silently drop any that fail. The callback
 * overloads run the coroutines and hand each outcome to a completion.
 */
#include "feed/FirestoreDB.h"

#include <atomic>

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirebaseFeedStore.h"
#include "platform/BackgroundPool.h"
#include "platform/DeploymentSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/Log.h"
#include "platform/images/ImageDownloader.h"
#include "platform/images/PixelLimit.h"
#include "platform/images/PngEncoder.h"

#include <QProcessEnvironment>
#include <QUuid>
#include <QtConcurrent>

#include <QCoroFuture>

namespace {

QString collection()
{
    return QString::fromLatin1(FirestoreDB::kCollection);
}

QCoro::Task<Result<FirestoreDB::StoredPicture>> store(std::shared_ptr<FeedStore> store, QByteArray png)
{
    // A fresh UUID per call gives each picture its own object, in the form "<collection>/<UUID in
    // upper case without braces>".
    const QString name = collection() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto stored = co_await store->putObject(name, png);
    if (!stored)
        co_return stored.error();
    // The picture is stored but its URL cannot be learned. This is returned as success with an
    // absent URL, keeping the name and bytes so the caller can still refer to the object.
    if (!stored.value()) {
        Log::line(QStringLiteral("could not get metadata"));
        co_return FirestoreDB::StoredPicture{name, std::nullopt, png};
    }
    auto url = co_await store->downloadUrl(*stored.value());
    if (!url)
        co_return url.error();
    co_return FirestoreDB::StoredPicture{name, url.value(), png};
}

QCoro::Task<Result<FirestoreDB::StoredPicture>> encodeAndStore(std::shared_ptr<FeedStore> feedStore, QImage image)
{
    // The size check comes before encoding, so an oversized image never reaches the encoder. A
    // null image is not checked here.
    if (!PixelLimit::allows(image.size()) && !image.isNull())
        co_return Error(QString::fromLatin1(FirestoreDB::kErrorDomain), FirestoreDB::PictureTooLarge,
                        QStringLiteral("The picture has more than 4096 \u00d7 4096 pixels."));
    // The image is captured by value, so the encoding does not depend on the caller's copy.
    QFuture<QByteArray> encoding = QtConcurrent::run(BackgroundPool::instance(), [image] { return PngEncoder::encode(image); });
    const QByteArray png = co_await encoding;
    // The encoder's empty output is its only failure signal.
    if (png.isEmpty())
        co_return Error(QString::fromLatin1(FirestoreDB::kErrorDomain), FirestoreDB::EncodingFailed,
                        QStringLiteral("The picture could not be encoded as PNG."));
    co_return co_await store(std::move(feedStore), png);
}

QCoro::Task<Result<std::optional<QUrl>>> upload(std::shared_ptr<FeedStore> feedStore, QImage image)
{
    auto stored = co_await encodeAndStore(std::move(feedStore), std::move(image));
    if (!stored)
        co_return stored.error();
    // Only the URL is kept, and it is absent when the store gave no metadata.
    co_return stored.value().downloadUrl;
}

QCoro::Task<Result<QList<FeedGeneration>>> readFeed(std::shared_ptr<FeedStore> store, FeedQuery query)
{
    auto documents = co_await store->query(std::move(query));
    if (!documents) {
        // The error is logged here and then passed on to the caller as well.
        Log::line(QStringLiteral("error getting posts: ") + documents.error().describe());
        co_return documents.error();
    }
    co_return FirestoreDB::decodeDocuments(documents.value());
}

// Shared by every FirestoreDB in the process. It counts only the time spent inside the store's
// addDocument.
std::atomic<int> writesInFlight{0};

// `pending` counts the write as under way for as long as this runs.
QCoro::Task<Result<QString>> write(std::shared_ptr<FeedStore> store, PendingWork::Token pending, QJsonObject fields)
{
    QString name = collection();
    // The increment and decrement sit directly around the await, so a failed write is uncounted
    // again just as a successful one is.
    ++writesInFlight;
    const Result<QString> written = co_await store->addDocument(std::move(name), std::move(fields));
    --writesInFlight;
    // Reported already as created; a later failure is still worth a line.
    if (!written)
        Log::line(QStringLiteral("Error writing to Firestore: ") + written.error().describe());
    // The token is otherwise unused. It lives in the coroutine frame, so the pending count ends
    // only when this coroutine does.
    Q_UNUSED(pending);
    co_return written;
}

// Lets a failure found before any store call be returned with the same task type as write.
template<typename T>
QCoro::Task<Result<T>> failed(Error error)
{
    co_return error;
}

// Keeps success or the error but drops the document path.
QCoro::Task<Status> withoutPath(QCoro::Task<Result<QString>> task)
{
    const Result<QString> written = co_await std::move(task);
    if (!written)
        co_return written.error();
    co_return Done{};
}

QCoro::Task<Result<QList<std::pair<QString, FeedGeneration>>>> readOwn(std::shared_ptr<FeedStore> store, FeedQuery query)
{
    auto documents = co_await store->documents(std::move(query));
    if (!documents)
        co_return documents.error();
    QList<std::pair<QString, FeedGeneration>> generations;
    // Each decodable document keeps its path, so the caller can address it later. Undecodable
    // documents are skipped without an error.
    for (const FeedDocument &document : std::as_const(documents.value())) {
        if (auto generation = FeedGeneration::fromDocumentFields(document.fields))
            generations.append({document.path, std::move(*generation)});
    }
    co_return generations;
}

QCoro::Task<> forget(QCoro::Task<Result<QString>> task)
{
    // The outcome is discarded; write has already logged a failure.
    co_await std::move(task);
}

// Hands a task's outcome to a completion, exactly once.
template<typename T, typename Completion>
QCoro::Task<> complete(QCoro::Task<Result<T>> task, Completion completion)
{
    // The value and the error are never both given to the completion.
    const auto result = co_await std::move(task);
    if (result)
        completion(result.value(), std::nullopt);
    else
        completion(std::nullopt, result.error());
}

} // namespace

// An empty identifier function falls back to the device's own identifier. Each instance gets its
// own pending-work set.
FirestoreDB::FirestoreDB(std::shared_ptr<FeedStore> store, DeviceIdentifier deviceIdentifier)
    : m_store(std::move(store))
    , m_deviceIdentifier(deviceIdentifier ? std::move(deviceIdentifier) : DeviceIdentifier(&DeviceInfo::deviceIdentifier))
    , m_writes(PendingWork::create())
{
}

FirestoreDB &FirestoreDB::shared()
{
    // Built on the first call only, so the backend is chosen from the settings and environment at
    // that moment and kept for the rest of the process.
    static FirestoreDB instance(storeFor(DeploymentSettings::instance(), QProcessEnvironment::systemEnvironment()));
    return instance;
}

std::shared_ptr<FeedStore> FirestoreDB::storeFor(const DeploymentSettings &settings, const QProcessEnvironment &environment)
{
    // Firebase is used whenever the settings configure it; the embedded store is the fallback.
    if (settings.hasFirebase())
        return FirebaseFeedStore::fromSettings(settings, environment);
    auto embedded = std::make_shared<EmbeddedFeedStore>(EmbeddedFeedStore::defaultDirectory());
    // Its download URLs are file URLs: let the downloader read them, and only them.
    ImageDownloader::shared().policy().allowDirectory(embedded->pictureDirectory());
    return embedded;
}

QCoro::Task<Result<std::optional<QUrl>>> FirestoreDB::uploadImage(QImage image)
{
    return upload(m_store, std::move(image));
}

QCoro::Task<Result<FirestoreDB::StoredPicture>> FirestoreDB::storeImage(QImage image)
{
    return encodeAndStore(m_store, std::move(image));
}

QCoro::Task<Result<FirestoreDB::StoredPicture>> FirestoreDB::uploadPng(QByteArray png)
{
    return store(m_store, std::move(png));
}

QCoro::Task<Status> FirestoreDB::removePicture(QString objectName)
{
    return m_store->removeObject(std::move(objectName));
}

void FirestoreDB::createGeneration(const FeedGeneration &generation)
{
    // Fire and forget: the write still runs and logs any failure, but no result reaches the
    // caller.
    forget(addGeneration(generation));
}

QCoro::Task<Status> FirestoreDB::writeGeneration(FeedGeneration generation)
{
    return withoutPath(addGeneration(std::move(generation)));
}

QCoro::Task<Result<QList<std::pair<QString, FeedGeneration>>>> FirestoreDB::ownGenerations(int limit)
{
    // The device identifier serves as the userId filter, so only this device's documents come
    // back, each with its path.
    return readOwn(m_store, FeedQuery{collection(), deviceIdentifier(), limit});
}

QCoro::Task<Result<QString>> FirestoreDB::addGeneration(FeedGeneration generation)
{
    const auto fields = generation.toDocumentFields();
    // An invalid date fails before the store is called and before any pending work is started, so
    // writesSettled does not wait for it.
    if (!fields) {
        Log::line(QStringLiteral("Error writing to Firestore: ") + fields.error().describe());
        return failed<QString>(fields.error());
    }
    Log::line(QStringLiteral("created new generation in firebase"));
    // Counted from here, before the first suspension: a waiter that comes next sees it.
    return write(m_store, PendingWork::start(m_writes), fields.value());
}

int FirestoreDB::writesInFlight()
{
    return ::writesInFlight.load();
}

QCoro::Task<bool> FirestoreDB::writesSettled(std::chrono::milliseconds bound) const
{
    // The result comes from PendingWork, limited by the given bound, over this instance's writes
    // only.
    return PendingWork::settled(m_writes, bound);
}

QCoro::Task<Result<QList<FeedGeneration>>> FirestoreDB::globalFeed()
{
    // No userId filter is used, so everybody's documents are read, newest first, up to kFeedLimit.
    return readFeed(m_store, FeedQuery{collection(), std::nullopt, kFeedLimit});
}

QCoro::Task<Result<QList<FeedGeneration>>> FirestoreDB::userFeed()
{
    // Without a device identifier the own history is that of the empty text, which is also what
    // this device then writes as its "userId".
    return readFeed(m_store, FeedQuery{collection(), m_deviceIdentifier().value_or(QString()), kFeedLimit});
}

void FirestoreDB::globalFeed(FeedCompletion completion)
{
    complete(globalFeed(), std::move(completion));
}

void FirestoreDB::userFeed(FeedCompletion completion)
{
    complete(userFeed(), std::move(completion));
}

QList<FeedGeneration> FirestoreDB::decodeDocuments(const QList<QJsonObject> &documents)
{
    QList<FeedGeneration> generations;
    // Order is kept and failures are dropped. For example, three documents where one lacks
    // "prompt" give two generations.
    for (const QJsonObject &fields : documents) {
        if (auto generation = FeedGeneration::fromDocumentFields(fields))
            generations.append(std::move(*generation));
    }
    return generations;
}
