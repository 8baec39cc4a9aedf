#pragma once

#include "platform/net/NetworkHandler.h"
#include "engine/Pattern.h"
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

// Where the FLUX routes send their requests and how long they wait.
struct FluxGeneratorOptions
{
    QString togetherBaseUrl; // e.g. https://api.together.xyz
    QString falQueueUrl; // e.g. https://queue.fal.run
    NetworkHandlerOptions network; // Together AI: idle time-out per request, whole call, body cap
    std::chrono::milliseconds falPollInterval = std::chrono::seconds(1);
    std::chrono::milliseconds falTimeout = std::chrono::seconds(180);
    std::chrono::milliseconds falRequestTimeout = std::chrono::seconds(60);

    // The base URLs of the deployment settings with the standard time-outs.
    static FluxGeneratorOptions fromSettings();
};

// Turns a prompt and a style kind into the service's download URL of a finished picture, through
// Together AI's image endpoint or fal's model queue. Both routes run on the calling thread's event
// loop and may run at the same time. An absent URL means the service answered without a usable
// picture address; a failure means the request could not be made or was refused.
class FluxGenerator final
{
public:
    using Options = FluxGeneratorOptions;
    using Outcome = Result<std::optional<QUrl>>;

    static constexpr auto kTogetherModel = "black-forest-labs/FLUX.1-schnell";
    static constexpr auto kTogetherPath = "/v1/images/generations";
    static constexpr auto kModelWithoutImageSize = "fal-ai/gpt-image-1.5";

    FluxGenerator();
    explicit FluxGenerator(Options options);

    QCoro::Task<Outcome> generateWithTogether(QString prompt, PatternType kind) const;
    QCoro::Task<Outcome> generateWithFal(QString prompt, PatternType kind) const;

    // The picture address of a Together AI answer: data[0].url when it is a URL.
    static std::optional<QUrl> togetherImageUrl(const QJsonValue &answer);
    // The picture address of a fal result: images[0].url when it is a URL.
    static std::optional<QUrl> falImageUrl(const QJsonObject &result);

private:
    Options m_options;
};
