/*
 * Implements the feed store over two REST clients: a Firestore client for documents and a Storage
 * client for pictures. Both are configured once from deployment settings or emulator variables.
 * Document paths are checked before any request is made, and full Firestore resource names in
 * answers are cut down to "collection/id". Picture URLs need a download token, read from the
 * upload's metadata or fetched separately. objectName recognises this bucket's URLs by comparing
 * them with a URL the client builds itself.
 */
#include "feed/FirebaseFeedStore.h"

#include "platform/DeploymentSettings.h"
#include "platform/firebase/FirestoreValue.h"

#include <QJsonArray>

FirebaseFeedStore::FirebaseFeedStore(FirestoreClient::Config firestore, StorageClient::Config storage)
    : m_firestore(std::move(firestore))
    , m_storage(std::move(storage))
{
}

// The project id and bucket come from the settings. The service endpoints come from
// FirebaseService, which is given the environment as well.
std::shared_ptr<FirebaseFeedStore> FirebaseFeedStore::fromSettings(const DeploymentSettings &settings,
                                                                   const QProcessEnvironment &environment)
{
    using Key = DeploymentSettings::Key;
    FirestoreClient::Config firestore;
    firestore.service = FirebaseService::firestore(settings, environment);
    firestore.projectId = settings.value(Key::FirebaseProjectId);
    StorageClient::Config storage;
    storage.service = FirebaseService::storage(settings, environment);
    storage.bucket = settings.value(Key::FirebaseStorageBucket);
    return std::make_shared<FirebaseFeedStore>(std::move(firestore), std::move(storage));
}

QCoro::Task<Result<std::optional<StoredObject>>> FirebaseFeedStore::putObject(QString name, QByteArray bytes)
{
    auto uploaded = co_await m_storage.upload(name, std::move(bytes));
    if (!uploaded)
        co_return uploaded.error();
    // The upload succeeded but returned no metadata; this is passed on as absent rather than as an
    // error.
    if (!uploaded.value())
        co_return std::optional<StoredObject>();
    co_return std::optional<StoredObject>(StoredObject{name, *uploaded.value()});
}

QCoro::Task<Result<QUrl>> FirebaseFeedStore::downloadUrl(StoredObject object)
{
    // The upload's metadata normally carries the token; otherwise ask for the metadata, as the SDKs do.
    auto token = StorageClient::firstDownloadToken(object.metadata);
    if (!token) {
        auto metadata = co_await m_storage.metadata(object.name);
        if (!metadata)
            co_return metadata.error();
        // A second lookup can still find no token; the check below covers both the first and the
        // second attempt.
        token = StorageClient::firstDownloadToken(metadata.value());
    }
    if (!token)
        co_return Error(QString::fromLatin1(StorageClient::kErrorDomain), StorageClient::NoDownloadUrl,
                        QStringLiteral("The stored object has no download URL."));
    co_return m_storage.downloadUrl(object.name, *token);
}

QCoro::Task<Status> FirebaseFeedStore::removeObject(QString name)
{
    // Not a coroutine: the client's task is handed back as it is.
    return m_storage.remove(std::move(name));
}

QCoro::Task<Result<QString>> FirebaseFeedStore::addDocument(QString collection, QJsonObject fields)
{
    auto created = co_await m_firestore.createDocument(std::move(collection), std::move(fields));
    if (!created)
        co_return created.error();
    // Firestore answers with the created document's full resource name. relativePath reduces it to
    // the collection and id form that callers pass back to document and removeDocument.
    co_return FirestoreClient::relativePath(created.value().value(QStringLiteral("name")).toString());
}

QCoro::Task<Result<QList<FeedDocument>>> FirebaseFeedStore::documents(FeedQuery query)
{
    QJsonObject structured = structuredQuery(query);
    auto documents = co_await m_firestore.runQuery(std::move(structured));
    if (!documents)
        co_return documents.error();
    QList<FeedDocument> found;
    found.reserve(documents.value().size());
    // Each entry of the runQuery answer carries a full "name" and a "fields" object. A missing
    // "fields" becomes an empty object.
    for (const QJsonObject &document : std::as_const(documents.value()))
        found.append(FeedDocument{FirestoreClient::relativePath(document.value(QStringLiteral("name")).toString()),
                                  document.value(QStringLiteral("fields")).toObject()});
    co_return found;
}

QCoro::Task<Result<std::optional<QJsonObject>>> FirebaseFeedStore::document(QString path)
{
    // Rejected before any request is made. The error uses the Firestore client's domain and its
    // InvalidAnswer code.
    if (!isDocumentPath(path))
        co_return Error(QString::fromLatin1(FirestoreClient::kErrorDomain), FirestoreClient::InvalidAnswer,
                        QStringLiteral("The document path is not valid."));
    auto found = co_await m_firestore.getDocument(std::move(path));
    if (!found)
        co_return found.error();
    if (!found.value())
        co_return std::optional<QJsonObject>();
    // Only the document's fields are returned; the resource name and other top-level keys are
    // dropped.
    co_return std::optional<QJsonObject>(found.value()->value(QStringLiteral("fields")).toObject());
}

QCoro::Task<Status> FirebaseFeedStore::removeDocument(QString path)
{
    if (!isDocumentPath(path))
        co_return Error(QString::fromLatin1(FirestoreClient::kErrorDomain), FirestoreClient::InvalidAnswer,
                        QStringLiteral("The document path is not valid."));
    auto removed = co_await m_firestore.deleteDocument(std::move(path));
    co_return removed;
}

std::optional<QString> FirebaseFeedStore::objectName(const QUrl &downloadUrl) const
{
    // {storage}/v0/b/{bucket}/o/{name}?alt=media&token=…, issued by this store's bucket.
    const QUrl own = m_storage.downloadUrl(QStringLiteral("x"), QStringLiteral("t"));
    // The path is decoded, so an object name's "%2F" reads as '/'. Dropping the trailing "x"
    // leaves the prefix; for example, "/v0/b/bucket/o/x" becomes "/v0/b/bucket/o/".
    const QString prefix = own.path(QUrl::FullyDecoded).chopped(1);
    const QString path = downloadUrl.path(QUrl::FullyDecoded);
    if (downloadUrl.scheme() != own.scheme() || downloadUrl.host() != own.host() || downloadUrl.port() != own.port()
        || !path.startsWith(prefix) || path.size() == prefix.size())
        return std::nullopt;
    // For the path "/v0/b/bucket/o/generations/ABC", the name is "generations/ABC". The query
    // string, token included, plays no part in this.
    return path.mid(prefix.size());
}

QJsonObject FirebaseFeedStore::structuredQuery(const FeedQuery &query)
{
    auto field = [](const char *path) { return QJsonObject{{QStringLiteral("fieldPath"), QString::fromLatin1(path)}}; };
    // Documents are ordered by createdAt, newest first, and at most query.limit are returned.
    QJsonObject structured{
        {QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), query.collection}}}},
        {QStringLiteral("orderBy"), QJsonArray{QJsonObject{{QStringLiteral("field"), field("createdAt")},
                                                           {QStringLiteral("direction"), QStringLiteral("DESCENDING")}}}},
        {QStringLiteral("limit"), query.limit},
    };
    if (query.userId) {
        // With a userId of "abc", the body gains a single equality filter on userId. Without one,
        // every document of the collection can match.
        structured.insert(QStringLiteral("where"),
                          QJsonObject{{QStringLiteral("fieldFilter"),
                                       QJsonObject{{QStringLiteral("field"), field("userId")},
                                                   {QStringLiteral("op"), QStringLiteral("EQUAL")},
                                                   {QStringLiteral("value"), FirestoreValue::string(*query.userId)}}}});
    }
    return structured;
}
