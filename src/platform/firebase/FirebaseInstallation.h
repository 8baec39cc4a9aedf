#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>

#include <chrono>

// A Firebase installation of this device: its identifier (FID) and a current auth token, created
// and refreshed over the Installations REST API. The FID lives in the data directory, the tokens in
// the secret store.
class FirebaseInstallation final
{
public:
    struct Project
    {
        QString installationsUrl;
        QString projectId;
        QString appId;
        Secret apiKey;
        std::chrono::milliseconds timeout = std::chrono::seconds(60);
        QString iosBundleId; // sent as X-Ios-Bundle-Identifier when set
    };

    struct Credentials
    {
        QString fid;
        Secret authToken;
    };

    explicit FirebaseInstallation(Project project, QString dataDirectory);

    // A FID and a valid auth token: registers the installation or refreshes its token when needed.
    QCoro::Task<Result<Credentials>> credentials();

    // A new FID as Firebase makes them: 17 random bytes, the first set to 0x70 + (byte % 16),
    // base64url without padding, first 22 characters.
    static QString makeFid();
    static bool isValidFid(const QString &fid);

    static constexpr auto kErrorDomain = "FirebaseInstallations";

private:
    QNetworkRequest request(const QUrl &url) const;
    QCoro::Task<Result<Credentials>> registerInstallation();
    QCoro::Task<Result<Credentials>> refreshToken(const QString &fid, const Secret &refreshToken);
    // Keeps the installation for later launches; an installation that cannot be kept would be
    // registered anew on every launch.
    Status store(const QString &fid, const Secret &refreshToken, const Secret &authToken, qint64 expiresAtMs);

    Project m_project;
    QString m_stateFile;
};
