/*
 * Turns a route request into one queued image job. generate copies the options and the request
 * into the coroutine fal, which builds a client from the request's base URL and key, subscribes to
 * the model with the input that input() builds, and logs queue progress. It returns either the
 * client's error or what imageUrl reads from the result. input() styles the prompt, sets the
 * safety checker from the request, and chooses image_size by model and shape.
 */
#include "engine/FalRoute.h"

#include "engine/StyleCatalogue.h"
#include "platform/Log.h"
#include "platform/fal/FalClient.h"

#include <QJsonArray>

namespace {

QCoro::Task<RouteOutcome> fal(FalRoute::Options options, RouteRequest request)
{
    Log::line(QStringLiteral("generate fal image"));
    FalClientConfig config;
    config.queueUrl = request.baseUrl;
    config.credentials = request.key;
    config.requestTimeout = options.requestTimeout;
    const FalClient client(std::move(config));

    FalSubscribeOptions subscription;
    subscription.pollInterval = options.pollInterval;
    subscription.timeout = options.timeout;
    // Asks for the service's log entries, which the in-progress case below writes out one line
    // each.
    subscription.logs = true;
    subscription.cancellation = request.cancellation;
    // Log lines blank out every known secret: the service's log entries are its own texts.
    subscription.onQueueUpdate = [](const FalQueueUpdate &update) {
        switch (update.kind) {
        case FalQueueUpdate::Kind::InProgress:
            for (const FalLogEntry &entry : update.logs)
                Log::line(entry.message);
            break;
        case FalQueueUpdate::Kind::Completed:
            Log::line(QStringLiteral("got repsonse url: "), update.responseUrl);
            break;
        case FalQueueUpdate::Kind::InQueue:
            break;
        }
    };

    auto result = co_await client.subscribe(request.model, FalRoute::input(request), std::move(subscription));
    // A failed subscription becomes the outcome unchanged; only a successful result is searched
    // for an image.
    if (!result)
        co_return result.error();
    co_return FalRoute::imageUrl(result.value());
}

} // namespace

FalRoute::FalRoute(Options options)
    : m_options(options)
{
}

QCoro::Task<RouteOutcome> FalRoute::generate(RouteRequest request) const
{
    // The coroutine works on copies, so the route may go away while a request is out.
    return fal(m_options, std::move(request));
}

QJsonObject FalRoute::input(const RouteRequest &request)
{
    QJsonObject input{
        {QStringLiteral("prompt"), StyleCatalogue::styledPrompt(request.pattern.patternType, request.prompt)},
        {QStringLiteral("enable_safety_checker"), !request.safetyCheckerOff},
    };
    // FLUX sides are multiples of 32 (832 × 1248 is 2:3); the GPT image model takes its few sizes by
    // name, and a square one from it is asked for without any.
    if (request.model != QLatin1String(kModelWithoutImageSize)) {
        // Example: landscape gives 1248 × 832. Square, and any value the switch does not return
        // on, falls through to 1000 × 1000.
        const auto [width, height] = [&]() -> std::pair<int, int> {
            switch (request.shape) {
            case PictureShape::portrait:
                return {832, 1248};
            case PictureShape::landscape:
                return {1248, 832};
            case PictureShape::square:
                break;
            }
            return {1000, 1000};
        }();
        input.insert(QStringLiteral("image_size"), QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
    } else if (request.shape == PictureShape::portrait) {
        input.insert(QStringLiteral("image_size"), QStringLiteral("1024x1536"));
    } else if (request.shape == PictureShape::landscape) {
        input.insert(QStringLiteral("image_size"), QStringLiteral("1536x1024"));
    }
    return input;
}

std::optional<QUrl> FalRoute::imageUrl(const QJsonObject &result)
{
    // A missing or non-array images field reads as an empty array and gives no URL. Otherwise only
    // the first image is used, and pictureUrl decides what its url value becomes.
    const QJsonArray images = result.value(QStringLiteral("images")).toArray();
    if (images.isEmpty())
        return std::nullopt;
    return pictureUrl(images.first().toObject().value(QStringLiteral("url")));
}
