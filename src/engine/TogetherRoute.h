#pragma once

#include "engine/ImageRoute.h"
#include "platform/net/NetworkHandler.h"

#include <QJsonObject>
#include <QSize>

// Together AI's FLUX endpoint, called over HTTPS with the HTTP JSON client: the style's FLUX
// template on the sanitised prompt; the answer is the service's own download URL of the picture.
class TogetherRoute final : public ImageRoute
{
public:
    static constexpr auto kModel = "black-forest-labs/FLUX.1-schnell";
    static constexpr auto kPath = "/v1/images/generations";

    // Time-outs and body cap of the exchange (the request's own time-out is the idle one).
    explicit TogetherRoute(NetworkHandlerOptions network = {});

    QCoro::Task<RouteOutcome> generate(RouteRequest request) const override;

    // The JSON body of a request.
    static QJsonObject body(const RouteRequest &request);
    // The picture asked for: the square side for a square one, else about its area in the shape.
    static QSize pictureSize(qint64 resolution, PictureShape shape);
    // The picture address of an answer: data[0].url when it is one.
    static std::optional<QUrl> imageUrl(const QJsonValue &answer);

    const NetworkHandlerOptions &network() const { return m_network; }

private:
    NetworkHandlerOptions m_network;
};
