#pragma once

#include "engine/ImageRoute.h"
#include "platform/images/ImageDecoder.h"
#include "platform/net/NetworkHandler.h"

#include <QImage>
#include <QJsonObject>

class FirestoreDB;

// Limits of the OpenAI route.
struct OpenAIRouteOptions
{
    NetworkHandlerOptions network;
    ImageDecoder::Limits decoding;
};

// OpenAI's image endpoint. The answer carries the picture itself, so it is decoded, stored in the
// file store and recorded in the feed, and the stored copy's download URL is the route's answer.
class OpenAIRoute final : public ImageRoute
{
public:
    using Options = OpenAIRouteOptions;

    static constexpr auto kModel = "gpt-image-1.5";
    static constexpr auto kPath = "/v1/images/generations";
    static constexpr auto kInvalidJSONDomain = "Invalid JSON";

    // The feed store must outlive every request.
    explicit OpenAIRoute(FirestoreDB &feed, Options options = {});

    QCoro::Task<RouteOutcome> generate(RouteRequest request) const override;
    // Stores the picture and records it in the feed (nsfw true); resumes exactly once.
    QCoro::Task<RouteOutcome> uploadGenerationUrl(QImage image, QString prompt, Pattern pattern) const;

    // The JSON body of a request.
    static QJsonObject body(const RouteRequest &request);
    // data[0].b64_json as strictly decoded base64 bytes; absent for any other answer.
    static std::optional<QByteArray> pictureBytes(const QJsonValue &answer);

    const Options &options() const { return m_options; }

    // Where a picture that is not shared is kept until the library has its own copy: the route's
    // answer is then that file's URL, and nothing goes to the feed.
    static QString privateFolder();

private:
    FirestoreDB &m_feed;
    Options m_options;
};
