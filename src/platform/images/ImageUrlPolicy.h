#pragma once

#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// Which picture addresses may be loaded: any https URL; http only from explicitly allowed loopback
// origins (emulators and local fakes); file URLs only inside explicitly allowed folders (checked
// after resolving links and ".."). Everything else (other schemes, other files, remote http) is
// refused. Safe to use from any thread.
class ImageUrlPolicy final
{
public:
    // Allows plain http from this origin (scheme, host, port). Only loopback hosts are accepted;
    // returns whether the origin was allowed.
    bool allowOrigin(const QUrl &origin);
    // Allows files inside this folder (created when missing).
    void allowDirectory(const QString &directory);

    bool allows(const QUrl &url) const;
    // For network URLs only (redirect targets): https, or http from an allowed origin.
    bool allowsNetwork(const QUrl &url) const;
    // The local file a file URL names when it is inside an allowed folder; empty otherwise.
    QString allowedFile(const QUrl &url) const;

private:
    mutable QReadWriteLock m_lock;
    QSet<QString> m_origins;
    QStringList m_directories; // canonical, each ending in "/"
};
