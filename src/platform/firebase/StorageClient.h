#pragma once

#include "platform/Result.h"
#include "platform/firebase/FirebaseService.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QUrl>

#include <optional>

// Cloud Storage for Firebase over its v0 REST API: multipart upload without a content type,
// object metadata, and the token download URL. Runs on the calling thread's event loop.
class StorageClient final
{
public:
    struct Config
    {
        FirebaseService service;
        QString bucket;
        HttpClient::Options http;
    };

    static constexpr auto kErrorDomain = "FirebaseStorage";
    // Besides these, an error answer carries its HTTP status as the code.
    enum ErrorCode { NotConfigured = 9101, InvalidAnswer = 9102, NoDownloadUrl = 9103 };

    explicit StorageClient(Config config);

    // Stores the bytes under the object name; the object's metadata, or absent when the answer
    // carried none.
    QCoro::Task<Result<std::optional<QJsonObject>>> upload(QString objectName, QByteArray bytes) const;
    QCoro::Task<Result<QJsonObject>> metadata(QString objectName) const;
    // Deletes the object; one that is not there counts as deleted.
    QCoro::Task<Status> remove(QString objectName) const;

    // {storage}/v0/b/{bucket}/o/{name with "/" as %2F}?alt=media&token={token}
    QUrl downloadUrl(const QString &objectName, const QString &token) const;
    // The metadata of a 2xx upload answer body: absent when it carried none.
    static std::optional<QJsonObject> parseUploadAnswer(const QByteArray &body);
    // The metadata of a 2xx metadata answer body.
    static Result<QJsonObject> parseMetadataAnswer(const QByteArray &body);
    // The first of the metadata's comma-separated download tokens.
    static std::optional<QString> firstDownloadToken(const QJsonObject &metadata);

private:
    QString objectsPath() const;
    bool isConfigured() const;

    Config m_config;
};
