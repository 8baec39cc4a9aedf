#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"
#include "platform/fal/FalQueueUpdate.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class Cancellation;

// Settings of a fal queue client.
struct FalClientConfig
{
    QString queueUrl = QStringLiteral("https://queue.fal.run");
    Secret credentials; // "key id:key secret"
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60); // idle time-out of each exchange
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

// How one subscription waits.
struct FalSubscribeOptions
{
    std::chrono::milliseconds pollInterval = std::chrono::seconds(1);
    std::chrono::milliseconds timeout = std::chrono::seconds(180); // from submission to result
    bool logs = true;
    std::function<void(const FalQueueUpdate &)> onQueueUpdate;
    // Cancelling it stops the waiting (the subscription fails with the transport's Cancelled) and
    // asks the queue to drop the request.
    std::shared_ptr<Cancellation> cancellation;
};

// A client of the fal model queue: submits a request for a model, polls its status until it has
// completed, then fetches its result. Runs on the calling thread's event loop. Failures of the
// service carry the service's own message as their description.
class FalClient final
{
public:
    static constexpr auto kErrorDomain = "FalClient";
    // Codes besides these are the HTTP status of a refused exchange.
    enum Code { TimedOut = -1001, InvalidAnswer = -1002, InvalidURL = -1003 };

    explicit FalClient(FalClientConfig config);

    // The model's output once the request has completed.
    QCoro::Task<Result<QJsonObject>> subscribe(QString modelId, QJsonObject input, FalSubscribeOptions options) const;

private:
    FalClientConfig m_config;
};
