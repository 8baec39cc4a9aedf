/*
 * Answers image generation requests with a list whose one entry points at a picture this same
 * server serves, or with the chosen fault. A whole FakeResponse set through answerWith replaces
 * all of that until an Answer is chosen again. Each request that is not overridden gets a new id:
 * gen-1, gen-2 and so on.
 */
#include "fakes/FakeTogether.h"

#include "fakes/FakePictures.h"

#include <QJsonArray>
#include <QJsonObject>

FakeTogether::FakeTogether(QObject *parent)
    : FakeHttpServer(parent)
{
    on("POST", QString::fromLatin1(kPath), [this](const RecordedRequest &request) { return answer(request); });
    // Registers the picture routes on this server, so the URLs handed out can be fetched from it.
    FakePictures::serve(*this);
}

void FakeTogether::answerWith(Answer answer)
{
    m_answer = answer;
    // Choosing an Answer also drops any override, which answer() would otherwise keep returning
    // first.
    m_override.reset();
}

void FakeTogether::answerWith(FakeResponse response)
{
    m_override = std::move(response);
}

QList<RecordedRequest> FakeTogether::generations() const
{
    return requestsTo(QString::fromLatin1(kPath));
}

FakeResponse FakeTogether::answer(const RecordedRequest &request)
{
    if (m_override)
        return *m_override;
    const QString id = QStringLiteral("gen-%1").arg(++m_counter);
    // Only "png" is honoured; a missing format, "jpeg" or any other value gets a JPEG URL.
    const QString format = request.json().value(QStringLiteral("output_format")).toString(QStringLiteral("jpeg"));
    const QJsonObject entry{{QStringLiteral("index"), 0},
                            {QStringLiteral("url"), FakePictures::url(*this, id, format == QStringLiteral("png") ? format : QStringLiteral("jpeg")).toString()}};
    auto list = [&](const QJsonArray &data) {
        // The model is echoed from the request body.
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("model"), request.json().value(QStringLiteral("model"))},
                           {QStringLiteral("object"), QStringLiteral("list")},
                           {QStringLiteral("data"), data}};
    };
    switch (m_answer) {
    case Answer::Url:
        return FakeResponse::json(list({entry}));
    case Answer::EmptyData:
        return FakeResponse::json(list({}));
    case Answer::NoUrl:
        return FakeResponse::json(list({QJsonObject{{QStringLiteral("index"), 0}}}));
    case Answer::ErrorStatus:
        return FakeResponse::json(QJsonObject{{QStringLiteral("error"),
                                               QJsonObject{{QStringLiteral("message"), QString::fromLatin1(kErrorMessage)},
                                                           {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                                                           {QStringLiteral("code"), QJsonValue()}}}},
                                  m_errorStatus);
    case Answer::EmptyBody:
        return FakeResponse::raw(QByteArray(), 200, "application/json");
    case Answer::NotJson:
        return FakeResponse::raw("<html>upstream error</html>", 200, "text/html");
    case Answer::Slow:
        return FakeResponse::json(list({entry})).after(m_slowDelay);
    }
    // Reached only when m_answer holds a value outside the enum.
    return FakeResponse::json(list({entry}));
}
