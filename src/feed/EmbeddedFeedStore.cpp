/*
 * Keeps the feed on local disk: documents go through a SQLite database file, and pictures are
 * stored as files under a folder, both inside one directory given at construction. Object names
 * are checked against a strict pattern before any file is touched. A picture's download URL is its
 * file URL, and objectName reverses that mapping. File writes and removals run on Qt's global
 * pool. Database work runs on a private pool of one thread, so SQL operations run one after
 * another; each opens the database file afresh from the path it captured.
 */
#include "feed/EmbeddedFeedStore.h"

#include "feed/SqliteFeedDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/DeploymentSettings.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include <QCoroFuture>

namespace {

Error storeError(int code, const QString &text)
{
    return Error(QString::fromLatin1(EmbeddedFeedStore::kErrorDomain), code, text);
}

// Object names are relative paths of plain segments: nothing that could leave the picture folder.
bool isValidObjectName(const QString &name)
{
    // Each segment starts with a letter, digit, '_' or '-', so no segment can be "." or "..", and
    // empty segments or a leading '/' cannot occur. For example, "generations/AB12.png" matches,
    // but "../x", "/a" and "a//b" do not.
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9_-][A-Za-z0-9._-]*(/[A-Za-z0-9_-][A-Za-z0-9._-]*)*$)"));
    return pattern.match(name).hasMatch();
}

} // namespace

EmbeddedFeedStore::EmbeddedFeedStore(QString directory)
    : m_directory(std::move(directory))
{
    // Only the picture folder is created here. The database file's own directory is left to the
    // database code.
    OwnerOnly::makeFolder(pictureDirectory());
    // With a single thread, queued database operations never overlap.
    m_databasePool.setMaxThreadCount(1);
}

EmbeddedFeedStore::~EmbeddedFeedStore()
{
    // Database work still queued runs to its end before the pool is destroyed.
    m_databasePool.waitForDone();
}

QString EmbeddedFeedStore::defaultDirectory()
{
    return DeploymentSettings::dataDirectory() + QStringLiteral("/feed");
}

QString EmbeddedFeedStore::databasePath() const
{
    return m_directory + QStringLiteral("/feed.sqlite");
}

QString EmbeddedFeedStore::pictureDirectory() const
{
    return m_directory + QStringLiteral("/pictures");
}

QString EmbeddedFeedStore::objectPath(const QString &name) const
{
    return pictureDirectory() + QLatin1Char('/') + name;
}

QCoro::Task<Result<std::optional<StoredObject>>> EmbeddedFeedStore::putObject(QString name, QByteArray bytes)
{
    if (!isValidObjectName(name))
        co_return storeError(InvalidArgument, QStringLiteral("The object name is not valid."));
    const QString path = objectPath(name);
    // The lambda captures only the path and the bytes, so the write does not depend on this
    // object. It runs on the global pool, not the database pool.
    QFuture<bool> writing = QtConcurrent::run([path, bytes] { return AtomicFile::write(path, bytes, OwnerOnly::kFile); });
    const bool written = co_await writing;
    if (!written)
        co_return storeError(WriteFailed, QStringLiteral("The picture could not be written to the picture folder."));
    // Metadata is always produced here, so this store never answers "no metadata". The size is the
    // byte count written as text.
    const QJsonObject metadata{{QStringLiteral("name"), name}, {QStringLiteral("size"), QString::number(bytes.size())}};
    co_return std::optional<StoredObject>(StoredObject{name, metadata});
}

QCoro::Task<Result<QUrl>> EmbeddedFeedStore::downloadUrl(StoredObject object)
{
    // The object's metadata is not consulted. An existing regular file at the name's path is all
    // that is needed.
    if (!isValidObjectName(object.name) || !QFileInfo(objectPath(object.name)).isFile())
        co_return storeError(NotFound, QStringLiteral("The stored object does not exist."));
    co_return QUrl::fromLocalFile(objectPath(object.name));
}

QCoro::Task<Status> EmbeddedFeedStore::removeObject(QString name)
{
    if (!isValidObjectName(name))
        co_return storeError(InvalidArgument, QStringLiteral("The object name is not valid."));
    const QString path = objectPath(name);
    // A file that was never there makes remove() return false, but !exists() then makes it count
    // as removed. The removal fails only when the file is still present afterwards.
    QFuture<bool> removing = QtConcurrent::run([path] { return QFile::remove(path) || !QFileInfo::exists(path); });
    const bool removed = co_await removing;
    if (!removed)
        co_return storeError(WriteFailed, QStringLiteral("The picture could not be removed from the picture folder."));
    co_return Done{};
}

QCoro::Task<Result<QString>> EmbeddedFeedStore::addDocument(QString collection, QJsonObject fields)
{
    const QString path = databasePath();
    // Only the path and the arguments are captured. The database is opened inside the worker
    // thread for this one insert.
    QFuture<Result<QString>> inserting = QtConcurrent::run(&m_databasePool, [path, collection, fields] {
        return SqliteFeedDatabase(path).insert(collection, fields);
    });
    Result<QString> inserted = co_await inserting;
    co_return inserted;
}

QCoro::Task<Result<QList<FeedDocument>>> EmbeddedFeedStore::documents(FeedQuery query)
{
    const QString path = databasePath();
    QFuture<Result<QList<FeedDocument>>> selecting =
        QtConcurrent::run(&m_databasePool, [path, query] { return SqliteFeedDatabase(path).select(query); });
    Result<QList<FeedDocument>> selected = co_await selecting;
    co_return selected;
}

QCoro::Task<Result<std::optional<QJsonObject>>> EmbeddedFeedStore::document(QString documentPath)
{
    if (!isDocumentPath(documentPath))
        co_return storeError(InvalidArgument, QStringLiteral("The document path is not valid."));
    const QString path = databasePath();
    // isDocumentPath allows exactly one '/', so "generations/ABC" splits into the collection
    // "generations" and the id "ABC".
    const QString collection = documentPath.section(QLatin1Char('/'), 0, 0);
    const QString id = documentPath.section(QLatin1Char('/'), 1, 1);
    QFuture<Result<std::optional<QJsonObject>>> reading = QtConcurrent::run(&m_databasePool, [path, collection, id] {
        return SqliteFeedDatabase(path).document(collection, id);
    });
    Result<std::optional<QJsonObject>> read = co_await reading;
    co_return read;
}

QCoro::Task<Status> EmbeddedFeedStore::removeDocument(QString documentPath)
{
    if (!isDocumentPath(documentPath))
        co_return storeError(InvalidArgument, QStringLiteral("The document path is not valid."));
    const QString path = databasePath();
    const QString collection = documentPath.section(QLatin1Char('/'), 0, 0);
    const QString id = documentPath.section(QLatin1Char('/'), 1, 1);
    QFuture<Status> removing = QtConcurrent::run(&m_databasePool, [path, collection, id] {
        return SqliteFeedDatabase(path).remove(collection, id);
    });
    Status removed = co_await removing;
    co_return removed;
}

std::optional<QString> EmbeddedFeedStore::objectName(const QUrl &downloadUrl) const
{
    if (!downloadUrl.isLocalFile())
        return std::nullopt;
    // Both sides are cleaned, so paths such as ".." or "//" are folded before the comparison. The
    // trailing '/' keeps a sibling folder such as "pictures2" from matching.
    const QString prefix = QDir::cleanPath(pictureDirectory()) + QLatin1Char('/');
    const QString file = QDir::cleanPath(downloadUrl.toLocalFile());
    if (!file.startsWith(prefix))
        return std::nullopt;
    // For a file at <dir>/pictures/generations/X, the name is "generations/X". It must still pass
    // the name pattern, so a bare folder or an odd name gives absent.
    const QString name = file.mid(prefix.size());
    if (!isValidObjectName(name))
        return std::nullopt;
    return name;
}

QStringList EmbeddedFeedStore::queryPlan(const FeedQuery &query)
{
    const QString path = databasePath();
    // result() blocks the caller until the single database thread has run the query, behind any
    // work already queued there.
    return QtConcurrent::run(&m_databasePool, [path, query] { return SqliteFeedDatabase(path).plan(query); }).result();
}
