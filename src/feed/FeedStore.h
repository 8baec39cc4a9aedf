#pragma once

#include "platform/Result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

// Documents of one collection, newest "createdAt" first (documents without it are left out),
// at most `limit` of them, only those whose "userId" equals the text when one is given.
struct FeedQuery
{
    QString collection;
    std::optional<QString> userId;
    int limit = 10;
};

// One document of a query answer: its path ("generations/<id>") and its fields.
struct FeedDocument
{
    QString path;
    QJsonObject fields;
};

// A stored picture as the file store reported it.
struct StoredObject
{
    QString name; // e.g. "generations/<UUID>"
    QJsonObject metadata;
};

// Where feed documents and pictures live: a document store in Firestore's typed encoding and a file
// store. Backends run on the calling thread's event loop; every operation completes exactly once.
class FeedStore
{
public:
    virtual ~FeedStore() = default;

    // Stores the bytes as the named object; absent when the store reported no metadata.
    virtual QCoro::Task<Result<std::optional<StoredObject>>> putObject(QString name, QByteArray bytes) = 0;
    virtual QCoro::Task<Result<QUrl>> downloadUrl(StoredObject object) = 0;
    // Deletes the named object; one that is not there counts as deleted.
    virtual QCoro::Task<Status> removeObject(QString name) = 0;
    // Adds a document with an identifier chosen by the store; its path ("generations/<id>").
    virtual QCoro::Task<Result<QString>> addDocument(QString collection, QJsonObject fields) = 0;
    // The matching documents' fields, in order (their documents without the paths).
    virtual QCoro::Task<Result<QList<QJsonObject>>> query(FeedQuery query);
    // The same with each document's path.
    virtual QCoro::Task<Result<QList<FeedDocument>>> documents(FeedQuery query) = 0;
    // The fields of the document at a path; absent when there is none.
    virtual QCoro::Task<Result<std::optional<QJsonObject>>> document(QString path) = 0;
    // Deletes the document at a path; one that is not there counts as deleted.
    virtual QCoro::Task<Status> removeDocument(QString path) = 0;
    // The name of the object a download URL of this store points at; absent for any other URL.
    virtual std::optional<QString> objectName(const QUrl &downloadUrl) const = 0;

    // "<collection>/<id>" of plain segments: nothing else is ever asked of a store.
    static bool isDocumentPath(const QString &path);
};
