#pragma once

#include "fakes/FakeHttpServer.h"

#include <chrono>
#include <optional>

// Together AI's image generation endpoint: POST /v1/images/generations. Answers with a URL of a real
// picture (served by the same fake) in the asked output format, or with any of the faults below.
class FakeTogether final : public FakeHttpServer
{
public:
    enum class Answer {
        Url, // 200 {"data": [{"index": 0, "url": …}]}
        EmptyData, // 200 {"data": []}
        NoUrl, // 200 {"data": [{"index": 0}]}
        ErrorStatus, // the error status with a JSON error object
        EmptyBody, // 200 with no body
        NotJson, // 200 with a body that is not JSON
        Slow, // the URL answer, after the slow delay
    };

    explicit FakeTogether(QObject *parent = nullptr);

    void answerWith(Answer answer);
    // Replaces the answer entirely.
    void answerWith(FakeResponse response);
    void setErrorStatus(int status) { m_errorStatus = status; }
    void setSlowDelay(std::chrono::milliseconds delay) { m_slowDelay = delay; }

    QList<RecordedRequest> generations() const;

    static constexpr auto kPath = "/v1/images/generations";
    static constexpr auto kErrorMessage = "Input validation error: prompt flagged";

private:
    FakeResponse answer(const RecordedRequest &request);

    Answer m_answer = Answer::Url;
    std::optional<FakeResponse> m_override;
    int m_errorStatus = 400;
    std::chrono::milliseconds m_slowDelay{2000};
    int m_counter = 0;
};
