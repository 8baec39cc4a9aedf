#pragma once

#include "engine/ImageRoute.h"

#include <QJsonObject>

#include <chrono>

// How the fal route waits for the queue.
struct FalRouteOptions
{
    std::chrono::milliseconds pollInterval = std::chrono::seconds(1);
    std::chrono::milliseconds timeout = std::chrono::seconds(180); // from submission to result
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60); // idle time-out of each exchange
};

// fal's model queue through the fal client: the style's FLUX template on the prompt as written; the
// answer is the service's own download URL of the picture. The queue's log entries are logged as
// they arrive.
class FalRoute final : public ImageRoute
{
public:
    using Options = FalRouteOptions;

    static constexpr auto kModelWithoutImageSize = "fal-ai/gpt-image-1.5";

    explicit FalRoute(Options options = {});

    QCoro::Task<RouteOutcome> generate(RouteRequest request) const override;

    // The input map of a request.
    static QJsonObject input(const RouteRequest &request);
    // The picture address of a result: images[0].url when it is one.
    static std::optional<QUrl> imageUrl(const QJsonObject &result);

    const Options &options() const { return m_options; }

private:
    Options m_options;
};
