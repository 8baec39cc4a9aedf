#pragma once

#include "fakes/FakeHttpServer.h"

// OpenAI's image generation endpoint: answers with a base64 picture, or with the faults it is told.
class FakeOpenAI final : public FakeHttpServer
{
public:
    enum class Answer {
        Picture, // data[0].b64_json holds a PNG
        UrlInsteadOfBase64, // data[0] has "url" and no "b64_json"
        InvalidBase64, // b64_json with characters outside the alphabet
        NotAPicture, // valid base64 of bytes that are no image
        CutOffPicture, // valid base64 of the first half of a PNG
        Refusal, // 400 with a moderation error
    };

    explicit FakeOpenAI(QObject *parent = nullptr);

    void setAnswer(Answer answer) { m_answer = answer; }
    // Requests without "Bearer <key>" get 401 (an empty key means: accept any).
    void setExpectedKey(const QString &key) { m_expectedKey = key; }
    // Replaces the answer entirely (error statuses, garbage, delays, hangs).
    void answerWith(FakeResponse response) { m_override = std::move(response); }

    QList<RecordedRequest> generations() const { return requestsTo(QStringLiteral("/v1/images/generations")); }

private:
    Answer m_answer = Answer::Picture;
    QString m_expectedKey;
    std::optional<FakeResponse> m_override;
};
