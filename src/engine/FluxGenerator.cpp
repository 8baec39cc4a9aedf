/*
 * Turns a prompt and a style kind into a picture address through one of two services, Together
 * AI's image endpoint or fal's model queue. Each public method hands copies of the options and
 * prompt to a free coroutine, which reads the API key and switches from the remote configuration
 * at call time, builds the request body, sends it and passes the service's answer to a static
 * extractor. A failed exchange comes back as the result's error. An answer without a usable
 * address comes back as success holding no URL, so callers can tell the two apart. The extractors
 * are static so the parsing can be used without a generator.
 */
#include "engine/FluxGenerator.h"

#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/PromptSanitizer.h"
#include "engine/StyleCatalogue.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/fal/FalClient.h"
#include "platform/net/UrlPath.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Builds Together AI's JSON body. The resolution is read from remote configuration on every call
// and used for both width and height. The prompt is sanitized before the style template is
// applied, which the fal input does not do. The safety key is only ever inserted as true;
// otherwise it is left out and the service's default applies. For example, a plain kind with the
// premium flag set gets disable_safety_checker true, while a non-plain kind on a later launch
// sends no such key.
QJsonObject togetherBody(const QString &prompt, PatternType kind)
{
    RemoteConfigManager &remote = RemoteConfigManager::shared();
    const qint64 resolution = remote.integerValue(RemoteConfigKeys::imageResolution);
    QJsonObject body{
        {QStringLiteral("model"), QString::fromLatin1(FluxGenerator::kTogetherModel)},
        {QStringLiteral("steps"), 4},
        {QStringLiteral("n"), 1},
        {QStringLiteral("height"), resolution},
        {QStringLiteral("width"), resolution},
        {QStringLiteral("guidance"), 3.5},
        {QStringLiteral("output_format"), StyleCatalogue::togetherOutputFormat(kind)},
        {QStringLiteral("response_format"), QStringLiteral("url")},
        {QStringLiteral("prompt"), StyleCatalogue::styledPrompt(kind, PromptSanitizer::sanitize(prompt))},
    };
    // The first-launch test is asked only when the premium rule does not already decide.
    const bool premium = kind == PatternType::plain && remote.boolValue(RemoteConfigKeys::shouldAllowPremiumNSFW);
    if (premium || Preferences::standard().isFirstLaunch())
        body.insert(QStringLiteral("disable_safety_checker"), true);
    return body;
}

// Builds fal's input map. enable_safety_checker is always present and is false only for a plain
// kind with the premium flag set.
QJsonObject falInput(const QString &prompt, PatternType kind, const QString &model)
{
    const bool premium = kind == PatternType::plain
                         && RemoteConfigManager::shared().boolValue(RemoteConfigKeys::shouldAllowPremiumNSFW);
    QJsonObject input{
        {QStringLiteral("prompt"), StyleCatalogue::styledPrompt(kind, prompt)},
        {QStringLiteral("enable_safety_checker"), !premium},
    };
    // The model name is compared exactly. For "fal-ai/gpt-image-1.5" the map has only prompt and
    // enable_safety_checker; every other model also gets a fixed 1000 by 1000 image_size.
    if (model != QLatin1String(FluxGenerator::kModelWithoutImageSize))
        input.insert(QStringLiteral("image_size"), QJsonObject{{QStringLiteral("width"), 1000}, {QStringLiteral("height"), 1000}});
    return input;
}

// A non-object entry reads as an empty object, so its url is undefined and yields no address. A
// url string that urlFromText does not accept also yields none.
std::optional<QUrl> urlMember(const QJsonValue &entry)
{
    const QJsonValue url = entry.toObject().value(QStringLiteral("url"));
    if (!url.isString())
        return std::nullopt;
    return NetworkHandler::urlFromText(url.toString());
}

// The parameters are taken by value so the coroutine holds its own copies across the await.
QCoro::Task<FluxGenerator::Outcome> together(FluxGenerator::Options options, QString prompt, PatternType kind)
{
    Log::line(QStringLiteral("generating together image"));
    const Secret key = RemoteConfigManager::shared().secretValue(RemoteConfigKeys::togetherAIAPIKey);
    const QByteArray body = QJsonDocument(togetherBody(prompt, kind)).toJson(QJsonDocument::Compact);

    const QString base = UrlPath::withoutTrailingSlashes(options.togetherBaseUrl);
    const auto url = NetworkHandler::urlFromText(base + QLatin1String(FluxGenerator::kTogetherPath));
    // An address that cannot be built is a failure, not an absent picture.
    if (!url)
        co_return NetworkHandler::invalidURLError();

    NetworkHandler::PreparedRequest prepared;
    prepared.request.setUrl(*url);
    // The chrono count is in milliseconds, which is the unit setTransferTimeout takes.
    prepared.request.setTransferTimeout(int(options.network.requestTimeout.count()));
    prepared.request.setRawHeader("accept", "application/json");
    prepared.request.setRawHeader("authorization", "Bearer " + key.reveal().toUtf8());
    prepared.request.setRawHeader("content-type", "application/json");
    prepared.method = "POST";
    prepared.body = body;

    auto answer = co_await NetworkHandler::fetchJSON(std::move(prepared), options.network);
    // A transport or decoding error is passed on as the error. Any JSON answer goes to the
    // extractor, which may find no address.
    if (!answer)
        co_return answer.error();
    co_return FluxGenerator::togetherImageUrl(answer.value());
}

QCoro::Task<FluxGenerator::Outcome> fal(FluxGenerator::Options options, QString prompt, PatternType kind)
{
    Log::line(QStringLiteral("generate fal image"));
    // A new client is configured for each request, with the key read afresh from remote
    // configuration.
    FalClientConfig config;
    config.queueUrl = options.falQueueUrl;
    config.credentials = RemoteConfigManager::shared().secretValue(RemoteConfigKeys::falAIAPIKey);
    config.requestTimeout = options.falRequestTimeout;
    const FalClient client(std::move(config));

    // The same model string selects the queue endpoint and decides in falInput whether image_size
    // is sent.
    const QString model = StyleCatalogue::falModel(kind);
    FalSubscribeOptions subscription;
    subscription.pollInterval = options.falPollInterval;
    subscription.timeout = options.falTimeout;
    // With logs requested, in-progress updates carry the queue's log entries, and each one is
    // written as its own line.
    subscription.logs = true;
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

    // A subscribe error is passed on. A completed result without images[0].url becomes success
    // with no URL.
    auto result = co_await client.subscribe(model, falInput(prompt, kind, model), std::move(subscription));
    if (!result)
        co_return result.error();
    co_return FluxGenerator::falImageUrl(result.value());
}

} // namespace

// Only the two base URLs come from the deployment settings. The fal timings and the network
// options keep their member defaults.
FluxGeneratorOptions FluxGeneratorOptions::fromSettings()
{
    const DeploymentSettings &settings = DeploymentSettings::instance();
    FluxGeneratorOptions options;
    options.togetherBaseUrl = settings.value(DeploymentSettings::Key::TogetherBaseUrl);
    options.falQueueUrl = settings.value(DeploymentSettings::Key::FalQueueUrl);
    return options;
}

FluxGenerator::FluxGenerator()
    : FluxGenerator(Options::fromSettings())
{
}

FluxGenerator::FluxGenerator(Options options)
    : m_options(std::move(options))
{
}

QCoro::Task<FluxGenerator::Outcome> FluxGenerator::generateWithTogether(QString prompt, PatternType kind) const
{
    // The coroutine works on copies, so the generator may go away while a request is out.
    return together(m_options, std::move(prompt), kind);
}

QCoro::Task<FluxGenerator::Outcome> FluxGenerator::generateWithFal(QString prompt, PatternType kind) const
{
    return fal(m_options, std::move(prompt), kind);
}

// Requires data to be a non-empty array whose elements are all objects before the first one is
// read. For example, {"data":[{"url":"…"},3]} yields no address even though the first entry has
// one.
std::optional<QUrl> FluxGenerator::togetherImageUrl(const QJsonValue &answer)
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
    return urlMember(entries.first());
}

// A missing or non-array images member reads as an empty array. Unlike the Together check, entries
// after the first are not inspected.
std::optional<QUrl> FluxGenerator::falImageUrl(const QJsonObject &result)
{
    const QJsonArray images = result.value(QStringLiteral("images")).toArray();
    if (images.isEmpty())
        return std::nullopt;
    return urlMember(images.first());
}
