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
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9_-][A-Za-z0-9._-]*(/[A-Za-z0-9_-][A-Za-z0-9._-]*)*$)"));
    return pattern.match(name).hasMatch();
}

} // namespace

EmbeddedFeedStore::EmbeddedFeedStore(QString directory)
    : m_directory(std::move(directory))
{
    OwnerOnly::makeFolder(pictureDirectory());
    m_databasePool.setMaxThreadCount(1);
}

EmbeddedFeedStore::~EmbeddedFeedStore()
{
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
    QFuture<bool> writing = QtConcurrent::run([path, bytes] { return AtomicFile::write(path, bytes, OwnerOnly::kFile); });
    const bool written = co_await writing;
    if (!written)
        co_return storeError(WriteFailed, QStringLiteral("The picture could not be written to the picture folder."));
    const QJsonObject metadata{{QStringLiteral("name"), name}, {QStringLiteral("size"), QString::number(bytes.size())}};
    co_return std::optional<StoredObject>(StoredObject{name, metadata});
}

QCoro::Task<Result<QUrl>> EmbeddedFeedStore::downloadUrl(StoredObject object)
{
    if (!isValidObjectName(object.name) || !QFileInfo(objectPath(object.name)).isFile())
        co_return storeError(NotFound, QStringLiteral("The stored object does not exist."));
    co_return QUrl::fromLocalFile(objectPath(object.name));
}

QCoro::Task<Status> EmbeddedFeedStore::removeObject(QString name)
{
    if (!isValidObjectName(name))
        co_return storeError(InvalidArgument, QStringLiteral("The object name is not valid."));
    const QString path = objectPath(name);
    QFuture<bool> removing = QtConcurrent::run([path] { return QFile::remove(path) || !QFileInfo::exists(path); });
    const bool removed = co_await removing;
    if (!removed)
        co_return storeError(WriteFailed, QStringLiteral("The picture could not be removed from the picture folder."));
    co_return Done{};
}

QCoro::Task<Status> EmbeddedFeedStore::addDocument(QString collection, QJsonObject fields)
{
    const QString path = databasePath();
    QFuture<Status> inserting = QtConcurrent::run(&m_databasePool, [path, collection, fields] {
        return SqliteFeedDatabase(path).insert(collection, fields);
    });
    Status inserted = co_await inserting;
    co_return inserted;
}

QCoro::Task<Result<QList<QJsonObject>>> EmbeddedFeedStore::query(FeedQuery query)
{
    const QString path = databasePath();
    QFuture<Result<QList<QJsonObject>>> selecting =
        QtConcurrent::run(&m_databasePool, [path, query] { return SqliteFeedDatabase(path).select(query); });
    Result<QList<QJsonObject>> selected = co_await selecting;
    co_return selected;
}

QStringList EmbeddedFeedStore::queryPlan(const FeedQuery &query)
{
    const QString path = databasePath();
    return QtConcurrent::run(&m_databasePool, [path, query] { return SqliteFeedDatabase(path).plan(query); }).result();
}
