/*
 * Reduces a URL to a scheme, host and port key so that two URLs compare by where they lead, and
 * tells whether a host stays on this machine.
 */
#include "platform/net/UrlOrigin.h"

#include <QHostAddress>

namespace UrlOrigin {

QString key(const QUrl &url)
{
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

bool same(const QUrl &a, const QUrl &b)
{
    return key(a) == key(b);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is not an IP address gives a null address and so is not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace UrlOrigin
