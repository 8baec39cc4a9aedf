/*
 * Feeds one input to the fal queue readers as every kind of queue answer and traps on any broken
 * promise. The status, result and cancel URLs a submit answer yields must stay on the queue's
 * origin, an in-progress update must carry no response URL, an image URL must be http or https,
 * and a service error must keep its status and a description under 4096 characters.
 */
#include "FuzzSupport.h"

#include "engine/FalRoute.h"
#include "platform/fal/FalClient.h"
#include "platform/fal/FalWire.h"

#include <QJsonObject>

namespace {

bool onQueueOrigin(const QUrl &url, const QUrl &base)
{
    // A URL with no port counts as port 80 on both sides, so a missing port and an explicit :80
    // compare as equal.
    return url.scheme() == base.scheme() && url.host() == base.host() && url.port(80) == base.port(80);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// One body as each of the queue's answers: submit, status, result and error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QUrl base = *FalWire::queueBase(QStringLiteral("http://127.0.0.1:8089/queue/"));
    static const QString app = FalWire::appId(QStringLiteral("fal-ai/flux-1/schnell"));
    const QByteArray body = FuzzSupport::bytes(data, size);
    const QJsonObject answer = QJsonDocument::fromJson(body).object();

    // The key goes with every poll: no address the answer names may leave the queue's origin.
    if (const auto urls = FalWire::requestUrls(base, app, answer)) {
        for (const QUrl &url : {urls->status, urls->response, urls->cancel})
            FuzzSupport::check(url.isValid() && onQueueOrigin(url, base));
        if (const auto update = FalWire::queueUpdate(answer, urls->response))
            FuzzSupport::check(update->kind != FalQueueUpdate::Kind::InProgress || update->responseUrl.isEmpty());
    }
    const auto image = FalRoute::imageUrl(answer);
    FuzzSupport::check(!image || (image->isValid() && (image->scheme() == QLatin1String("https") || image->scheme() == QLatin1String("http"))));

    // The first byte picks a status from 400 to 599: byte 250 gives 400 + 250 % 200 = 450. Empty
    // input uses 500.
    const int status = size > 0 ? 400 + data[0] % 200 : 500;
    const Error error = FalWire::serviceError(status, body);
    FuzzSupport::check(error.code() == status && error.describe().size() < 4096);
    return 0;
}
