/*
 * Fakes Mixpanel's track endpoint. The constructor routes POST /track to respond(), which takes
 * the head of the answerNext() queue if there is one, or else the standing answer(). Only Accept
 * goes on to decode the batch and check every event. A batch that passes has its events appended
 * to m_accepted, and acceptedEvents(), appEvents() and appEventsSince() read only that list.
 * batches() instead decodes every recorded request again, so it shows refused and failed batches
 * too.
 */
#include "fakes/FakeMixpanel.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// A single event object becomes a one-element array, so single and batched bodies decode alike.
// Invalid JSON or any other shape gives an empty array, which respond() refuses with "0".
QJsonArray asEvents(const QJsonDocument &document)
{
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return QJsonArray{document.object()};
    return {};
}

} // namespace

FakeMixpanel::FakeMixpanel(QObject *parent)
    : FakeHttpServer(parent)
{
    // The pattern has to match the whole path, so "/track/?" accepts both "/track" and "/track/".
    on("POST", QStringLiteral("/track/?"), [this](const RecordedRequest &request) { return respond(request); });
}

void FakeMixpanel::answer(Answer answer)
{
    m_answer = answer;
}

void FakeMixpanel::answerNext(Answer answer)
{
    m_next.append(answer);
}

void FakeMixpanel::requireToken(QString token)
{
    m_token = std::move(token);
}

QJsonArray FakeMixpanel::decode(const RecordedRequest &request)
{
    // A form body carries base64 JSON in its "data" field. Any other content type is read as raw
    // JSON.
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded")) {
        const QUrlQuery form(QString::fromUtf8(request.body));
        const QByteArray data = form.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded).toLatin1();
        // With AbortOnBase64DecodingErrors, one stray character yields no result at all, so the
        // batch decodes as empty instead of as partial bytes.
        const auto json = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        return json ? asEvents(QJsonDocument::fromJson(*json)) : QJsonArray();
    }
    return asEvents(QJsonDocument::fromJson(request.body));
}

QList<QJsonArray> FakeMixpanel::batches() const
{
    QList<QJsonArray> decoded;
    for (const RecordedRequest &request : requestsTo(QStringLiteral("/track/?")))
        decoded.append(decode(request));
    return decoded;
}

QList<QJsonObject> FakeMixpanel::acceptedEvents() const
{
    return m_accepted;
}

QList<QJsonObject> FakeMixpanel::appEvents() const
{
    QList<QJsonObject> events;
    for (const QJsonObject &event : m_accepted) {
        if (!event.value(QStringLiteral("event")).toString().startsWith(QLatin1Char('$')))
            events.append(event);
    }
    return events;
}

// Example: with 5 app events and seen == 3, this returns events 3 and 4 and sets seen to 5. Called
// again with nothing new, it returns an empty list.
QList<QJsonObject> FakeMixpanel::appEventsSince(qsizetype &seen) const
{
    const QList<QJsonObject> events = appEvents();
    const QList<QJsonObject> fresh = events.mid(seen);
    seen = events.size();
    return fresh;
}

QStringList FakeMixpanel::names(const QList<QJsonObject> &events)
{
    QStringList names;
    for (const QJsonObject &event : events)
        names.append(event.value(QStringLiteral("event")).toString());
    return names;
}

QJsonObject FakeMixpanel::properties(const QJsonObject &event)
{
    return event.value(QStringLiteral("properties")).toObject();
}

FakeResponse FakeMixpanel::respond(const RecordedRequest &request)
{
    // A queued answer is used up even when it is a fault, so a queued Hang applies to exactly one
    // batch.
    const Answer answer = m_next.isEmpty() ? m_answer : m_next.takeFirst();
    switch (answer) {
    case Answer::Accept:
        break;
    case Answer::Reject:
        return FakeResponse::raw("0", 200, "text/plain");
    case Answer::BadRequest:
        return FakeResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid request")},
                                              {QStringLiteral("status"), 0}},
                                  400);
    case Answer::ServerError:
        return FakeResponse::raw("upstream unavailable", 503, "text/plain");
    case Answer::Garbage:
        return FakeResponse::raw("<html>sign in to the network</html>", 200, "text/html");
    case Answer::Truncated:
        return FakeResponse::raw("1", 200, "text/plain").truncated();
    case Answer::Hang:
        return FakeResponse::hang();
    }
    // Only Accept reaches this point. A batch is refused as a whole when it is empty, when any
    // event lacks a string "event", or, once requireToken() is set, when any event's
    // properties.token differs.
    const QJsonArray events = decode(request);
    if (events.isEmpty())
        return FakeResponse::raw("0", 200, "text/plain");
    // Every event is checked before any is stored. With two events, of which only the second
    // carries a wrong token, the answer is "0" and neither is kept.
    for (const QJsonValue &event : events) {
        const QJsonObject properties = event.toObject().value(QStringLiteral("properties")).toObject();
        if (!event.toObject().value(QStringLiteral("event")).isString()
            || (m_token && properties.value(QStringLiteral("token")).toString() != *m_token))
            return FakeResponse::raw("0", 200, "text/plain");
    }
    for (const QJsonValue &event : events)
        m_accepted.append(event.toObject());
    return FakeResponse::raw("1", 200, "text/plain");
}

void FakeMixpanel::setAsDeployment(const QByteArray &token) const
{
    // These are process-wide environment variables and stay set for later tests in the same
    // process.
    qputenv("PIXOVERA_MIXPANEL_URL", baseUrl().toString().toUtf8());
    qputenv("PIXOVERA_MIXPANEL_TOKEN", token);
}
