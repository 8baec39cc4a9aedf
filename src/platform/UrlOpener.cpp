/*
 * Filters and dispatches addresses. open() refuses anything canOpen rejects, rewrites store
 * schemes through desktopUrl, and passes the result to the handler, which defaults to
 * QDesktopServices. setHandler returns the replaced handler so a caller can put it back.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

#include <utility>

namespace {

bool isStoreScheme(const QString &scheme)
{
    // Callers pass the scheme already lowercased.
    return scheme == QStringLiteral("itms-apps") || scheme == QStringLiteral("itms-appss");
}

bool openWithDesktop(const QUrl &url)
{
    // The desktop's services need a GUI application; headless commands open nothing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

UrlOpener &UrlOpener::shared()
{
    static UrlOpener opener;
    return opener;
}

UrlOpener::UrlOpener(Handler handler)
    : m_handler(handler ? std::move(handler) : Handler(openWithDesktop))
{
}

bool UrlOpener::canOpen(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || isStoreScheme(scheme))
        return !url.host().isEmpty();
    if (scheme == QStringLiteral("mailto"))
        return !url.path().isEmpty();
    return false;
}

QUrl UrlOpener::desktopUrl(const QUrl &url)
{
    QUrl opened = url;
    if (isStoreScheme(url.scheme().toLower()))
        opened.setScheme(QStringLiteral("https"));
    return opened;
}

bool UrlOpener::open(const QUrl &url) const
{
    if (!canOpen(url))
        return false;
    return m_handler(desktopUrl(url));
}

UrlOpener::Handler UrlOpener::setHandler(Handler handler)
{
    return std::exchange(m_handler, handler ? std::move(handler) : Handler(openWithDesktop));
}
