#pragma once

#include "engine/RouteRequest.h"
#include "platform/Result.h"

#include <QJsonValue>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// What a route answers: the picture's URL; no URL when the service answered without a usable
// picture address; a failure when the request could not be made or was refused.
using RouteOutcome = Result<std::optional<QUrl>>;

// One image-generation service: turns a request into the address of a finished picture. A route
// works on copies of what it is given, so it may go away while a request is out, and requests may
// run at the same time.
class ImageRoute
{
public:
    virtual ~ImageRoute() = default;

    virtual QCoro::Task<RouteOutcome> generate(RouteRequest request) const = 0;

    // The address of a picture in a service's answer: a text that is an absolute http or https URL
    // with a host. Anything else (file:, javascript:, data:, a relative address) is no address.
    static std::optional<QUrl> pictureUrl(const QJsonValue &text);
};
