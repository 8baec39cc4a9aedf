#pragma once

#include "platform/net/NetworkHandler.h"
#include "engine/Pattern.h"
#include "platform/Result.h"
#include "platform/images/ImageDecoder.h"

#include <QImage>
#include <QJsonValue>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class FirestoreDB;

struct OpenAIGeneratorOptions
{
    QString baseUrl; // e.g. https://api.openai.com
    NetworkHandlerOptions network;
    ImageDecoder::Limits decoding;

    // The deployment settings' base URL with the standard time-outs.
    static OpenAIGeneratorOptions fromSettings();
};

// Draws a picture with OpenAI's image endpoint. The answer carries the picture itself, so it is
// decoded, stored in the file store and recorded in the feed, and the stored copy's URL returned.
class OpenAIGenerator final
{
public:
    using Options = OpenAIGeneratorOptions;
    using Outcome = Result<std::optional<QUrl>>;

    static constexpr auto kModel = "gpt-image-1.5";
    static constexpr auto kPath = "/v1/images/generations";
    static constexpr auto kInvalidJSONDomain = "Invalid JSON";

    // The feed store must outlive every request.
    explicit OpenAIGenerator(FirestoreDB &feed, Options options = Options::fromSettings());

    QCoro::Task<Outcome> generate(Pattern pattern, QString prompt) const;
    // Stores the picture and records it in the feed (nsfw true); resumes exactly once.
    QCoro::Task<Outcome> uploadGenerationUrl(QImage image, QString prompt, Pattern pattern) const;

    // data[0].b64_json as strictly decoded base64 bytes; absent for any other answer.
    static std::optional<QByteArray> pictureBytes(const QJsonValue &answer);

private:
    FirestoreDB &m_feed;
    Options m_options;
};
