#pragma once

#include "fakes/FakeHttpServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Cloud Firestore's REST v1 on loopback: createDocument with an automatic id and runQuery with a
// field filter (EQUAL), orders and a limit, ordered as Firestore orders values (by type, then
// value; documents without an order field left out). Documents of any shape can be planted.
class FakeFirestore final : public FakeHttpServer
{
public:
    struct Document
    {
        QString collection;
        QString id;
        QJsonObject fields;
        QString createTime;
    };

    explicit FakeFirestore(QObject *parent = nullptr);

    // Plants a document as given, whatever its shape; returns its id.
    QString insert(const QString &collection, const QJsonObject &fields);
    QList<Document> documents(const QString &collection = QStringLiteral("generations")) const;

    // Keeps the documents in a file in this folder: loads what an earlier run left there and writes
    // every created document through (a create that cannot be kept fails). False, with the reason
    // in error, when the file there cannot be read.
    bool persistIn(const QString &directory, QString &error);

    // Replaces the answers (error statuses, garbage, truncation, hangs).
    void answerCreatesWith(std::optional<FakeResponse> response);
    void answerQueriesWith(std::optional<FakeResponse> response);
    void answerGetsWith(std::optional<FakeResponse> response);
    void answerDeletesWith(std::optional<FakeResponse> response);
    // Delays the answer of each query by what this returns for its structured query.
    void delayQueries(std::function<std::chrono::milliseconds(const QJsonObject &structuredQuery)> delay);
    // Without the composite index, an equality filter plus an order on another field fails as
    // Firestore fails it (400 FAILED_PRECONDITION).
    void setCompositeIndex(bool present);

    QList<RecordedRequest> creates() const;
    QList<RecordedRequest> queries() const;
    // Reads and deletes of single documents ("…/documents/<collection>/<id>").
    QList<RecordedRequest> gets() const;
    QList<RecordedRequest> deletes() const;

    static FakeResponse error(int status, const QString &grpcStatus, const QString &message, bool inArray = false);

private:
    FakeResponse create(const RecordedRequest &request, const QString &collection);
    FakeResponse runQuery(const RecordedRequest &request);
    FakeResponse get(const RecordedRequest &request);
    FakeResponse remove(const RecordedRequest &request);
    QJsonObject documentJson(const Document &document) const;
    bool save() const;

    QList<Document> m_documents;
    std::optional<FakeResponse> m_createOverride;
    std::optional<FakeResponse> m_queryOverride;
    std::optional<FakeResponse> m_getOverride;
    std::optional<FakeResponse> m_deleteOverride;
    std::function<std::chrono::milliseconds(const QJsonObject &)> m_queryDelay;
    bool m_compositeIndex = true;
    qint64 m_clock = 0;
    QString m_stateFile;
};
