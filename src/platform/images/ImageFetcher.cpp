#include "platform/images/ImageFetcher.h"

#include "platform/OwnerOnly.h"
#include "platform/images/ImageMemoryCache.h"
#include "platform/net/ReplyBody.h"

#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace {

QNetworkRequest::Priority networkPriority(ImagePriority priority)
{
    switch (priority) {
    case ImagePriority::High:
        return QNetworkRequest::HighPriority;
    case ImagePriority::Low:
        return QNetworkRequest::LowPriority;
    case ImagePriority::Normal:
        break;
    }
    return QNetworkRequest::NormalPriority;
}

// Qt reads a cached answer only while it is fresh by its headers, and file stores send pictures
// with "max-age=0" or no lifetime at all: the stored copy is given a long one, since a picture's
// URL never names other bytes. Answers the server forbade to store are not in the cache at all.
void keepFresh(QNetworkDiskCache &cache, const QUrl &url)
{
    constexpr int kLifetimeDays = 365;
    QNetworkCacheMetaData metaData = cache.metaData(url);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!metaData.isValid() || !metaData.saveToDisk()
        || (metaData.expirationDate().isValid() && metaData.expirationDate() > now.addDays(kLifetimeDays / 2)))
        return;
    metaData.setExpirationDate(now.addDays(kLifetimeDays));
    cache.updateMetaData(metaData);
}

} // namespace

ImageFetcher::ImageFetcher(ImageDownloader::Options options, std::shared_ptr<ImageUrlPolicy> policy,
                           std::shared_ptr<ImageMemoryCache> memory)
    : m_options(std::move(options))
    , m_policy(std::move(policy))
    , m_memory(std::move(memory))
{
}

ImageFetcher::~ImageFetcher() = default;

QNetworkAccessManager &ImageFetcher::manager()
{
    // Made on first use so that it belongs to the fetcher's thread.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        if (!m_options.diskCacheDirectory.isEmpty()) {
            OwnerOnly::makeFolder(m_options.diskCacheDirectory);
            m_diskCache = new QNetworkDiskCache(m_manager);
            m_diskCache->setCacheDirectory(m_options.diskCacheDirectory);
            // The cache makes its folders with the umask's permissions; its files are owner-only already.
            QDirIterator folders(m_options.diskCacheDirectory, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (folders.hasNext())
                OwnerOnly::restrict(folders.next());
            m_diskCache->setMaximumCacheSize(m_options.diskCacheBytes);
            m_manager->setCache(m_diskCache);
        }
    }
    return *m_manager;
}

void ImageFetcher::enqueue(QUrl url, ImagePriority priority, std::shared_ptr<ImageTicket> ticket)
{
    if (m_stopping || ticket->isFinished())
        return;
    if (auto cached = m_memory->find(ImageDownloader::cacheKey(url))) {
        ImageTicket::deliver(ticket, std::move(cached));
        return;
    }
    m_tickets.insert(ticket->id(), ticket);
    m_queue.add(url, priority, ticket->id());
    pump();
}

void ImageFetcher::withdraw(quint64 ticketId)
{
    m_tickets.remove(ticketId);
    const auto withdrawn = m_queue.withdraw(ticketId);
    if (!withdrawn || !withdrawn->wasRunning)
        return;
    // Nobody wants this download any more: free its slot.
    if (QNetworkReply *reply = m_replies.value(withdrawn->job))
        ReplyBody::abortLater(reply);
}

void ImageFetcher::shutDown()
{
    m_stopping = true;
    m_tickets.clear();
    const auto replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
}

void ImageFetcher::pump()
{
    while (!m_stopping && m_queue.runningCount() < std::max(1, m_options.maxConcurrentDownloads)) {
        const auto job = m_queue.takeNext();
        if (!job)
            break;
        run(*job);
    }
}

QCoro::Task<> ImageFetcher::run(ImageLoadQueue::JobId job)
{
    QPointer<ImageFetcher> self(this);
    const QUrl url = m_queue.url(job);
    std::optional<QImage> image;
    if (url.scheme() == QLatin1String("file")) {
        // Checked again here, right before reading.
        const QString path = m_policy->allowedFile(url);
        if (!path.isEmpty())
            image = co_await readFile(path);
    } else if (m_policy->allowsNetwork(url)) {
        image = co_await download(job, url, m_queue.priority(job));
    }
    if (!self)
        co_return;
    if (image && !m_stopping)
        m_memory->insert(ImageDownloader::cacheKey(url), *image);
    for (quint64 waiter : m_queue.finish(job)) {
        if (auto ticket = m_tickets.take(waiter))
            ImageTicket::deliver(ticket, image);
    }
    pump();
}

QCoro::Task<std::optional<QImage>> ImageFetcher::readFile(QString path)
{
    const qint64 maxBytes = m_options.maxBodyBytes;
    const ImageDecoder::Limits limits = m_options.decoding;
    QFuture<std::optional<QImage>> decoded = QtConcurrent::run([path, maxBytes, limits]() -> std::optional<QImage> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
            return std::nullopt;
        return ImageDecoder::decode(file.read(maxBytes), limits);
    });
    std::optional<QImage> image = co_await decoded;
    co_return image;
}

QCoro::Task<std::optional<QImage>> ImageFetcher::download(ImageLoadQueue::JobId job, QUrl url, ImagePriority priority)
{
    QPointer<ImageFetcher> self(this);
    QNetworkRequest request(url);
    // Picture URLs name objects that never change (every upload gets a new name), so a cached copy
    // is used without asking the server again, whatever its cache headers say.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    request.setTransferTimeout(int(m_options.idleTimeout.count()));
    request.setPriority(networkPriority(priority));

    QNetworkReply *reply = manager().get(request);
    OwnedReply owner(reply);
    QPointer<QNetworkReply> guard(reply);
    m_replies.insert(job, guard);

    const std::shared_ptr<ImageUrlPolicy> policy = m_policy;
    connect(reply, &QNetworkReply::redirected, reply, [reply, policy](const QUrl &target) {
        if (policy->allowsNetwork(target))
            emit reply->redirectAllowed();
        else
            ReplyBody::abortLater(reply);
    });
    const qint64 cap = m_options.maxBodyBytes;
    const auto received = ReplyBody::collect(reply, cap);
    QTimer::singleShot(m_options.totalTimeout, reply, [reply] { ReplyBody::abortLater(reply); });

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    if (!self || !guard || m_stopping) {
        owner.release(); // gone with its manager, or aborted by shutDown
        co_return std::nullopt;
    }
    m_replies.remove(job);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        co_return std::nullopt;
    const QByteArray bytes = received->take(reply);
    if (received->tooLarge() || bytes.size() > cap) {
        if (m_diskCache)
            m_diskCache->remove(url);
        co_return std::nullopt;
    }
    const ImageDecoder::Limits limits = m_options.decoding;
    QFuture<std::optional<QImage>> decoded = QtConcurrent::run([bytes, limits] { return ImageDecoder::decode(bytes, limits); });
    std::optional<QImage> image = co_await decoded;
    if (!self)
        co_return std::nullopt;
    if (!image && m_diskCache)
        m_diskCache->remove(url); // never serve bytes that are not a picture from the cache again
    else if (m_diskCache)
        keepFresh(*m_diskCache, url);
    co_return image;
}
