#pragma once

#include "fakes/FakeHttpServer.h"

#include <QHash>

#include <optional>

// The fal model queue: submit (POST /<model id>), status (GET /<owner>/<alias>/requests/<id>/status),
// result (GET /<owner>/<alias>/requests/<id>) and cancel (PUT …/cancel). Results point at real
// pictures served by the same fake.
class FakeFal final : public FakeHttpServer
{
public:
    enum class Scenario {
        Completes, // in queue → in progress with logs → completed, result with one picture
        RefusedAtSubmit, // the submission is refused with 422 and kNsfwMessage
        RefusedAtResult, // completes, but the result is refused with 422 and kNsfwMessage
        NeverCompletes, // in progress for ever
        NoImages, // completes with {"images": []}
        ForeignUrls, // completes, but the submit answer names status and result URLs on another origin
    };

    explicit FakeFal(QObject *parent = nullptr);

    void setScenario(Scenario scenario) { m_scenario = scenario; }
    // How many status polls answer "in queue" and then "in progress" before "completed".
    void setQueuedPolls(int polls) { m_queuedPolls = polls; }
    void setProgressPolls(int polls) { m_progressPolls = polls; }
    // Replace one kind of answer entirely (malformed bodies, error statuses, hangs).
    void answerSubmitWith(FakeResponse response) { m_submitOverride = std::move(response); }
    void answerStatusWith(FakeResponse response) { m_statusOverride = std::move(response); }

    QList<RecordedRequest> submissions() const;
    QList<RecordedRequest> statusPolls() const;
    QList<RecordedRequest> resultFetches() const;
    QList<RecordedRequest> cancellations() const;

    // The log message of the n-th (from 1) in-progress poll of a request.
    static QString logMessage(int step);
    static constexpr auto kNsfwMessage = "NSFW content detected in the generated image. Try a different prompt.";

private:
    FakeResponse submit(const RecordedRequest &request);
    FakeResponse status(const QString &app, const QString &id);
    FakeResponse result(const QString &id);

    Scenario m_scenario = Scenario::Completes;
    int m_queuedPolls = 1;
    int m_progressPolls = 1;
    std::optional<FakeResponse> m_submitOverride;
    std::optional<FakeResponse> m_statusOverride;
    QHash<QString, int> m_polls; // request id → status polls so far
    int m_counter = 0;
};
