/*
 * Strips every trailing slash: "a//" becomes "a", "/" becomes empty.
 */
#include "platform/net/UrlPath.h"

namespace UrlPath {

QString withoutTrailingSlashes(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace UrlPath
