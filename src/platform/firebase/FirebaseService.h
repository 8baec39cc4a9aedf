#pragma once

#include "platform/Error.h"
#include "platform/Result.h"
#include "platform/Secret.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QUrl>

#include <optional>

class DeploymentSettings;

// Where Cloud Firestore or Cloud Storage for Firebase is reached and how its requests are
// authorised. As from the official web SDK, they carry the app identifier and no API key (security
// rules decide). Like the SDKs, an emulator named by its environment variable ("host:port") replaces
// the configured service: plain http to that host and the emulator's "Bearer owner" authorisation.
struct FirebaseService
{
    // Sent to the Installations and Remote Config services as the client's SDK version.
    static constexpr auto kSdkVersion = "pixovera:0.1.0";

    QUrl baseUrl;
    bool emulator = false;
    QString appId; // sent as X-Firebase-GMPID when set

    static FirebaseService firestore(const DeploymentSettings &settings, const QProcessEnvironment &environment);
    static FirebaseService storage(const DeploymentSettings &settings, const QProcessEnvironment &environment);
    static FirebaseService forEmulator(const QUrl &baseUrl);

    // The emulator's base URL from a variable's value ("127.0.0.1:8080" or "http://127.0.0.1:8080");
    // absent when empty or unusable.
    static std::optional<QUrl> emulatorUrl(const QString &hostVariable);

    // baseUrl plus the path (which must start with "/", already percent-encoded where needed).
    QUrl url(const QString &encodedPath) const;
    // A request for the URL that sends and accepts JSON.
    static QNetworkRequest jsonRequest(const QUrl &url);
    // Adds the app identifier and the emulator's authorisation header.
    void authorise(QNetworkRequest &request) const;

    // Sends the request; an answer outside 2xx becomes an error of the domain (errorFromAnswer).
    QCoro::Task<Result<HttpClient::Response>> exchange(QNetworkRequest request, QByteArray verb, QByteArray body,
                                                       HttpClient::Options http, QString errorDomain) const;
    // An error value for a non-2xx answer: the service's message when it sent one, with the
    // credential blanked out should the message quote it; the HTTP status is the code.
    static Error errorFromAnswer(const QString &domain, const HttpClient::Response &response, const Secret &credential = {});
    // The same for an "error" object the service sent (status: its HTTP status).
    static Error errorFromObject(const QString &domain, int status, const QJsonObject &error, const Secret &credential = {});
};
