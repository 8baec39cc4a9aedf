#pragma once

#include <QString>

namespace UrlPath {

// The path (or URL text) without the slashes it ends with, so that a path can be appended to a
// configured base whether or not its author ended it with "/".
QString withoutTrailingSlashes(QString path);

} // namespace UrlPath
