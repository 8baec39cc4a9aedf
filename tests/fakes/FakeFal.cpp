/*
 * A loopback fake of fal's model queue that tracks each submitted request through a per-request
 * poll count, so that successive status polls move it from in queue to in progress to completed.
 * The submit handler hands out ids and URLs, status answers by how often that id has been polled,
 * result builds the image list, and cancel always accepts. A Scenario chooses refusals, empty
 * results, endless progress or URLs on another port, and the two overrides replace the submit or
 * status answer outright. Pictures named in results are served by routes FakePictures registers on
 * this same server, and the getters filter the recorded requests by method or path.
 */
#include "fakes/FakeFal.h"

#include "fakes/FakePictures.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Capture 1 is "<owner>/<alias>" and capture 2 the request id; the routes and getters append
// "/status" or "/cancel" to it.
const QString kRequestPath = QStringLiteral("/([^/]+/[^/]+)/requests/([^/]+)");

// The 422 body for the refused scenarios: a FastAPI-style detail list whose single entry carries
// kNsfwMessage.
QJsonObject refusal()
{
    return QJsonObject{{QStringLiteral("detail"),
                        QJsonArray{QJsonObject{{QStringLiteral("loc"), QJsonArray{QStringLiteral("body"), QStringLiteral("prompt")}},
                                               {QStringLiteral("msg"), QString::fromLatin1(FakeFal::kNsfwMessage)},
                                               {QStringLiteral("type"), QStringLiteral("content_policy_violation")}}}}};
}

// One entry of the logs array in status answers, with a fixed timestamp so that answers stay the
// same from run to run.
QJsonObject logEntry(const QString &message)
{
    return QJsonObject{{QStringLiteral("message"), message},
                       {QStringLiteral("level"), QStringLiteral("INFO")},
                       {QStringLiteral("source"), QStringLiteral("user")},
                       {QStringLiteral("timestamp"), QStringLiteral("2025-01-01T00:00:00.000000")}};
}

// The captures of the request path: owner/alias and the request id.
std::pair<QString, QString> requestOf(const QString &path)
{
    // The optional trailing group lets the one pattern read the status and cancel paths as well as
    // the bare result path; a path that does not match gives two empty strings.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(kRequestPath + QStringLiteral("(/.*)?")));
    const auto match = pattern.match(path);
    return {match.captured(1), match.captured(2)};
}

} // namespace

FakeFal::FakeFal(QObject *parent)
    : FakeHttpServer(parent)
{
    // The picture routes are registered ahead of the queue routes, and dispatch takes the first
    // route that matches.
    FakePictures::serve(*this);
    on("GET", kRequestPath + QStringLiteral("/status"), [this](const RecordedRequest &request) {
        const auto [app, id] = requestOf(request.path);
        return status(app, id);
    });
    // The request id is not checked, so cancelling an unknown id is also answered with 202.
    on("PUT", kRequestPath + QStringLiteral("/cancel"), [](const RecordedRequest &) {
        return FakeResponse::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("CANCELLATION_REQUESTED")}}, 202);
    });
    on("GET", kRequestPath, [this](const RecordedRequest &request) { return result(requestOf(request.path).second); });
    // This catch-all takes every POST path, so any model path is a submission; submit then
    // requires at least two segments.
    on("POST", QStringLiteral("/.+"), [this](const RecordedRequest &request) { return submit(request); });
}

// Filters on method alone, so POSTs to any route of this server count.
QList<RecordedRequest> FakeFal::submissions() const
{
    QList<RecordedRequest> submitted;
    for (const RecordedRequest &request : requests()) {
        if (request.method == "POST")
            submitted.append(request);
    }
    return submitted;
}

QList<RecordedRequest> FakeFal::statusPolls() const
{
    return requestsTo(kRequestPath + QStringLiteral("/status"));
}

QList<RecordedRequest> FakeFal::resultFetches() const
{
    // Matches the result path whatever the method; the status and cancel paths are longer and do
    // not match the anchored pattern.
    return requestsTo(kRequestPath);
}

QList<RecordedRequest> FakeFal::cancellations() const
{
    return requestsTo(kRequestPath + QStringLiteral("/cancel"));
}

QString FakeFal::logMessage(int step)
{
    return QStringLiteral("Denoising step %1").arg(step);
}

FakeResponse FakeFal::submit(const RecordedRequest &request)
{
    if (m_submitOverride)
        return *m_submitOverride;
    // Only the "Key " prefix is checked; the key that follows is not.
    if (!request.header("Authorization").startsWith("Key "))
        return FakeResponse::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Missing authorization header")}}, 401);
    if (m_scenario == Scenario::RefusedAtSubmit)
        return FakeResponse::json(refusal(), 422);

    // "/owner/model/variant" gives app "owner/model"; any further segments are dropped from the
    // URLs handed back.
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() < 2)
        return FakeResponse::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Application not found")}}, 404);
    const QString app = segments.at(0) + QLatin1Char('/') + segments.at(1);
    // Ids run "req-1", "req-2" and so on for the fake's lifetime, and the poll count starts at
    // zero so that status can find the id.
    const QString id = QStringLiteral("req-%1").arg(++m_counter);
    m_polls.insert(id, 0);

    // ForeignUrls keeps the host but switches to a port that nothing was listening on when it was
    // probed, so a client following these URLs reaches another origin.
    QUrl origin = baseUrl();
    if (m_scenario == Scenario::ForeignUrls)
        origin.setPort(unusedPort());
    const QString requestUrl = origin.toString() + QLatin1Char('/') + app + QStringLiteral("/requests/") + id;
    return FakeResponse::json(QJsonObject{{QStringLiteral("request_id"), id},
                                          {QStringLiteral("response_url"), requestUrl},
                                          {QStringLiteral("status_url"), QString(requestUrl + QStringLiteral("/status"))},
                                          {QStringLiteral("cancel_url"), QString(requestUrl + QStringLiteral("/cancel"))},
                                          {QStringLiteral("queue_position"), m_queuedPolls}});
}

FakeResponse FakeFal::status(const QString &app, const QString &id)
{
    if (m_statusOverride)
        return *m_statusOverride;
    if (!m_polls.contains(id))
        return FakeResponse::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Request not found")}}, 404);
    // Each poll is counted before the answer is chosen. With one queued and one progress poll,
    // poll 1 is IN_QUEUE at position 0, poll 2 is IN_PROGRESS with "Denoising step 1", and poll 3
    // and every later poll are COMPLETED.
    const int poll = ++m_polls[id];
    const QString responseUrl = baseUrl().toString() + QLatin1Char('/') + app + QStringLiteral("/requests/") + id;
    if (poll <= m_queuedPolls) {
        return FakeResponse::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("IN_QUEUE")},
                                              {QStringLiteral("queue_position"), m_queuedPolls - poll},
                                              {QStringLiteral("response_url"), responseUrl}},
                                  202);
    }
    // Numbers the in-progress polls from 1, which is the step logMessage is given.
    const int step = poll - m_queuedPolls;
    // NeverCompletes keeps answering IN_PROGRESS with an ever-growing step number.
    if (step <= m_progressPolls || m_scenario == Scenario::NeverCompletes) {
        return FakeResponse::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("IN_PROGRESS")},
                                              {QStringLiteral("logs"), QJsonArray{logEntry(logMessage(step))}}},
                                  202);
    }
    return FakeResponse::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("COMPLETED")},
                                          {QStringLiteral("logs"), QJsonArray{logEntry(QStringLiteral("Done"))}},
                                          {QStringLiteral("metrics"), QJsonObject{{QStringLiteral("inference_time"), 0.4}}},
                                          {QStringLiteral("response_url"), responseUrl}});
}

FakeResponse FakeFal::result(const QString &id)
{
    // An id is known once it has been submitted; it does not need to have been polled to
    // completion first.
    if (!m_polls.contains(id))
        return FakeResponse::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Request not found")}}, 404);
    if (m_scenario == Scenario::RefusedAtResult)
        return FakeResponse::json(refusal(), 422);
    QJsonArray images;
    // NoImages still answers 200 with the other keys, only the images array is left empty.
    if (m_scenario != Scenario::NoImages) {
        images.append(QJsonObject{{QStringLiteral("url"), FakePictures::url(*this, id, QStringLiteral("jpeg")).toString()},
                                  {QStringLiteral("width"), 1000},
                                  {QStringLiteral("height"), 1000},
                                  {QStringLiteral("content_type"), QStringLiteral("image/jpeg")}});
    }
    return FakeResponse::json(QJsonObject{{QStringLiteral("images"), images},
                                          {QStringLiteral("seed"), 42},
                                          {QStringLiteral("has_nsfw_concepts"), QJsonArray{false}},
                                          {QStringLiteral("timings"), QJsonObject{{QStringLiteral("inference"), 0.4}}}});
}
