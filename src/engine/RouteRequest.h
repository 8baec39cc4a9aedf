#pragma once

#include "engine/Pattern.h"
#include "engine/PictureShape.h"
#include "platform/Secret.h"

#include <QString>

#include <memory>

class Cancellation;

// The routes a request can take.
enum class RouteKind { openAI, fal, together };

// Where the three services are reached: deployment settings, not remote configuration.
struct RouteEndpoints
{
    QString together; // e.g. https://api.together.xyz
    QString fal; // the fal queue, e.g. https://queue.fal.run
    QString openAI; // e.g. https://api.openai.com

    static RouteEndpoints fromSettings();
};

// One request to an image route with everything the route needs, read when the request starts, so
// that a route reads no configuration of its own.
struct RouteRequest
{
    Pattern pattern;
    QString prompt; // as the user wrote it, or the default prompt; the route applies the style's template
    QString baseUrl; // the route's service
    Secret key; // Together and OpenAI: the bearer token; fal: the key-pair credentials
    QString model; // the model asked of the service
    qint64 resolution = 800; // Together: width and height in pixels of a square picture
    PictureShape shape = PictureShape::square;
    // False: the picture is kept on this machine only. A route that stores pictures itself (OpenAI)
    // then sends nothing to the feed.
    bool publish = true;
    // Together: "disable_safety_checker" is sent; fal: "enable_safety_checker" is false.
    bool safetyCheckerOff = false;
    // Calls the request off: the exchange under way is aborted and nothing more is sent or stored.
    std::shared_ptr<Cancellation> cancellation;

    // The request for a route as remote configuration says now. For Together AI this may ask the
    // first-launch test (only when the premium rule does not already decide).
    static RouteRequest forRoute(RouteKind route, const Pattern &pattern, const QString &prompt,
                                 const RouteEndpoints &endpoints);
};
