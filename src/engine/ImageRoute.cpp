#include "engine/ImageRoute.h"

#include "platform/net/NetworkHandler.h"

std::optional<QUrl> ImageRoute::pictureUrl(const QJsonValue &text)
{
    if (!text.isString())
        return std::nullopt;
    const std::optional<QUrl> url = NetworkHandler::urlFromText(text.toString());
    if (!url)
        return std::nullopt;
    // The address is downloaded, stored and shown: only the web's own schemes may come from outside.
    const QString scheme = url->scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url->host().isEmpty())
        return std::nullopt;
    return url;
}
