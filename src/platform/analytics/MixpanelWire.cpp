/*
 * Turns analytics events into the JSON that the Mixpanel /track endpoint takes, and reads its
 * answers. queuedEvent builds one compact object per event, stored without token or identity.
 * batchBody later parses the stored payloads, adds token and distinct_id, and packs them into one
 * array. trackUrl names the endpoint, and judge maps the HTTP result to Accepted, Rejected or
 * Failed, so the sender keeps, drops or retries the batch.
 */
#include "platform/analytics/MixpanelWire.h"

#include "platform/net/UrlPath.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUuid>

namespace MixpanelWire {

QByteArray queuedEvent(const QString &name, const AnalyticsProperties &properties, const QString &appVersion)
{
    QJsonObject values{
        {QStringLiteral("mp_lib"), QStringLiteral("qt")},
        {QStringLiteral("$os"), QSysInfo::productType()},
        {QStringLiteral("$app_version_string"), appVersion},
    };
    // Caller properties are inserted after the library's three, so a caller key such as "$os"
    // replaces the library's value.
    for (const AnalyticsProperty &property : properties)
        values.insert(property.key, property.value.toJson());
    // Set last so that no caller's property can replace them.
    values.insert(QStringLiteral("time"), QJsonValue(QDateTime::currentMSecsSinceEpoch()));
    // A fresh random id for each call, written as 32 hex digits without braces or hyphens.
    values.insert(QStringLiteral("$insert_id"), QUuid::createUuid().toString(QUuid::Id128));
    const QJsonObject event{{QStringLiteral("event"), name}, {QStringLiteral("properties"), values}};
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

QByteArray batchBody(const QList<QByteArray> &queued, const Secret &token, const QString &distinctId,
                     qsizetype *skipped)
{
    QJsonArray events;
    qsizetype damaged = 0;
    for (const QByteArray &payload : queued) {
        // A payload that is not valid JSON, or is not an object, gives an empty object and so
        // fails the check below. Example: three payloads, one cut short, give an array of two and
        // set skipped to 1.
        QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (!event.value(QStringLiteral("event")).isString()) {
            ++damaged;
            continue;
        }
        QJsonObject properties = event.value(QStringLiteral("properties")).toObject();
        // token and distinct_id overwrite any stored property of the same name.
        properties.insert(QStringLiteral("token"), token.reveal());
        properties.insert(QStringLiteral("distinct_id"), distinctId);
        event.insert(QStringLiteral("properties"), properties);
        events.append(event);
    }
    if (skipped)
        *skipped = damaged;
    // An empty queue or an all-damaged one yields an empty QByteArray, which the caller takes as
    // nothing to send.
    if (events.isEmpty())
        return {};
    return QJsonDocument(events).toJson(QJsonDocument::Compact);
}

QUrl trackUrl(const QUrl &server)
{
    QUrl url = server;
    url.setPath(UrlPath::withoutTrailingSlashes(url.path()) + QStringLiteral("/track"));
    return url;
}

Verdict judge(const Result<HttpClient::Response> &answer)
{
    if (!answer)
        return {Outcome::Failed, answer.error().describe()};
    const int status = answer.value().statusCode;
    // Trimmed so that "1" followed by a newline still counts as accepted; any other 2xx body is
    // Failed.
    const QByteArray body = answer.value().body.trimmed();
    if (answer.value().isSuccess()) {
        if (body == "1")
            return {Outcome::Accepted, {}};
        if (body == "0")
            return {Outcome::Rejected, QStringLiteral("refused by the server")};
        return {Outcome::Failed, QStringLiteral("unexpected answer (HTTP %1)").arg(status)};
    }
    // Throttling and server trouble pass; any other client error would be refused again.
    if (status == 408 || status == 429 || status >= 500 || status < 400)
        return {Outcome::Failed, QStringLiteral("HTTP %1").arg(status)};
    // Reached for 4xx codes other than 408 and 429, such as 400 or 413. A status below 400 that is
    // not a success, such as an unfollowed 3xx, was sent to Failed above.
    return {Outcome::Rejected, QStringLiteral("refused by the server (HTTP %1)").arg(status)};
}

} // namespace MixpanelWire
