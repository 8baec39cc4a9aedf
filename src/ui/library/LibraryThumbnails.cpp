/*
 * Makes square thumbnails for the grid at the current pixel side, keyed by path or URL. thumbnail
 * answers cache hits at once and otherwise queues a request. pump starts at most kRunning
 * requests, the most recently queued first; each either decodes the file on the pool or downloads
 * the picture and squares it on the pool. finish caches the result by byte size, or remembers the
 * failure so it is not retried, and emits ready(key). setPixelSide discards everything and bumps
 * the generation.
 */
#include "ui/library/LibraryThumbnails.h"

#include "platform/BackgroundPool.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageDownloader.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

// The cache cost is the thumbnail's byte size, so this bounds decoded pixel memory.
constexpr qint64 kCacheBytes = 96LL * 1024 * 1024;
// Two at a time keep the grid filling while leaving cores for the GUI thread.
constexpr int kRunning = 2;
// Requests beyond these are for rows scrolled past long ago.
constexpr int kWaiting = 64;
// Larger files are treated as failures and never read.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

} // namespace

LibraryThumbnails::LibraryThumbnails(ImageDownloader &downloader, QObject *parent)
    : QObject(parent)
    , m_downloader(downloader)
{
    m_cache.setMaxCost(kCacheBytes);
}

LibraryThumbnails::~LibraryThumbnails() = default;

void LibraryThumbnails::setPixelSide(int side)
{
    // The side is clamped to at least 1. Asking again for the same side keeps the cache.
    side = qMax(1, side);
    if (side == m_side)
        return;
    m_side = side;
    // Work already running still finishes, but finish then sees an older generation and stores
    // nothing.
    ++m_generation;
    m_cache.clear();
    m_failed.clear();
    m_waiting.clear();
    m_running.clear();
    m_downloads.clear();
}

std::optional<QImage> LibraryThumbnails::thumbnail(const QString &path, const QUrl &url)
{
    const QString wanted = key(path, url);
    if (wanted.isEmpty())
        return std::nullopt;
    if (const QImage *cached = m_cache.object(wanted))
        return *cached;
    // A failed key is not retried until the side changes, and a running key is not queued twice.
    if (m_failed.contains(wanted) || m_running.contains(wanted))
        return std::nullopt;
    // Asking again moves a request to the back of the queue, which is where pump takes from next.
    // Beyond kWaiting the oldest requests are dropped: 65 waiting lose the first.
    m_waiting.removeIf([&](const Request &request) { return request.key == wanted; });
    m_waiting.append(Request{wanted, path, url});
    while (m_waiting.size() > kWaiting)
        m_waiting.removeFirst();
    pump();
    return std::nullopt;
}

QImage LibraryThumbnails::square(const QImage &picture, int side)
{
    // Scales until the shorter side equals side and then crops the centre. A 400×200 picture at
    // side 100 becomes 200×100 and is cut from x=50, y=0.
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> LibraryThumbnails::make(const QString &path, int side)
{
    QFile file(path);
    // A file that cannot be opened or is too large yields nothing, which finish records as a
    // failure.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    const std::optional<QImage> picture = ImageDecoder::decode(file.read(kMaxFileBytes));
    if (!picture || picture->isNull())
        return std::nullopt;
    return square(*picture, side);
}

void LibraryThumbnails::pump()
{
    // takeLast serves the newest request first, so rows painted most recently fill in first.
    while (m_running.size() < kRunning && !m_waiting.isEmpty())
        start(m_waiting.takeLast());
}

void LibraryThumbnails::start(const Request &request)
{
    // The key is marked running before any work starts, so repeated paints do not queue it again.
    m_running.insert(request.key);
    const int side = m_side;
    const quint64 generation = m_generation;
    const QString key = request.key;
    if (request.path.isEmpty()) {
        // The download handle stays in m_downloads until its callback erases it.
        m_downloads.insert_or_assign(key, m_downloader.load(request.url, ImagePriority::Low, this,
                                                  ImageTicket::Callback([this, key, generation](std::optional<QImage> picture) {
                                                      if (generation != m_generation)
                                                          return;
                                                      m_downloads.erase(key);
                                                      if (!picture || picture->isNull())
                                                          return finish(key, std::nullopt, generation);
                                                      // The key stays running while the squaring runs on
                                                      // the pool.
                                                      scaleDownloaded(key, *picture, generation);
                                                  })));
        return;
    }
    const QString path = request.path;
    auto *watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, generation] {
        watcher->deleteLater();
        finish(key, watcher->result(), generation);
    });
    // The side is captured at the start; a later size change is detected through the generation
    // instead.
    watcher->setFuture(QtConcurrent::run(BackgroundPool::instance(), [path, side] {
        BackgroundPool::enter();
        return make(path, side);
    }));
}

void LibraryThumbnails::scaleDownloaded(const QString &key, const QImage &picture, quint64 generation)
{
    const int side = m_side;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, generation] {
        watcher->deleteLater();
        finish(key, watcher->result(), generation);
    });
    watcher->setFuture(QtConcurrent::run(BackgroundPool::instance(), [picture, side] {
        BackgroundPool::enter();
        return square(picture, side);
    }));
}

void LibraryThumbnails::finish(const QString &key, std::optional<QImage> made, quint64 generation)
{
    // A stale result is thrown away, but pump still runs so waiting requests for the current side
    // can start.
    if (generation != m_generation)
        return pump();
    m_running.remove(key);
    if (made) {
        // The cost is at least 1, e.g. 102,400 bytes for a 160×160 ARGB32 image; QCache takes
        // ownership and may evict older thumbnails.
        const qint64 cost = qMax<qint64>(1, made->sizeInBytes());
        m_cache.insert(key, new QImage(std::move(*made)), cost);
    }
    else
        m_failed.insert(key);
    // The next job starts before ready is sent, and ready is also sent for failures.
    pump();
    Q_EMIT ready(key);
}
