/*
 * Turns the fal queue's JSON answers and addresses into the values the client works with.
 * queueBase normalises the configured base, and appId and endpoint build request paths from it.
 * requestUrls picks a submitted request's status, response and cancel addresses, preferring those
 * the answer names when they share the base's origin. queueUpdate maps a polled status answer to a
 * FalQueueUpdate, and serviceError turns a refused exchange's body into an Error whose message has
 * the credentials redacted and is cut to a fixed length. No function here keeps state.
 */
#include "platform/fal/FalWire.h"

#include "platform/Redaction.h"
#include "platform/fal/FalClient.h"
#include "platform/net/UrlOrigin.h"
#include "platform/net/UrlPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace FalWire {

namespace {

// The answer's address is used only when it parses in strict mode, is absolute and has the base's
// origin. A missing key gives an empty string, which fails these checks, so the fallback built
// from the request id is returned.
QUrl named(const QJsonObject &answer, const QString &key, const QUrl &base, const QUrl &fallback)
{
    const QUrl url(answer.value(key).toString(), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && UrlOrigin::same(url, base))
        return url;
    return fallback;
}

// Digs readable text out of an error value of any shape. A string is returned as is, and an object
// yields its first non-empty "msg", "message" or "detail" member, searched recursively. An array
// joins its items' texts, so [{"msg":"a"},{"msg":"b"}] gives "a; b". Numbers, booleans and null
// give an empty string.
QString messageOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const auto *key : {"msg", "message", "detail"}) {
            const QString text = messageOf(object.value(QLatin1String(key)));
            if (!text.isEmpty())
                return text;
        }
        return {};
    }
    if (value.isArray()) {
        QStringList parts;
        for (const QJsonValue &item : value.toArray()) {
            const QString text = messageOf(item);
            if (!text.isEmpty())
                parts.append(text);
        }
        return parts.join(QStringLiteral("; "));
    }
    return {};
}

// A missing or non-array value gives an empty list. An item that is not an object still adds an
// entry, with all four fields empty.
QList<FalLogEntry> logsOf(const QJsonValue &value)
{
    QList<FalLogEntry> logs;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject entry = item.toObject();
        logs.append({entry.value(QStringLiteral("message")).toString(), entry.value(QStringLiteral("level")).toString(),
                     entry.value(QStringLiteral("source")).toString(), entry.value(QStringLiteral("timestamp")).toString()});
    }
    return logs;
}

} // namespace

std::optional<QUrl> queueBase(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return std::nullopt;
    // Trailing slashes leave the path, and query and fragment are cleared, so endpoint() can
    // append "/" plus a path without doubling the slash or leaving a query in front of it.
    url.setPath(UrlPath::withoutTrailingSlashes(url.path()));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString appId(const QString &modelId)
{
    // Empty parts are skipped, so "a//b/c" gives "a/b", and a single part such as "a" gives an
    // empty string.
    const QStringList parts = modelId.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {};
    return parts.at(0) + QLatin1Char('/') + parts.at(1);
}

QUrl endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    url.setPath(base.path() + QLatin1Char('/') + path, QUrl::DecodedMode);
    return url;
}

std::optional<RequestUrls> requestUrls(const QUrl &base, const QString &app, const QJsonObject &submitAnswer)
{
    const QString id = submitAnswer.value(QStringLiteral("request_id")).toString();
    // An id holding "/" would add path segments to the built addresses, so it is refused, as is an
    // empty id.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString request = app + QStringLiteral("/requests/") + id;
    return RequestUrls{
        named(submitAnswer, QStringLiteral("status_url"), base, endpoint(base, request + QStringLiteral("/status"))),
        named(submitAnswer, QStringLiteral("response_url"), base, endpoint(base, request)),
        named(submitAnswer, QStringLiteral("cancel_url"), base, endpoint(base, request + QStringLiteral("/cancel"))),
    };
}

std::optional<FalQueueUpdate> queueUpdate(const QJsonObject &status, const QUrl &responseUrl)
{
    const QString state = status.value(QStringLiteral("status")).toString();
    FalQueueUpdate update;
    const QString announced = status.value(QStringLiteral("response_url")).toString();
    // A response_url in the status answer replaces the one passed in. Only InQueue and Completed
    // updates carry it, and a missing queue_position reads as 0.
    const QString response = announced.isEmpty() ? responseUrl.toString() : announced;
    if (state == QStringLiteral("IN_QUEUE")) {
        update.kind = FalQueueUpdate::Kind::InQueue;
        update.position = status.value(QStringLiteral("queue_position")).toInt();
        update.responseUrl = response;
    } else if (state == QStringLiteral("IN_PROGRESS")) {
        update.kind = FalQueueUpdate::Kind::InProgress;
        update.logs = logsOf(status.value(QStringLiteral("logs")));
    } else if (state == QStringLiteral("COMPLETED")) {
        update.kind = FalQueueUpdate::Kind::Completed;
        update.logs = logsOf(status.value(QStringLiteral("logs")));
        update.responseUrl = response;
    } else {
        return std::nullopt;
    }
    return update;
}

Error serviceError(int status, const QByteArray &body, const Secret &credentials)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    QString message;
    if (document.isObject()) {
        const QJsonObject object = document.object();
        for (const auto *key : {"detail", "message", "error"}) {
            message = messageOf(object.value(QLatin1String(key)));
            if (!message.isEmpty())
                break;
        }
    }
    if (message.isEmpty())
        message = QStringLiteral("The fal service answered with status %1.").arg(status);
    // Redaction runs before truncation, so a credential straddling the length limit is blanked
    // whole rather than left partly visible.
    message = Redaction::redacted(message, {credentials});
    // A service message is shown at most in a log line; keep a runaway one short.
    constexpr int kMaxMessage = 2000;
    return Error(QString::fromLatin1(FalClient::kErrorDomain), status, message.left(kMaxMessage));
}

} // namespace FalWire
