/*
 * Fakes OpenAI image generation with a single route. An override from answerWith() takes
 * precedence over everything else. Next, when an expected key is set, the Authorization header
 * must equal "Bearer " plus that key, or the request gets 401 invalid_api_key. Otherwise m_answer
 * picks what data[0] holds, or answers with a 400 moderation refusal. Every request builds its
 * picture again from a 64x64 PNG.
 */
#include "fakes/FakeOpenAI.h"

#include "fakes/FakePictures.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace {

// A 64x64 blue square with a white 32x32 square in its middle, encoded as PNG, so the decoded
// picture can be checked for its size.
QByteArray pngPicture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0x3B, 0x82, 0xF6));
    QPainter(&image).fillRect(16, 16, 32, 32, Qt::white);
    return FakePictures::encoded(image, "PNG");
}

// Follows OpenAI's error shape, with "param" always null.
QJsonObject error(const QString &message, const QString &type, const QString &code)
{
    return QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message},
                                                             {QStringLiteral("type"), type},
                                                             {QStringLiteral("param"), QJsonValue::Null},
                                                             {QStringLiteral("code"), code}}}};
}

} // namespace

FakeOpenAI::FakeOpenAI(QObject *parent)
    : FakeHttpServer(parent)
{
    on("POST", QStringLiteral("/v1/images/generations"), [this](const RecordedRequest &request) {
        // The override is returned before the key check, so it answers even when the key is wrong.
        if (m_override)
            return *m_override;
        // The bytes are compared exactly: a lowercase "bearer" or an extra space gets 401.
        if (!m_expectedKey.isEmpty() && request.header("Authorization") != "Bearer " + m_expectedKey.toUtf8()) {
            return FakeResponse::json(error(QStringLiteral("Incorrect API key provided."),
                                            QStringLiteral("invalid_request_error"), QStringLiteral("invalid_api_key")),
                                      401);
        }
        QJsonObject item;
        switch (m_answer) {
        case Answer::Picture:
            item.insert(QStringLiteral("b64_json"), QString::fromLatin1(pngPicture().toBase64()));
            break;
        case Answer::UrlInsteadOfBase64:
            item.insert(QStringLiteral("url"), QStringLiteral("https://example.invalid/picture.png"));
            break;
        case Answer::InvalidBase64:
            // Places '*' at position 8 of otherwise valid base64 text, so only strict decoding
            // notices the fault.
            item.insert(QStringLiteral("b64_json"), QString::fromLatin1(pngPicture().toBase64()).insert(8, QLatin1Char('*')));
            break;
        case Answer::NotAPicture:
            item.insert(QStringLiteral("b64_json"), QString::fromLatin1(QByteArray("plain text, no image").toBase64()));
            break;
        case Answer::CutOffPicture: {
            const QByteArray png = pngPicture();
            // Keeps the first half of the PNG bytes. The base64 itself stays valid, so only the
            // image decoder fails.
            item.insert(QStringLiteral("b64_json"), QString::fromLatin1(png.first(png.size() / 2).toBase64()));
            break;
        }
        case Answer::Refusal:
            return FakeResponse::json(error(QStringLiteral("Your request was rejected as a result of our safety system."),
                                            QStringLiteral("image_generation_user_error"),
                                            QStringLiteral("moderation_blocked")),
                                      400);
        }
        // "created" and "usage" are fixed values, so answers do not vary between runs.
        return FakeResponse::json(QJsonObject{{QStringLiteral("created"), 1765000000},
                                              {QStringLiteral("data"), QJsonArray{item}},
                                              {QStringLiteral("usage"), QJsonObject{{QStringLiteral("total_tokens"), 100}}}});
    });
}
