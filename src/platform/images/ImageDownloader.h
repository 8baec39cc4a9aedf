#pragma once

#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageLoad.h"
#include "platform/images/ImagePriority.h"
#include "platform/images/ImageUrlPolicy.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class ImageFetcher;
class ImageMemoryCache;
struct ImageFetcherLink;

struct ImageDownloaderOptions
{
    QString diskCacheDirectory; // empty: no disk cache
    // Qt trims the oldest entries before each write, so the folder may hold this plus one picture.
    qint64 diskCacheBytes = 256LL * 1024 * 1024;
    qint64 memoryCacheBytes = 96LL * 1024 * 1024;
    int maxConcurrentDownloads = 6;
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(120);
    qint64 maxBodyBytes = 32LL * 1024 * 1024;
    int maxRedirects = 5;
    ImageDecoder::Limits decoding;
};

// Loads pictures by URL: a memory cache (least recently used, bounded in bytes) in front of a disk
// cache (bounded, in the data directory), one download per URL however many ask for it, loads that
// can be cancelled, priorities for the order in which waiting loads start, and decoding with an
// allocation limit off the GUI thread. Downloads run on the downloader's own thread. Only URLs the
// policy allows are loaded; any other load ends with no picture and without touching the network or
// the disk. Safe to use from any thread.
class ImageDownloader final : public QObject
{
    Q_OBJECT

public:
    using Priority = ImagePriority;
    using Callback = ImageTicket::Callback;
    using OutcomeCallback = ImageTicket::OutcomeCallback;

    // Why a load brought no picture; each error's description says it in words.
    static constexpr auto kErrorDomain = "ImageDownloader";
    enum ErrorCode {
        AddressRefused = 1, // not an address pictures are loaded from (file:, data:, javascript:, …)
        RedirectRefused = 2, // redirected to such an address
        TooLarge = 3,
        NotAPicture = 4, // not a picture that can be read, or one with too many pixels
        TimedOut = 5,
        HttpStatus = 6, // the server answered with a status other than 2xx
        TransferFailed = 7, // refused connection, unknown host, broken transfer
        FileUnreadable = 8,
        TooManyRedirects = 9,
        Stopped = 10, // the downloader was shut down, or the load dropped, before it ended
    };

    using Options = ImageDownloaderOptions;

    explicit ImageDownloader(Options options = {}, QObject *parent = nullptr);
    ~ImageDownloader() override;

    // The process-wide downloader: disk cache in the data directory; http allowed from the loopback
    // origins of configured services and Firebase emulators (local fakes and emulators only).
    static ImageDownloader &shared();

    ImageUrlPolicy &policy() { return *m_policy; }

    // Delivers the picture, or no picture, exactly once on the context's thread, unless the load is
    // cancelled or the context is gone first. Without a context the callback runs on the
    // downloader's thread.
    [[nodiscard]] ImageLoad load(const QUrl &url, Priority priority, QObject *context, Callback callback);
    // As above, with the reason when there is no picture.
    [[nodiscard]] ImageLoad load(const QUrl &url, Priority priority, QObject *context, OutcomeCallback callback);
    // The picture at the URL, or nothing.
    QCoro::Task<std::optional<QImage>> load(QUrl url, Priority priority = Priority::Normal);
    // The picture at the URL, or why there is none.
    QCoro::Task<Result<QImage>> fetch(QUrl url, Priority priority = Priority::Normal);

    // The error of a refused address, naming its scheme (never the whole address).
    static Error refusedAddress(const QUrl &url, ErrorCode code = AddressRefused);

    // The picture when it is in the memory cache (for drawing without waiting).
    std::optional<QImage> cachedImage(const QUrl &url) const;
    void clearMemoryCache();

    static QString cacheKey(const QUrl &url);

private:
    std::shared_ptr<ImageUrlPolicy> m_policy;
    std::shared_ptr<ImageMemoryCache> m_memory;
    QThread m_thread;
    std::shared_ptr<ImageFetcherLink> m_link;
    std::atomic<quint64> m_nextTicket{1};
};
