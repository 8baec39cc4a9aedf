#pragma once

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QString>

#include <optional>

// Firebase Installations and the Remote Config "firebase" namespace fetch, on one loopback server.
class FakeRemoteConfig final : public FakeHttpServer
{
public:
    explicit FakeRemoteConfig(QObject *parent = nullptr);

    // What the fetch answers: entries and state (UPDATE by default).
    void serve(QHash<QString, QString> entries, QString state = QStringLiteral("UPDATE"));
    // Replaces the fetch answer entirely (error statuses, garbage, delays, hangs).
    void answerFetchWith(FakeResponse response);
    // Makes the Installations create call fail with this status.
    void failInstallations(int status);

    QList<RecordedRequest> fetches() const;
    QList<RecordedRequest> installationCreations() const;

    static constexpr auto kAuthToken = "fake-auth-token";
    static constexpr auto kRefreshToken = "fake-refresh-token";

private:
    QHash<QString, QString> m_entries;
    QString m_state = QStringLiteral("UPDATE");
    std::optional<FakeResponse> m_fetchOverride;
    int m_installationsFailure = 0;
    int m_etagCounter = 0;
};
