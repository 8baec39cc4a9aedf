#pragma once

#include "fakes/FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Mixpanel ingestion: POST /track with a JSON array of events, or the legacy form data=<base64 JSON>.
// Answers "1" when it takes a batch and "0" when it refuses one, or fails as told.
class FakeMixpanel final : public FakeHttpServer
{
public:
    enum class Answer {
        Accept, // "1"
        Reject, // "0": read and refused
        BadRequest, // 400 with a JSON error
        ServerError, // 503
        Garbage, // 200 with a body that is neither "1" nor "0"
        Truncated, // the answer is cut off
        Hang, // no answer at all
    };

    explicit FakeMixpanel(QObject *parent = nullptr);

    // How the following batches are answered (Accept at first).
    void answer(Answer answer);
    // One answer for the next batch only, before answer() applies again; several queue up.
    void answerNext(Answer answer);
    // Batches in which an event carries another token are refused with "0".
    void requireToken(QString token);

    // Every batch received, whatever the answer, decoded (an undecodable body gives an empty array).
    QList<QJsonArray> batches() const;
    // The events of the batches answered "1", in arrival order.
    QList<QJsonObject> acceptedEvents() const;
    // The accepted events the application named: without the client's own "$" events.
    QList<QJsonObject> appEvents() const;
    // Those after the first `seen` of them; `seen` moves past them, for reading the events in turns.
    QList<QJsonObject> appEventsSince(qsizetype &seen) const;

    static QStringList names(const QList<QJsonObject> &events);
    static QJsonObject properties(const QJsonObject &event);

    static QJsonArray decode(const RecordedRequest &request);

    // Points this process's analytics settings at the fake with a project token. Deployment settings are
    // read once, at their first use, so this comes before anything reads them.
    void setAsDeployment(const QByteArray &token = QByteArrayLiteral("0123456789abcdef0123456789abcdef")) const;

private:
    FakeResponse respond(const RecordedRequest &request);

    Answer m_answer = Answer::Accept;
    QList<Answer> m_next;
    std::optional<QString> m_token;
    QList<QJsonObject> m_accepted;
};
