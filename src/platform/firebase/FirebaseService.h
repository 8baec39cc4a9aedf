#pragma once

#include "platform/Secret.h"

#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QUrl>

#include <optional>

class DeploymentSettings;

// Where one Firebase REST service is reached and how its requests are authorised. Like the official
// SDKs, an emulator named by its environment variable ("host:port") replaces the configured service:
// plain http to that host, no API key, and the emulator's "Bearer owner" authorisation.
struct FirebaseService
{
    QUrl baseUrl;
    bool emulator = false;
    Secret apiKey; // sent only to the real service

    static FirebaseService firestore(const DeploymentSettings &settings, const QProcessEnvironment &environment);
    static FirebaseService storage(const DeploymentSettings &settings, const QProcessEnvironment &environment);
    static FirebaseService forEmulator(const QUrl &baseUrl);

    // The emulator's base URL from a variable's value ("127.0.0.1:8080" or "http://127.0.0.1:8080");
    // absent when empty or unusable.
    static std::optional<QUrl> emulatorUrl(const QString &hostVariable);

    // baseUrl plus the path (which must start with "/", already percent-encoded where needed).
    QUrl url(const QString &encodedPath) const;
    // Adds the emulator's authorisation header.
    void authorise(QNetworkRequest &request) const;
    // Whether an API key may be sent: never in clear text beyond this machine.
    bool mayCarrySecrets() const;
};
