#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"

#include <QCoroTask>
#include <QHash>
#include <QLocale>
#include <QReadWriteLock>
#include <QSet>
#include <QString>

#include <chrono>

#include <optional>

// A Remote Config client over REST: in-app defaults, activated values kept across launches, and
// fetch-and-activate through Firebase Installations and the "firebase" namespace fetch.
// Reads are safe from any thread.
class RemoteConfigClient final
{
public:
    struct Project
    {
        QString projectId;
        QString appId;
        Secret apiKey;
        QString installationsUrl;
        QString remoteConfigUrl;
        std::chrono::milliseconds timeout = std::chrono::seconds(60); // each request of a fetch
        QString iosBundleId; // sent as X-Ios-Bundle-Identifier with the API key when set
    };

    enum class FetchStatus { FetchedFromRemote, UsingPreFetchedData };
    static QString statusText(FetchStatus status);

    static constexpr auto kErrorDomain = "RemoteConfig";
    enum ErrorCode { NotConfigured = 8001, FetchFailed = 8003, InvalidAnswer = 8004, NotKept = 8005 };

    // Values of the keys in secretKeys are persisted in the secret store, the others in the data
    // directory.
    RemoteConfigClient(Project project, QString dataDirectory, QSet<QString> secretKeys);

    void setDefaults(QHash<QString, QString> defaults);
    // The active value, else the default, else absent.
    std::optional<QString> value(const QString &key) const;
    bool hasActiveValue(const QString &key) const;

    QCoro::Task<Result<FetchStatus>> fetchAndActivate();

    // Reads the body of a 200 fetch answer: the entries to activate, or absent when the server says
    // nothing changed.
    static Result<std::optional<QHash<QString, QString>>> parseFetchAnswer(const QByteArray &body);

    // The fetch's "language_code": the locale as a BCP 47 tag with its region ("en-US", "de-CH",
    // "sr-Latn-RS"); "en-US" for the C and POSIX locales.
    static QString languageCode(const QLocale &locale);

    // Replaces the active values with these once they are persisted; when they cannot be, the
    // earlier values stay active and the error is returned.
    Status activate(QHash<QString, QString> entries);

private:
    bool isConfigured() const;
    void load();
    // The access keys among the values become known to the redaction of log lines.
    void rememberSecrets(const QHash<QString, QString> &values) const;
    Status activate(QHash<QString, QString> entries, const QString &etag);
    Status persist(const QHash<QString, QString> &entries, const QString &etag);

    Project m_project;
    QString m_dataDirectory;
    QString m_valuesFile;
    QSet<QString> m_secretKeys;

    mutable QReadWriteLock m_lock;
    QHash<QString, QString> m_defaults;
    QHash<QString, QString> m_active;
    QString m_etag;
};
