/*
 * Asks the OpenAI image endpoint for one picture, decodes it off the GUI thread, uploads it to the
 * file store and writes a feed record. generate copies the options and the feed reference before
 * its first suspension. It posts a JSON body with a bearer key taken from remote configuration and
 * hands the JSON answer to a worker that runs pictureBytes and ImageDecoder. It passes the image
 * to uploadGenerationUrl through a generator built from those copies. A failed step gives an
 * error, an answer without a usable picture gives an empty optional, and success gives the stored
 * copy's download URL.
 */
#include "engine/OpenAIGenerator.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/StyleCatalogue.h"
#include "feed/FeedGeneration.h"
#include "feed/FirestoreDB.h"
#include "platform/Base64.h"
#include "platform/DeploymentSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/Log.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

OpenAIGeneratorOptions OpenAIGeneratorOptions::fromSettings()
{
    OpenAIGeneratorOptions options;
    options.baseUrl = DeploymentSettings::instance().value(DeploymentSettings::Key::OpenAIBaseUrl);
    return options;
}

OpenAIGenerator::OpenAIGenerator(FirestoreDB &feed, Options options)
    : m_feed(feed)
    , m_options(std::move(options))
{
}

std::optional<QByteArray> OpenAIGenerator::pictureBytes(const QJsonValue &answer)
{
    // Both checks come after the lookups: a first element that is not an object gives an undefined
    // b64_json, so a wrong shape at either level ends in nullopt.
    const QJsonValue first = answer.toObject().value(QStringLiteral("data")).toArray().first();
    const QJsonValue encoded = first.toObject().value(QStringLiteral("b64_json"));
    if (!first.isObject() || !encoded.isString())
        return std::nullopt;
    // Any character outside the standard alphabet fails the decoding.
    return Base64::decodeStrict(encoded.toString().toLatin1());
}

QCoro::Task<OpenAIGenerator::Outcome> OpenAIGenerator::generate(Pattern pattern, QString prompt) const
{
    // Copies: the request must not depend on this object once it is running.
    const Options options = m_options;
    FirestoreDB &feed = m_feed;

    const Secret key = RemoteConfigManager::shared().secretValue(RemoteConfigKeys::openAIAPIKey);
    const QJsonObject body{{QStringLiteral("model"), QString::fromLatin1(kModel)},
                           {QStringLiteral("prompt"), StyleCatalogue::openAIPrompt(pattern.patternType, prompt)},
                           {QStringLiteral("n"), 1},
                           {QStringLiteral("quality"), QStringLiteral("low")}};
    const QByteArray serialised = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Reported as an error in the Invalid JSON domain with code -1000, before any network work.
    if (serialised.isEmpty())
        co_return Error(QString::fromLatin1(kInvalidJSONDomain), -1000);

    const std::optional<QUrl> url = NetworkHandler::urlFromText(options.baseUrl + QString::fromLatin1(kPath));
    if (!url)
        co_return NetworkHandler::invalidURLError();
    NetworkHandler::PreparedRequest request;
    request.request.setUrl(*url);
    request.request.setRawHeader("Content-Type", "application/json");
    request.request.setRawHeader("Authorization", "Bearer " + key.reveal().toUtf8());
    request.method = "POST";
    request.body = serialised;

    const auto answer = co_await NetworkHandler::fetchJSON(std::move(request), options.network);
    if (!answer)
        co_return answer.error();
    // Base64 and picture decoding of a megabytes-large answer stall the GUI thread for tens of
    // milliseconds: both run off it. The future is awaited by name: GCC 12 destroys a temporary
    // inside a co_await expression twice.
    const ImageDecoder::Limits limits = options.decoding;
    const QJsonValue picture = answer.value();
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run([picture, limits]() -> std::optional<QImage> {
        const std::optional<QByteArray> bytes = pictureBytes(picture);
        if (!bytes)
            return std::nullopt;
        return ImageDecoder::decode(*bytes, limits);
    });
    const std::optional<QImage> image = co_await decoding;
    // A picture that will not decode within the limits is no picture, not a failure.
    if (!image)
        co_return std::optional<QUrl>();
    // A temporary generator built from the copies, so the upload does not go through this object
    // after the suspensions.
    co_return co_await OpenAIGenerator(feed, options).uploadGenerationUrl(*image, prompt, pattern);
}

QCoro::Task<OpenAIGenerator::Outcome> OpenAIGenerator::uploadGenerationUrl(QImage image, QString prompt,
                                                                          Pattern pattern) const
{
    FirestoreDB &feed = m_feed;
    const auto uploaded = co_await feed.uploadImage(std::move(image));
    if (!uploaded) {
        Log::line(QStringLiteral("error uploading image: "), uploaded.error().describe());
        co_return uploaded.error();
    }
    Log::line(QStringLiteral("uploaded image to firebase"));
    // An upload that succeeded without a download URL gives an empty optional, and no feed record
    // is written.
    if (!uploaded.value())
        co_return std::optional<QUrl>();
    const QUrl downloadUrl = *uploaded.value();
    FeedGeneration record;
    record.imageUrl = downloadUrl.toString(QUrl::FullyEncoded);
    record.prompt = prompt;
    record.pattern = pattern.name;
    record.createdAt = QDateTime::currentDateTimeUtc();
    // An empty user id when the device identifier is unavailable.
    record.userId = DeviceInfo::deviceIdentifier().value_or(QString());
    record.region = DeviceInfo::regionCode();
    record.nsfw = true;
    // Its result is not looked at: the URL below is returned either way.
    feed.createGeneration(record);
    co_return std::optional<QUrl>(downloadUrl);
}
