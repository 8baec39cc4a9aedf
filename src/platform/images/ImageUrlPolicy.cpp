/*
 * Decides which addresses pictures may come from: https from any host, http only from loopback
 * origins registered through allowOrigin, and files only inside registered directories after their
 * real paths are resolved. Registration takes the write lock and the checks take the read lock, so
 * both may be called from any thread.
 */
#include "platform/images/ImageUrlPolicy.h"

#include "platform/net/UrlOrigin.h"

#include <QDir>
#include <QFileInfo>

bool ImageUrlPolicy::allowOrigin(const QUrl &origin)
{
    // Anything other than a valid http loopback origin is refused, and nothing is stored.
    if (!origin.isValid() || origin.scheme() != QLatin1String("http") || !UrlOrigin::isLoopbackHost(origin.host()))
        return false;
    QWriteLocker lock(&m_lock);
    m_origins.insert(UrlOrigin::key(origin));
    return true;
}

void ImageUrlPolicy::allowDirectory(const QString &directory)
{
    // The folder is made first because canonicalPath is empty for a path that does not exist.
    QDir().mkpath(directory);
    const QString canonical = QDir(directory).canonicalPath();
    if (canonical.isEmpty())
        return;
    QWriteLocker lock(&m_lock);
    // The trailing slash keeps "/data/img/" from matching a file in "/data/images".
    const QString withSlash = canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
    if (!m_directories.contains(withSlash))
        m_directories.append(withSlash);
}

bool ImageUrlPolicy::allowsNetwork(const QUrl &url) const
{
    // Addresses with a user name or password, or with no host, are always refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !UrlOrigin::isLoopbackHost(url.host()))
        return false;
    QReadLocker lock(&m_lock);
    return m_origins.contains(UrlOrigin::key(url));
}

QString ImageUrlPolicy::allowedFile(const QUrl &url) const
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment())
        return {};
    // Only local files are accepted: no host, or "localhost" in any case.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath(); // empty when missing; resolves links and ".."
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return {};
    QReadLocker lock(&m_lock);
    for (const QString &directory : m_directories) {
        // Compared against the resolved path, so a link or ".." that leads outside every directory
        // does not match.
        if (canonical.startsWith(directory))
            return canonical;
    }
    return {};
}

bool ImageUrlPolicy::allows(const QUrl &url) const
{
    if (url.scheme() == QLatin1String("file"))
        return !allowedFile(url).isEmpty();
    return allowsNetwork(url);
}
