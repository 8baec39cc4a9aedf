#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <QCoroTask>

#include <chrono>
#include <memory>

class Cancellation;
class QNetworkAccessManager;

// One HTTP exchange with the limits every request of ours carries: an idle time-out, a time-out
// for the whole exchange and a cap on the body size. Runs asynchronously on the calling thread's
// event loop; the calling thread needs one.
namespace HttpClient {

using namespace std::chrono_literals;

struct Options
{
    std::chrono::milliseconds idleTimeout = 60s; // no bytes moving for this long fails the exchange
    std::chrono::milliseconds totalTimeout = 300s; // the whole exchange
    qint64 maxBodyBytes = 32 * 1024 * 1024;
};

struct Response
{
    int statusCode = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Case-insensitive header lookup; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

// Error domain and codes of transport failures (no HTTP answer came back whole).
inline constexpr auto kTransportDomain = "NetworkTransport";
enum TransportCode {
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnect = -1004,
    ConnectionLost = -1005,
    TooManyRedirects = -1007,
    TooLarge = -1103,
    SecureConnectionFailed = -1200,
    Cancelled = -999,
    Unknown = -1,
};

// Sends the request; the answer is any HTTP response, whatever its status, or a transport error.
// Error texts never include the URL (its query may hold an API key).
// Cancelling `cancellation` aborts the exchange, which then fails with Cancelled.
QCoro::Task<Result<Response>> send(QNetworkRequest request, QByteArray verb, QByteArray body = {},
                                   Options options = {}, std::shared_ptr<Cancellation> cancellation = {});

// The calling thread's network access manager (one per thread, as Qt requires).
QNetworkAccessManager &manager();

} // namespace HttpClient
