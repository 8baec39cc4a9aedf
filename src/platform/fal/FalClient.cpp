/*
 * Runs one fal queue subscription as a coroutine. run checks the queue base and app id, submits
 * the input with POST, and takes the status, response and cancel URLs from the answer. It then
 * polls the status URL until it reports Completed and fetches the result. Every request goes
 * through exchange, which adds the key and shares one overall deadline. When the client's time-out
 * or a cancellation ends the wait, a PUT to the cancel URL is started and not awaited.
 */
#include "platform/fal/FalClient.h"

#include "platform/Cancellation.h"
#include "platform/fal/FalWire.h"
#include "platform/net/HttpClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QUrlQuery>

#include <QCoroTimer>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

Error falError(FalClient::Code code, const char *text)
{
    return Error(QString::fromLatin1(FalClient::kErrorDomain), code, QString::fromLatin1(text));
}

Error timedOut()
{
    return falError(FalClient::TimedOut, "The fal request did not complete in time.");
}

bool isTransportTimeout(const Error &error)
{
    return error.domain() == QString::fromLatin1(HttpClient::kTransportDomain) && error.code() == HttpClient::TimedOut;
}

std::chrono::milliseconds remainingOf(const QDeadlineTimer &deadline)
{
    // Answers at least 1 ms, so an expired deadline still gives a positive limit rather than 0.
    return std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
}

// One exchange with the queue whose answer must be a JSON object with a 2xx status. A time-out that
// the overall deadline imposed is reported as the client's time-out.
QCoro::Task<Result<QJsonObject>> exchange(FalClientConfig config, QUrl url, QByteArray verb, QByteArray body,
                                          QDeadlineTimer deadline, std::shared_ptr<Cancellation> cancellation = {})
{
    QNetworkRequest request(url);
    // The key travels as "Key <credentials>" on every request, the cancel included.
    request.setRawHeader("Authorization", "Key " + config.credentials.reveal().toUtf8());
    request.setRawHeader("Accept", "application/json");
    // The key goes with every exchange: a redirect may not take it to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Only the submission passes a body; the polls, the result fetch and the cancel pass a null
    // QByteArray and send no content type.
    if (!body.isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const auto remaining = remainingOf(deadline);
    // The first limit is the smaller of requestTimeout and the time left; the second is the time
    // left. For example, 60 s with 20 s left gives 20 s for both.
    const HttpClient::Options limits{std::min(config.requestTimeout, remaining), remaining, config.maxBodyBytes};

    auto answer = co_await HttpClient::send(request, verb, body, limits, std::move(cancellation));
    if (!answer) {
        // remaining at or below requestTimeout means the deadline bounded this exchange, so its
        // transport time-out becomes TimedOut. With 100 s left and a 60 s limit, the transport
        // error passes as it is.
        if (isTransportTimeout(answer.error()) && remaining <= config.requestTimeout)
            co_return timedOut();
        co_return answer.error();
    }
    if (!answer.value().isSuccess())
        co_return FalWire::serviceError(answer.value().statusCode, answer.value().body, config.credentials);
    const QJsonDocument document = QJsonDocument::fromJson(answer.value().body);
    if (!document.isObject())
        co_return falError(FalClient::InvalidAnswer, "The fal service sent an answer that is not a JSON object.");
    co_return document.object();
}

// Best effort: the request is abandoned, so the service need not finish it.
QCoro::Task<> cancel(FalClientConfig config, QUrl url)
{
    // Uses its own 10 s deadline, because the subscription's deadline may already have expired;
    // the answer is ignored.
    co_await exchange(std::move(config), std::move(url), "PUT", QByteArray(), QDeadlineTimer(10s));
}

QCoro::Task<Result<QJsonObject>> run(FalClientConfig config, QString modelId, QJsonObject input,
                                     FalSubscribeOptions options)
{
    const QDeadlineTimer deadline(options.timeout);
    const auto base = FalWire::queueBase(config.queueUrl);
    const QString app = FalWire::appId(modelId);
    // A bad queue URL or model id fails before anything is sent.
    if (!base || app.isEmpty())
        co_return falError(FalClient::InvalidURL, "Invalid URL");

    const QByteArray body = QJsonDocument(input).toJson(QJsonDocument::Compact);
    auto submitted = co_await exchange(config, FalWire::endpoint(*base, modelId), "POST", body, deadline, options.cancellation);
    if (!submitted)
        co_return submitted.error();
    const auto urls = FalWire::requestUrls(*base, app, submitted.value());
    if (!urls)
        co_return falError(FalClient::InvalidAnswer, "The fal service did not name the queued request.");

    QUrl statusUrl = urls->status;
    if (options.logs) {
        QUrlQuery query(statusUrl);
        query.addQueryItem(QStringLiteral("logs"), QStringLiteral("1"));
        statusUrl.setQuery(query);
    }
    for (;;) {
        auto status = co_await exchange(config, statusUrl, "GET", QByteArray(), deadline, options.cancellation);
        if (!status) {
            // Only the client's time-out or a cancellation asks the queue to drop the request; a
            // service error does not.
            if ((status.error().code() == FalClient::TimedOut && status.error().domain() == QString::fromLatin1(FalClient::kErrorDomain))
                || Cancellation::isCancelled(options.cancellation))
                cancel(config, urls->cancel);
            co_return status.error();
        }
        const auto update = FalWire::queueUpdate(status.value(), urls->response);
        // Each poll whose status parses is reported, including the final Completed one; an
        // unparsed status is skipped and polling goes on.
        if (update && options.onQueueUpdate)
            options.onQueueUpdate(*update);
        if (update && update->kind == FalQueueUpdate::Kind::Completed)
            break;
        // The sleep never outlasts the deadline, so expiry is noticed right after it.
        co_await QCoro::sleepFor(std::min(options.pollInterval, remainingOf(deadline)));
        if (Cancellation::isCancelled(options.cancellation)) {
            cancel(config, urls->cancel);
            // Uses the same domain and code as a transport cancellation, so a cancellation gives
            // the same error whether it comes during an exchange or between polls.
            co_return Error(QString::fromLatin1(HttpClient::kTransportDomain), HttpClient::Cancelled,
                            QStringLiteral("The request was cancelled."));
        }
        if (deadline.hasExpired()) {
            cancel(config, urls->cancel);
            co_return timedOut();
        }
    }
    // The result is fetched under the same deadline and cancellation.
    co_return co_await exchange(config, urls->response, "GET", QByteArray(), deadline, options.cancellation);
}

} // namespace

FalClient::FalClient(FalClientConfig config)
    : m_config(std::move(config))
{
}

QCoro::Task<Result<QJsonObject>> FalClient::subscribe(QString modelId, QJsonObject input, FalSubscribeOptions options) const
{
    // The coroutine keeps its own copies, so the client may go away while it waits.
    return run(m_config, std::move(modelId), std::move(input), std::move(options));
}
