/*
 * Wraps another FeedStore and forwards every call to it unchanged. Only query also updates a
 * counter. A test can process events until the counter reaches the number it expects, instead of
 * sleeping. The inner store is held by reference, so it must outlive this wrapper.
 */
#pragma once

#include "feed/FeedStore.h"

#include <QCoroTask>

// A feed backend's store that counts the queries it has answered: tests wait for an answer by that
// count instead of by time.
class CountingFeedStore final : public FeedStore
{
public:
    explicit CountingFeedStore(FeedStore &inner)
        : m_inner(inner)
    {
    }
    // Counts only query calls whose inner task has finished, failed ones included. Calls to
    // documents() are not counted.
    int answered = 0;

    QCoro::Task<Result<std::optional<StoredObject>>> putObject(QString name, QByteArray bytes) override
    {
        return m_inner.putObject(std::move(name), std::move(bytes));
    }
    QCoro::Task<Result<QUrl>> downloadUrl(StoredObject object) override { return m_inner.downloadUrl(std::move(object)); }
    QCoro::Task<Status> removeObject(QString name) override { return m_inner.removeObject(std::move(name)); }
    QCoro::Task<Result<QString>> addDocument(QString collection, QJsonObject fields) override
    {
        return m_inner.addDocument(std::move(collection), std::move(fields));
    }
    QCoro::Task<Result<QList<FeedDocument>>> documents(FeedQuery query) override { return m_inner.documents(std::move(query)); }
    QCoro::Task<Result<std::optional<QJsonObject>>> document(QString path) override { return m_inner.document(std::move(path)); }
    QCoro::Task<Status> removeDocument(QString path) override { return m_inner.removeDocument(std::move(path)); }
    std::optional<QString> objectName(const QUrl &downloadUrl) const override { return m_inner.objectName(downloadUrl); }
    QCoro::Task<Result<QList<QJsonObject>>> query(FeedQuery query) override
    {
        // The count rises only after the answer exists. A test that sees the count change can
        // therefore rely on the result having been produced.
        auto documents = co_await m_inner.query(std::move(query));
        ++answered;
        co_return documents;
    }

private:
    FeedStore &m_inner;
};
