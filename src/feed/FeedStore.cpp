/*
 * Holds the backend-independent parts of every feed store: the document path check, and the query
 * that reduces documents to their fields.
 */
#include "feed/FeedStore.h"

#include <QRegularExpression>

bool FeedStore::isDocumentPath(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9_-]+/[A-Za-z0-9_-]+$)"));
    return pattern.match(path).hasMatch();
}

QCoro::Task<Result<QList<QJsonObject>>> FeedStore::query(FeedQuery query)
{
    QCoro::Task<Result<QList<FeedDocument>>> finding = documents(std::move(query));
    const Result<QList<FeedDocument>> found = co_await std::move(finding);
    // A backend's error is passed through unchanged. On success, the backend's order is kept.
    if (!found)
        co_return found.error();
    QList<QJsonObject> fields;
    fields.reserve(found.value().size());
    for (const FeedDocument &document : found.value())
        fields.append(document.fields);
    co_return fields;
}
