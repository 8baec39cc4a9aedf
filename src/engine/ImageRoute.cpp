#include "engine/ImageRoute.h"

#include "platform/Log.h"
#include "platform/net/NetworkHandler.h"

std::optional<QUrl> ImageRoute::pictureUrl(const QJsonValue &text)
{
    if (!text.isString())
        return std::nullopt;
    const std::optional<QUrl> url = NetworkHandler::urlFromText(text.toString());
    if (!url) {
        Log::line(QStringLiteral("the service's picture address is not an address"));
        return std::nullopt;
    }
    // The address is downloaded, stored and shown: only the web's own schemes may come from outside.
    const QString scheme = url->scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url->host().isEmpty()) {
        // Said by its scheme only: the rest of it is the service's to choose.
        Log::line(scheme.isEmpty() ? QStringLiteral("the service's picture address is not an http or https address")
                                   : QStringLiteral("the service's picture address is not an http or https address (%1:)").arg(scheme.left(20)));
        return std::nullopt;
    }
    return url;
}
