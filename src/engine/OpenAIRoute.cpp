#include "engine/OpenAIRoute.h"

#include "engine/StyleCatalogue.h"
#include "feed/FeedGeneration.h"
#include "feed/FirestoreDB.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/Cancellation.h"
#include "platform/DeploymentSettings.h"
#include "platform/OwnerOnly.h"
#include "platform/images/ImageDownloader.h"
#include "platform/Log.h"
#include "platform/images/PngEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlPath.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QtConcurrent>

namespace {

Error cancelled()
{
    return Error(QString::fromLatin1(HttpClient::kTransportDomain), HttpClient::Cancelled, QStringLiteral("The request was cancelled."));
}

// Every picture this route stores is recorded with nsfw set.
RouteOutcome recordStoredPicture(FirestoreDB &feed, const std::optional<QUrl> &downloadUrl, const QString &prompt,
                                 const Pattern &pattern)
{
    Log::line(QStringLiteral("uploaded image to firebase"));
    if (downloadUrl)
        feed.createGeneration(FeedGeneration::ofStoredPicture(*downloadUrl, prompt, pattern.name, true));
    return downloadUrl;
}

QCoro::Task<RouteOutcome> upload(FirestoreDB &feed, QImage image, QString prompt, Pattern pattern)
{
    const auto uploaded = co_await feed.uploadImage(std::move(image));
    if (!uploaded) {
        Log::line(QStringLiteral("error uploading image: "), uploaded.error().describe());
        co_return uploaded.error();
    }
    co_return recordStoredPicture(feed, uploaded.value(), prompt, pattern);
}

// Already PNG: decoding and encoding it again would only cost time (tens of milliseconds before the
// result can be shown). It must still decode as a picture, which is checked while it is being
// stored; a picture that does not is taken back.
QCoro::Task<RouteOutcome> storeReceivedPng(FirestoreDB &feed, QByteArray png, ImageDecoder::Limits limits, QString prompt,
                                           Pattern pattern)
{
    QFuture<bool> decoding = QtConcurrent::run([png, limits] { return ImageDecoder::decode(png, limits).has_value(); });
    auto storing = feed.uploadPng(png);
    const bool decodable = co_await decoding;
    const auto stored = co_await std::move(storing);
    if (!decodable) {
        if (stored) {
            const QString objectName = stored.value().objectName;
            const Status removed = co_await feed.removePicture(objectName);
            if (!removed)
                Log::line(QStringLiteral("could not remove a picture that does not decode:"), removed.error().describe());
        }
        co_return std::optional<QUrl>();
    }
    if (!stored) {
        Log::line(QStringLiteral("error uploading image: "), stored.error().describe());
        co_return stored.error();
    }
    co_return recordStoredPicture(feed, stored.value().downloadUrl, prompt, pattern);
}

// A picture that is not shared: checked and kept as a PNG file on this machine only.
QCoro::Task<RouteOutcome> keepPrivately(QByteArray bytes, ImageDecoder::Limits limits)
{
    const QString path = OpenAIRoute::privateFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
                         + QStringLiteral(".png");
    QFuture<bool> keeping = QtConcurrent::run([bytes, limits, path] {
        const std::optional<QImage> image = ImageDecoder::decode(bytes, limits);
        if (!image)
            return false;
        const QByteArray png = PngEncoder::hasSignature(bytes) ? bytes : PngEncoder::encode(*image);
        return !png.isEmpty() && AtomicFile::write(path, png, OwnerOnly::kFile);
    });
    const bool kept = co_await keeping;
    if (!kept)
        co_return std::optional<QUrl>();
    co_return std::optional<QUrl>(QUrl::fromLocalFile(path));
}

QCoro::Task<RouteOutcome> openAI(FirestoreDB &feed, OpenAIRoute::Options options, RouteRequest request)
{
    const QByteArray serialised = QJsonDocument(OpenAIRoute::body(request)).toJson(QJsonDocument::Compact);
    if (serialised.isEmpty())
        co_return Error(QString::fromLatin1(OpenAIRoute::kInvalidJSONDomain), -1000);

    const QString base = UrlPath::withoutTrailingSlashes(request.baseUrl);
    const std::optional<QUrl> url = NetworkHandler::urlFromText(base + QLatin1String(OpenAIRoute::kPath));
    if (!url)
        co_return NetworkHandler::invalidURLError();
    NetworkHandler::PreparedRequest prepared;
    prepared.request.setUrl(*url);
    prepared.request.setRawHeader("Content-Type", "application/json");
    prepared.request.setRawHeader("Authorization", "Bearer " + request.key.reveal().toUtf8());
    prepared.method = "POST";
    prepared.body = serialised;

    prepared.cancellation = request.cancellation;
    const auto answer = co_await NetworkHandler::fetchJSON(std::move(prepared), options.network);
    if (!answer)
        co_return answer.error();
    // The base64 of a megabytes-large answer stalls the GUI thread for tens of milliseconds: it is
    // decoded off it. The future is awaited by name: GCC 12 destroys a temporary inside a co_await
    // expression twice.
    const QJsonValue picture = answer.value();
    QFuture<std::optional<QByteArray>> unpacking = QtConcurrent::run([picture] { return OpenAIRoute::pictureBytes(picture); });
    const std::optional<QByteArray> bytes = co_await unpacking;
    if (!bytes)
        co_return std::optional<QUrl>();
    // A request called off keeps nothing: the picture is not stored.
    if (Cancellation::isCancelled(request.cancellation))
        co_return cancelled();
    if (!request.publish)
        co_return co_await keepPrivately(*bytes, options.decoding);
    if (PngEncoder::hasSignature(*bytes))
        co_return co_await storeReceivedPng(feed, *bytes, options.decoding, request.prompt, request.pattern);

    const ImageDecoder::Limits limits = options.decoding;
    const QByteArray encoded = *bytes;
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run([encoded, limits] { return ImageDecoder::decode(encoded, limits); });
    const std::optional<QImage> image = co_await decoding;
    if (!image)
        co_return std::optional<QUrl>();
    if (Cancellation::isCancelled(request.cancellation))
        co_return cancelled();
    co_return co_await upload(feed, *image, request.prompt, request.pattern);
}

} // namespace

OpenAIRoute::OpenAIRoute(FirestoreDB &feed, Options options)
    : m_feed(feed)
    , m_options(std::move(options))
{
}

QCoro::Task<RouteOutcome> OpenAIRoute::generate(RouteRequest request) const
{
    // Copies: the request must not depend on this object once it is running.
    return openAI(m_feed, m_options, std::move(request));
}

QCoro::Task<RouteOutcome> OpenAIRoute::uploadGenerationUrl(QImage image, QString prompt, Pattern pattern) const
{
    return upload(m_feed, std::move(image), std::move(prompt), std::move(pattern));
}

QString OpenAIRoute::privateFolder()
{
    const QString folder = DeploymentSettings::dataDirectory() + QStringLiteral("/unshared");
    OwnerOnly::makeFolder(folder);
    // The result view and the library load it from there like any other result.
    ImageDownloader::shared().policy().allowDirectory(folder);
    return folder;
}

QJsonObject OpenAIRoute::body(const RouteRequest &request)
{
    QJsonObject body{{QStringLiteral("model"), request.model},
                     {QStringLiteral("prompt"), StyleCatalogue::openAIPrompt(request.pattern.patternType, request.prompt)},
                     {QStringLiteral("n"), 1},
                     {QStringLiteral("quality"), QStringLiteral("low")}};
    // A square picture is asked for as it always was, without a size.
    if (request.shape == PictureShape::portrait)
        body.insert(QStringLiteral("size"), QStringLiteral("1024x1536"));
    else if (request.shape == PictureShape::landscape)
        body.insert(QStringLiteral("size"), QStringLiteral("1536x1024"));
    return body;
}

std::optional<QByteArray> OpenAIRoute::pictureBytes(const QJsonValue &answer)
{
    const QJsonValue first = answer.toObject().value(QStringLiteral("data")).toArray().first();
    const QJsonValue encoded = first.toObject().value(QStringLiteral("b64_json"));
    if (!first.isObject() || !encoded.isString())
        return std::nullopt;
    // Any character outside the standard alphabet fails the decoding.
    return Base64::decodeStrict(encoded.toString().toLatin1());
}
