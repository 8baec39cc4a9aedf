#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Cancellation;

// Limits of one NetworkHandler call.
struct NetworkHandlerOptions
{
    // Idle time-out of a request that does not carry its own.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);
    // The whole exchange of one call.
    std::chrono::milliseconds sessionTimeout = std::chrono::seconds(300);
    // A larger answer fails instead of filling memory.
    qint64 maxBodyBytes = 32 * 1024 * 1024;
};

// The hand-written JSON-over-HTTP client: one awaitable entry point for the image routes and one
// callback entry point for posting records. Neither retries. Both run on the calling thread's event
// loop, which the calling thread needs.
class NetworkHandler final
{
public:
    // Error domains and codes; the domain texts are matched by callers exactly as written.
    static constexpr auto kErrorDomain = "NetworkHandler";
    static constexpr auto kInvalidResponseDomain = "Invalid server response";
    static constexpr auto kParsingFailedDomain = "JSON parsing failed";
    static constexpr auto kInvalidJSONDomain = "invalidJSON";
    static constexpr auto kParseErrorDomain = "JSONSerialization";
    enum Code { InvalidURL = -1003, InvalidResponse = -1001, ParsingFailed = -1000, ParseError = 3840 };

    using Options = NetworkHandlerOptions;

    // A request ready to go: URL, header fields and (optionally) its idle time-out on `request`.
    struct PreparedRequest
    {
        QNetworkRequest request;
        QByteArray method = "GET";
        QByteArray body;
        // Cancelling it aborts the exchange under way.
        std::shared_ptr<Cancellation> cancellation;
    };

    // Sends the request and answers the parsed JSON (an object or an array). Transport failures come
    // back unchanged; any status but 200 fails with "Invalid server response" and the body is dropped;
    // a 200 body that is not JSON fails with "JSON parsing failed".
    static QCoro::Task<Result<QJsonValue>> fetchJSON(PreparedRequest request, Options options = {});

    using Completion = std::function<void(std::optional<QJsonObject> object, std::optional<Error> error)>;
    // Posts the UTF-8 body to the URL and hands the answer's JSON object to the completion, whatever
    // the status. The completion runs exactly once: at once when the URL text does not parse,
    // otherwise later from the calling thread's event loop (never before postJSON returns).
    static void postJSON(const QString &urlText, const std::optional<QString> &headers, const QString &body,
                         Completion completion, Options options = {});

    // A JSON object of text values as header fields; nothing for anything else.
    static std::optional<QHash<QString, QString>> parseHeaders(const QString &text);

    // The URL a text stands for, or nothing when it does not parse.
    static std::optional<QUrl> urlFromText(const QString &text);
    // The error of a URL text that does not parse.
    static Error invalidURLError();
};
