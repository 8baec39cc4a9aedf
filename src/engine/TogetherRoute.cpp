/*
 * Sends one FLUX request to Together AI and reads the picture address from the answer. generate
 * hands copies of the network options and the request to a coroutine. The coroutine posts body()
 * as compact JSON to the base URL plus kPath, with a bearer header and the request's cancellation
 * attached, then passes the parsed answer to imageUrl.
 */
#include "engine/TogetherRoute.h"

#include <algorithm>
#include <cmath>

#include "engine/PromptSanitizer.h"
#include "engine/StyleCatalogue.h"
#include "platform/Log.h"
#include "platform/net/UrlPath.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QCoro::Task<RouteOutcome> together(NetworkHandlerOptions network, RouteRequest request)
{
    Log::line(QStringLiteral("generating together image"));
    const QByteArray body = QJsonDocument(TogetherRoute::body(request)).toJson(QJsonDocument::Compact);

    const QString base = UrlPath::withoutTrailingSlashes(request.baseUrl);
    const auto url = NetworkHandler::urlFromText(base + QLatin1String(TogetherRoute::kPath));
    // When urlFromText gives no URL, the request ends here and nothing is sent.
    if (!url)
        co_return NetworkHandler::invalidURLError();

    NetworkHandler::PreparedRequest prepared;
    prepared.request.setUrl(*url);
    prepared.request.setTransferTimeout(int(network.requestTimeout.count()));
    prepared.request.setRawHeader("accept", "application/json");
    prepared.request.setRawHeader("authorization", "Bearer " + request.key.reveal().toUtf8());
    prepared.request.setRawHeader("content-type", "application/json");
    prepared.method = "POST";
    prepared.body = body;

    prepared.cancellation = request.cancellation;
    auto answer = co_await NetworkHandler::fetchJSON(std::move(prepared), network);
    if (!answer)
        co_return answer.error();
    co_return TogetherRoute::imageUrl(answer.value());
}

} // namespace

TogetherRoute::TogetherRoute(NetworkHandlerOptions network)
    : m_network(network)
{
}

QCoro::Task<RouteOutcome> TogetherRoute::generate(RouteRequest request) const
{
    // The coroutine works on copies, so the route may go away while a request is out.
    return together(m_network, std::move(request));
}

QSize TogetherRoute::pictureSize(qint64 resolution, PictureShape shape)
{
    // A square picture uses the resolution as both sides, so 800 gives 800 × 800.
    if (shape == PictureShape::square)
        return QSize(int(resolution), int(resolution));
    // About the square's area in 2:3, in whole steps of 32 × 48 so that both sides are multiples of
    // 16, the long side at most the 1440 pixels FLUX takes.
    constexpr qint64 kMaxSteps = 1440 / 48;
    // For example, resolution 800 gives 800 × 0.8165 / 32 ≈ 20.4, rounded to 20 steps: 640 × 960
    // for portrait or 960 × 640 for landscape. From 1157 upward the 30-step cap gives 960 × 1440.
    // A resolution of 0 or less still gives one step, 32 × 48.
    const qint64 steps = std::clamp<qint64>(std::llround(double(resolution) * std::sqrt(2.0 / 3.0) / 32.0), 1, kMaxSteps);
    const QSize portrait(int(steps * 32), int(steps * 48));
    return shape == PictureShape::portrait ? portrait : portrait.transposed();
}

QJsonObject TogetherRoute::body(const RouteRequest &request)
{
    const PatternType kind = request.pattern.patternType;
    const QSize size = pictureSize(request.resolution, request.shape);
    QJsonObject body{
        {QStringLiteral("model"), request.model},
        {QStringLiteral("steps"), 4},
        {QStringLiteral("n"), 1},
        {QStringLiteral("height"), size.height()},
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("guidance"), 3.5},
        {QStringLiteral("output_format"), StyleCatalogue::togetherOutputFormat(kind)},
        {QStringLiteral("response_format"), QStringLiteral("url")},
        {QStringLiteral("prompt"), StyleCatalogue::styledPrompt(kind, PromptSanitizer::sanitize(request.prompt))},
    };
    // The key is added only when the checker is off; otherwise it is left out, not sent as false.
    if (request.safetyCheckerOff)
        body.insert(QStringLiteral("disable_safety_checker"), true);
    return body;
}

std::optional<QUrl> TogetherRoute::imageUrl(const QJsonValue &answer)
{
    const QJsonValue data = answer.toObject().value(QStringLiteral("data"));
    if (!data.isArray() || data.toArray().isEmpty())
        return std::nullopt;
    // The whole array must be objects, not just its first element.
    const QJsonArray entries = data.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            return std::nullopt;
    }
    // Only the first entry's url value is passed on, to pictureUrl; the later entries are checked
    // for being objects but otherwise ignored.
    return pictureUrl(entries.first().toObject().value(QStringLiteral("url")));
}
