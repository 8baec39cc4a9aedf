#pragma once

#include "fakes/FakeHttpServer.h"

#include <QList>

#include <chrono>
#include <QString>

#include <optional>

// Cloud Storage for Firebase's v0 REST API on loopback: multipart and raw uploads, object metadata
// with download tokens, downloads that check the token, and deletion. Object names must be sent with "/"
// encoded as %2F in paths, as the service requires.
class FakeStorage final : public FakeHttpServer
{
public:
    struct Object
    {
        QString bucket;
        QString name;
        QByteArray bytes;
        QByteArray contentType;
        QString token;
        qint64 generation = 0;
    };

    explicit FakeStorage(QObject *parent = nullptr);

    QList<Object> objects() const { return m_objects; }
    std::optional<Object> object(const QString &name) const;

    // Keeps the objects in files in this folder: loads what an earlier run left there and writes
    // every upload through (an upload that cannot be kept fails). False, with the reason in error,
    // when the folder's index cannot be read.
    bool persistIn(const QString &directory, QString &error);

    // Replaces the upload answer (error statuses, no metadata, garbage, hangs).
    void answerUploadsWith(std::optional<FakeResponse> response);
    // Keeps each upload at once but answers it only after this wait.
    void delayUploadAnswers(std::chrono::milliseconds delay) { m_uploadDelay = delay; }
    void answerDeletesWith(std::optional<FakeResponse> response);
    // Where metadata answers carry the download tokens.
    enum class Tokens { Everywhere, NotInUploadAnswers, Nowhere };
    void setDownloadTokens(Tokens tokens);

    QList<RecordedRequest> uploads() const;
    QList<RecordedRequest> downloads() const;
    QList<RecordedRequest> deletes() const;

    static FakeResponse error(int status, const QString &message);

private:
    FakeResponse upload(const RecordedRequest &request, const QString &bucket, const QString &pathName);
    FakeResponse get(const RecordedRequest &request);
    QJsonObject metadata(const Object &object, bool withTokens) const;
    FakeResponse remove(const RecordedRequest &request);
    bool save(const Object &changed) const;
    bool saveIndex() const;
    static QString fileName(const Object &object);

    QList<Object> m_objects;
    std::optional<FakeResponse> m_uploadOverride;
    std::chrono::milliseconds m_uploadDelay{0};
    std::optional<FakeResponse> m_deleteOverride;
    Tokens m_tokens = Tokens::Everywhere;
    qint64 m_generation = 1700000000000000;
    QString m_stateDirectory;
};
