#pragma once

#include <QString>
#include <QUrl>

// Where a URL leads: its scheme, host and port (the scheme's default when none is given).
namespace UrlOrigin {

QString key(const QUrl &url);
bool same(const QUrl &a, const QUrl &b);
// "localhost" or a loopback address: traffic that never leaves this machine.
bool isLoopbackHost(const QString &host);

} // namespace UrlOrigin
