#pragma once

#include "platform/Error.h"
#include "platform/Secret.h"
#include "platform/fal/FalQueueUpdate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// The fal queue's wire forms: addresses, status answers and error bodies.
namespace FalWire {

// The queue's base URL (http or https), or nothing when the text is not one.
std::optional<QUrl> queueBase(const QString &text);
// "owner/alias" of a model id with an optional sub-path ("fal-ai/flux-1/schnell" → "fal-ai/flux-1").
QString appId(const QString &modelId);
// The base with a path appended.
QUrl endpoint(const QUrl &base, const QString &path);

struct RequestUrls
{
    QUrl status;
    QUrl response;
    QUrl cancel;
};
// The addresses of a submitted request. Addresses the answer names are used only on the queue's own
// origin (the key goes with every poll); otherwise they are built from the request id.
std::optional<RequestUrls> requestUrls(const QUrl &base, const QString &app, const QJsonObject &submitAnswer);

// The update a status answer stands for; nothing for a status this client does not know.
std::optional<FalQueueUpdate> queueUpdate(const QJsonObject &status, const QUrl &responseUrl);

// The error of a refused exchange: its status as the code, the service's message as the description,
// with the credentials (and their secret half) blanked out should the message quote them.
Error serviceError(int status, const QByteArray &body, const Secret &credentials = {});

} // namespace FalWire
