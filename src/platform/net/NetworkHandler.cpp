/*
 * Wraps HttpClient for JSON services. fetchJSON awaits one exchange and returns the parsed
 * document; postJSON builds a POST from text inputs and hands the result to a callback from a
 * coroutine that runs on its own. Both go through exchange, which refuses schemes other than
 * HTTP(S), keeps redirects to the same origin unless the request already sets a policy, and takes
 * HttpClient's limits from the request's transfer timeout and the options. Bodies over 64 KiB are
 * parsed on a QtConcurrent thread, smaller ones in place. parseHeaders turns a JSON object text
 * into header fields, which postJSON screens for line breaks before use.
 */
#include "platform/net/NetworkHandler.h"

#include "platform/Log.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>

#include <QCoroFuture>
#include <QCoroTimer>
#include <QtConcurrent>

namespace {

using namespace std::chrono_literals;

// Only HTTP(S) leaves through here: Qt would also read file:, qrc: and data: URLs.
bool isHttp(const QUrl &url)
{
    // An empty scheme, as in a relative URL, fails here too and is reported as unsupported.
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

Error unsupportedURLError()
{
    return Error(QString::fromLatin1(HttpClient::kTransportDomain), -1002, QStringLiteral("The URL is not supported."));
}

// Requests here carry access keys: a redirect may not take them to another origin.
QNetworkRequest guarded(QNetworkRequest request)
{
    // A policy the caller already set, even a looser one, is kept.
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

HttpClient::Options transferOptions(const QNetworkRequest &request, const NetworkHandler::Options &options)
{
    // A transfer timeout of 0 means none was set. A request carrying 15000 ms gets a 15 s idle
    // time-out; the total still comes from sessionTimeout. send later zeroes the request's own
    // timeout.
    const std::chrono::milliseconds own(request.transferTimeout());
    return {own.count() > 0 ? own : options.requestTimeout, options.sessionTimeout, options.maxBodyBytes};
}

bool isHeaderSafe(const QString &text)
{
    // Only CR, LF and NUL are refused; other control characters pass.
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    }
    return true;
}

Error parseError(const QJsonParseError &error)
{
    return Error(QString::fromLatin1(NetworkHandler::kParseErrorDomain), NetworkHandler::ParseError,
                 QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format (%1 at offset %2).")
                     .arg(error.errorString())
                     .arg(error.offset));
}

QCoro::Task<Result<HttpClient::Response>> exchange(NetworkHandler::PreparedRequest prepared, NetworkHandler::Options options)
{
    // Checked before any manager, timer or reply is created.
    if (!isHttp(prepared.request.url()))
        co_return unsupportedURLError();
    const HttpClient::Options transfer = transferOptions(prepared.request, options);
    co_return co_await HttpClient::send(guarded(prepared.request), prepared.method, prepared.body, transfer, prepared.cancellation);
}

struct Parsed
{
    QJsonDocument document;
    QJsonParseError error{};
};

// Answers that carry a picture are megabytes of JSON: they are read off the calling thread.
QCoro::Task<Parsed> parsed(QByteArray body)
{
    // A 40 KiB body is parsed at once; a 2 MiB one goes to QtConcurrent's pool, and this coroutine
    // resumes when that future finishes.
    constexpr qsizetype kReadInPlace = 64 * 1024;
    // Captures body by value, so the pool thread works on its own handle to the bytes.
    const auto parse = [body] {
        Parsed result;
        result.document = QJsonDocument::fromJson(body, &result.error);
        return result;
    };
    if (body.size() <= kReadInPlace)
        co_return parse();
    // Awaited by name: GCC 12 destroys a temporary inside a co_await expression twice.
    QFuture<Parsed> parsing = QtConcurrent::run(parse);
    Parsed result = co_await parsing;
    co_return result;
}

QCoro::Task<> runPost(NetworkHandler::PreparedRequest prepared, NetworkHandler::Completion completion,
                      NetworkHandler::Options options)
{
    // Start on the next turn of the event loop so the completion never runs inside postJSON.
    co_await QCoro::sleepFor(0ms);

    auto answer = co_await exchange(std::move(prepared), options);
    if (!answer) {
        completion(std::nullopt, answer.error());
        co_return;
    }
    // The status is not looked at: a service's error object reaches the caller as an object.
    const QByteArray &body = answer.value().body;
    // An empty body, as from a 204, reports neither an object nor an error.
    if (body.isEmpty()) {
        completion(std::nullopt, std::nullopt);
        co_return;
    }
    const Parsed json = co_await parsed(body);
    const QJsonDocument &document = json.document;
    // Only parse failures are logged; transport and shape errors go to the completion unlogged.
    if (json.error.error != QJsonParseError::NoError) {
        const Error error = parseError(json.error);
        Log::line(QStringLiteral("error: ") + error.describe());
        completion(std::nullopt, error);
        co_return;
    }
    // Valid JSON that is not an object, such as a top-level array, fails with ParsingFailed.
    if (!document.isObject()) {
        completion(std::nullopt, Error(QString::fromLatin1(NetworkHandler::kInvalidJSONDomain), NetworkHandler::ParsingFailed));
        co_return;
    }
    completion(document.object(), std::nullopt);
}

} // namespace

std::optional<QUrl> NetworkHandler::urlFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // StrictMode rejects invalid characters and malformed percent-encoding rather than repairing
    // them; a relative text still parses, and exchange refuses it later.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Error NetworkHandler::invalidURLError()
{
    return Error(QString::fromLatin1(kErrorDomain), InvalidURL, QStringLiteral("Invalid URL"));
}

QCoro::Task<Result<QJsonValue>> NetworkHandler::fetchJSON(PreparedRequest prepared, Options options)
{
    // Awaited directly: unlike postJSON there is no deferral, and failures come back as the
    // Result's error.
    auto answer = co_await exchange(std::move(prepared), options);
    if (!answer)
        co_return answer.error();
    // Only 200 counts; a 201 or a 204 fails as well.
    if (answer.value().statusCode != 200)
        co_return Error(QString::fromLatin1(kInvalidResponseDomain), InvalidResponse);

    const Parsed json = co_await parsed(answer.value().body);
    const QJsonDocument &document = json.document;
    if (json.error.error != QJsonParseError::NoError)
        co_return Error(QString::fromLatin1(kParsingFailedDomain), ParsingFailed);
    // Otherwise the object is returned; for a successful parse this is the only other shape.
    if (document.isArray())
        co_return QJsonValue(document.array());
    co_return QJsonValue(document.object());
}

void NetworkHandler::postJSON(const QString &urlText, const std::optional<QString> &headers, const QString &body,
                              Completion completion, Options options)
{
    const std::optional<QUrl> url = urlFromText(urlText);
    if (!url) {
        completion(std::nullopt, invalidURLError());
        return;
    }
    PreparedRequest prepared;
    prepared.request.setUrl(*url);
    // Carries the idle time-out on the request, where transferOptions reads it back.
    prepared.request.setTransferTimeout(int(options.requestTimeout.count()));
    prepared.method = "POST";
    prepared.body = body.toUtf8();

    bool hasContentType = false;
    if (headers) {
        // Header text that does not parse is dropped, and the post goes out without custom fields
        // instead of failing.
        if (const auto fields = parseHeaders(*headers)) {
            for (auto it = fields->constBegin(); it != fields->constEnd(); ++it) {
                // A line break in a field would smuggle in further header lines.
                if (it.key().isEmpty() || !isHeaderSafe(it.key()) || !isHeaderSafe(*it))
                    continue;
                prepared.request.setRawHeader(it.key().toUtf8(), it->toUtf8());
                // Compared without case because JSON keys keep the caller's spelling.
                hasContentType = hasContentType || it.key().compare(QStringLiteral("content-type"), Qt::CaseInsensitive) == 0;
            }
        }
    }
    // What the HTTP stack would pick anyway for a body without a type, said out loud so that it does
    // not warn on every post.
    if (!hasContentType)
        prepared.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));

    // The task is not awaited; the completion is the only way its result comes back.
    runPost(std::move(prepared), std::move(completion), options);
}

std::optional<QHash<QString, QString>> NetworkHandler::parseHeaders(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QByteArray bytes = encoder.encode(text);
    // QStringEncoder flags text it cannot encode, such as unpaired surrogates; such header text is
    // refused whole.
    if (encoder.hasError()) {
        Log::line(QStringLiteral("Failed to convert headers string to data"));
        return std::nullopt;
    }
    QJsonParseError jsonError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &jsonError);
    if (jsonError.error != QJsonParseError::NoError) {
        Log::line(QStringLiteral("Failed to parse headers JSON: ") + parseError(jsonError).describe());
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QString> fields;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One value that is not a string (a number, null or a nested object) rejects the whole
        // set, not just that field.
        if (!it->isString())
            return std::nullopt;
        fields.insert(it.key(), it->toString());
    }
    return fields;
}
