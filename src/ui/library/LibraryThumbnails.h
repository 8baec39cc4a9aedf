#pragma once

#include "platform/images/ImageLoad.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

class ImageDownloader;

// Small square copies of the library's pictures for the grid, made on the background pool and kept in
// memory (bounded by their size). Asked while painting: it answers what it has and starts the rest,
// the most recently asked first, so that a fast scroll does not wait behind rows long gone. A picture
// whose only copy is the feed's (made before the library kept files) comes through the image
// downloader.
class LibraryThumbnails final : public QObject
{
    Q_OBJECT

public:
    explicit LibraryThumbnails(ImageDownloader &downloader, QObject *parent = nullptr);
    ~LibraryThumbnails() override;

    // The side of a thumbnail in device pixels; a new side drops what was made for the old one.
    void setPixelSide(int side);
    int pixelSide() const { return m_side; }

    // The thumbnail of the file at `path` (or, without one, of the picture at `url`) when it is ready;
    // otherwise starts making it (ready() tells) and answers nothing.
    std::optional<QImage> thumbnail(const QString &path, const QUrl &url = {});
    // The picture could not be read.
    bool hasFailed(const QString &path, const QUrl &url = {}) const { return m_failed.contains(key(path, url)); }

    // Reads and scales a picture file; CPU work for the pool.
    static std::optional<QImage> make(const QString &path, int side);
    // The middle square of a picture at the given side; CPU work for the pool.
    static QImage square(const QImage &picture, int side);

Q_SIGNALS:
    void ready(const QString &key);

private:
    struct Request
    {
        QString key;
        QString path;
        QUrl url;
    };
    static QString key(const QString &path, const QUrl &url) { return path.isEmpty() ? url.toString() : path; }
    void pump();
    void start(const Request &request);
    void scaleDownloaded(const QString &key, const QImage &picture, quint64 generation);
    void finish(const QString &key, std::optional<QImage> made, quint64 generation);

    ImageDownloader &m_downloader;
    int m_side = 256;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_failed;
    QSet<QString> m_running;
    QList<Request> m_waiting; // newest request last
    std::map<QString, ImageLoad> m_downloads;
    quint64 m_generation = 0;
};
