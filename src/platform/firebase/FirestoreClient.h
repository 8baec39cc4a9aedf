#pragma once

#include "platform/Result.h"
#include "platform/firebase/FirebaseService.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// Cloud Firestore over REST v1: create a document with an automatic identifier, and run a
// structured query. Runs on the calling thread's event loop.
class FirestoreClient final
{
public:
    struct Config
    {
        FirebaseService service;
        QString projectId;
        QString databaseId = QStringLiteral("(default)");
        HttpClient::Options http;
    };

    static constexpr auto kErrorDomain = "Firestore";
    // Besides these, an error answer carries its HTTP status as the code.
    enum ErrorCode { InvalidAnswer = 9001, NotConfigured = 9002 };

    explicit FirestoreClient(Config config);

    // The created document ("name", "fields", "createTime", ...).
    QCoro::Task<Result<QJsonObject>> createDocument(QString collection, QJsonObject fields) const;
    // The document at "<collection>/<id>" ("name", "fields", ...); absent when there is none.
    QCoro::Task<Result<std::optional<QJsonObject>>> getDocument(QString path) const;
    // Deletes the document at "<collection>/<id>"; one that is not there counts as deleted.
    QCoro::Task<Status> deleteDocument(QString path) const;
    // "<collection>/<id>" of a document's full name ("projects/…/documents/<collection>/<id>").
    static QString relativePath(const QString &name);
    // The documents of the answer, in its order; an answer without documents is an empty list.
    QCoro::Task<Result<QList<QJsonObject>>> runQuery(QJsonObject structuredQuery) const;

    // The documents of a 2xx runQuery answer body; an error element in the stream fails it.
    static Result<QList<QJsonObject>> parseQueryAnswer(const QByteArray &body, const Secret &credential = {});

private:
    QNetworkRequest request(const QString &encodedPath) const;
    QString documentsPath() const;

    Config m_config;
};
