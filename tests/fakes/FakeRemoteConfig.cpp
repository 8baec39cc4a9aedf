/*
 * Fakes Firebase Installations and the Remote Config fetch with three routes. Creating an
 * installation echoes the request's fid and hands back the fixed tokens, unless
 * failInstallations() set a nonzero status. Generating a token always returns kAuthToken. A fetch
 * returns the answerFetchWith() override if there is one, and otherwise the state, with the
 * entries from serve() only for UPDATE. serve() clears the override, so call answerFetchWith()
 * after serve().
 */
#include "fakes/FakeRemoteConfig.h"

#include <QJsonObject>

FakeRemoteConfig::FakeRemoteConfig(QObject *parent)
    : FakeHttpServer(parent)
{
    // The whole path must match, so this route and installationCreations() cover only create
    // calls, not the longer authTokens path.
    on("POST", QStringLiteral("/v1/projects/[^/]+/installations"), [this](const RecordedRequest &request) {
        // A status of 0 means success. The error carries no gRPC status, as Installations answers.
        if (m_installationsFailure != 0)
            return FakeResponse::googleError(m_installationsFailure, QStringLiteral("refused"));
        // When "fid" is missing, the fid is empty and the name ends in "installations/".
        const QString fid = request.json().value(QStringLiteral("fid")).toString();
        return FakeResponse::json(QJsonObject{
            {QStringLiteral("name"), QString(QStringLiteral("projects/1/installations/") + fid)},
            {QStringLiteral("fid"), fid},
            {QStringLiteral("refreshToken"), QString::fromLatin1(kRefreshToken)},
            {QStringLiteral("authToken"), QJsonObject{{QStringLiteral("token"), QString::fromLatin1(kAuthToken)},
                                                      {QStringLiteral("expiresIn"), QStringLiteral("604800s")}}}});
    });
    on("POST", QStringLiteral("/v1/projects/[^/]+/installations/[^/]+/authTokens:generate"), [](const RecordedRequest &) {
        return FakeResponse::json(QJsonObject{{QStringLiteral("token"), QString::fromLatin1(kAuthToken)},
                                              {QStringLiteral("expiresIn"), QStringLiteral("604800s")}});
    });
    on("POST", QStringLiteral("/v1/projects/[^/]+/namespaces/firebase:fetch"), [this](const RecordedRequest &) {
        if (m_fetchOverride)
            return *m_fetchOverride;
        QJsonObject answer{{QStringLiteral("state"), m_state}, {QStringLiteral("templateVersion"), QStringLiteral("7")}};
        // Any other state, such as NO_CHANGE, leaves out "entries" entirely.
        if (m_state == QStringLiteral("UPDATE")) {
            QJsonObject entries;
            for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
                entries.insert(it.key(), *it);
            answer.insert(QStringLiteral("entries"), entries);
        }
        // Only fetches answered here advance the counter, giving etag-1, etag-2 and so on.
        // Overridden fetches do not change it.
        return FakeResponse::json(answer).withHeader("ETag", "etag-" + QByteArray::number(++m_etagCounter));
    });
}

void FakeRemoteConfig::serve(QHash<QString, QString> entries, QString state)
{
    m_entries = std::move(entries);
    m_state = std::move(state);
    m_fetchOverride.reset();
}

void FakeRemoteConfig::answerFetchWith(FakeResponse response)
{
    m_fetchOverride = std::move(response);
}

void FakeRemoteConfig::failInstallations(int status)
{
    m_installationsFailure = status;
}

QList<RecordedRequest> FakeRemoteConfig::fetches() const
{
    // Uses the same pattern as the route, so it counts every fetch, including overridden ones.
    return requestsTo(QStringLiteral("/v1/projects/[^/]+/namespaces/firebase:fetch"));
}

QList<RecordedRequest> FakeRemoteConfig::installationCreations() const
{
    return requestsTo(QStringLiteral("/v1/projects/[^/]+/installations"));
}
