/*
 * The worker behind the downloader. enqueue answers from the shared memory cache when it can;
 * otherwise it files the ticket under its id and adds that id as a waiter to the queue. pump
 * starts queued jobs up to the concurrency limit. run reads an allowed file or downloads an
 * allowed URL, decodes on the thread pool, caches a success in memory, hands the same outcome to
 * every waiter still registered, and pumps again. withdraw and shutDown reach running downloads
 * through m_replies, keyed by job.
 */
#include "platform/images/ImageFetcher.h"

#include "platform/OwnerOnly.h"
#include "platform/images/ImageMemoryCache.h"
#include "platform/net/ReplyBody.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace {

// Normal, and any value the switch does not name, falls through to NormalPriority.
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
    // Leaves the entry alone when there is none, when Qt keeps it only in memory, or when it still
    // has more than half the lifetime left (365 / 2 = 182 days in integer arithmetic). Example:
    // expiring in 200 days, it is kept as is; expiring in 10 days, or with no date, it becomes now
    // plus 365 days.
    if (!metaData.isValid() || !metaData.saveToDisk()
        || (metaData.expirationDate().isValid() && metaData.expirationDate() > now.addDays(kLifetimeDays / 2)))
        return;
    metaData.setExpirationDate(now.addDays(kLifetimeDays));
    cache.updateMetaData(metaData);
}

Error failure(ImageDownloader::ErrorCode code, const QString &text)
{
    return Error(QLatin1String(ImageDownloader::kErrorDomain), code, text);
}

QString megabytes(qint64 bytes)
{
    // Three significant digits in the C locale, whatever the user's locale: 33554432 bytes gives
    // "32", and 1572864 gives "1.5".
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024.0), 'g', 3);
}

Error notAPicture()
{
    return failure(ImageDownloader::NotAPicture, QStringLiteral("the answer is not a picture the app can read (or has too many pixels)"));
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
        // The disk cache exists only with a directory; the folder is made owner-only before the
        // cache writes anything into it.
        if (!m_options.diskCacheDirectory.isEmpty()) {
            OwnerOnly::makeFolder(m_options.diskCacheDirectory);
            m_diskCache = new QNetworkDiskCache(m_manager);
            m_diskCache->setCacheDirectory(m_options.diskCacheDirectory);
            // The cache makes its folders with the umask's permissions; its files are owner-only already.
            QDirIterator folders(m_options.diskCacheDirectory, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            // Walks every subfolder already there, including ones the cache made in earlier runs.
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
    // A ticket cancelled before it reached this thread, or one arriving after shutDown, is dropped
    // without delivery.
    if (m_stopping || ticket->isFinished())
        return;
    // A memory hit is delivered at once and never takes a download slot.
    if (auto cached = m_memory->find(ImageDownloader::cacheKey(url))) {
        ImageTicket::deliver(ticket, std::move(*cached));
        return;
    }
    // The ticket's id doubles as its waiter id in the queue, which is how run finds the ticket
    // again.
    m_tickets.insert(ticket->id(), ticket);
    m_queue.add(url, priority, ticket->id());
    pump();
}

void ImageFetcher::withdraw(quint64 ticketId)
{
    // Taking the ticket out first means that a job finishing later delivers nothing to it.
    m_tickets.remove(ticketId);
    const auto withdrawn = m_queue.withdraw(ticketId);
    // Only the last waiter leaving a running job aborts the reply; a job that was still waiting is
    // just dropped by the queue.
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
    // The map is taken out before the loop, so the loop walks its own copy while the replies are
    // being aborted.
    const auto replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
}

void ImageFetcher::pump()
{
    // There is at least one slot even when maxConcurrentDownloads is 0 or negative; with 6, jobs
    // start until 6 are running.
    while (!m_stopping && m_queue.runningCount() < std::max(1, m_options.maxConcurrentDownloads)) {
        const auto job = m_queue.takeNext();
        if (!job)
            break;
        // The coroutine is started and not awaited: it runs until its first suspension, then the
        // loop goes on.
        run(*job);
    }
}

QCoro::Task<> ImageFetcher::run(ImageLoadQueue::JobId job)
{
    QPointer<ImageFetcher> self(this);
    const QUrl url = m_queue.url(job);
    // The outcome starts as a refusal, so a URL that neither branch accepts ends as AddressRefused
    // without any I/O.
    Result<QImage> image = ImageDownloader::refusedAddress(url);
    if (url.scheme() == QLatin1String("file")) {
        // Checked again here, right before reading.
        const QString path = m_policy->allowedFile(url);
        if (!path.isEmpty())
            image = co_await readFile(path);
    } else if (m_policy->allowsNetwork(url)) {
        image = co_await download(job, url, m_queue.priority(job));
    }
    // The fetcher may be destroyed while the coroutine is suspended; then nothing here may be
    // touched.
    if (!self)
        co_return;
    if (image && !m_stopping)
        m_memory->insert(ImageDownloader::cacheKey(url), image.value());
    // finish gives no waiters for a dropped job; take removes each ticket, so each one is
    // delivered at most once.
    for (quint64 waiter : m_queue.finish(job)) {
        if (auto ticket = m_tickets.take(waiter))
            ImageTicket::deliver(ticket, image);
    }
    // Pumps again because this job's slot is now free.
    pump();
}

QCoro::Task<Result<QImage>> ImageFetcher::readFile(QString path)
{
    const qint64 maxBytes = m_options.maxBodyBytes;
    const ImageDecoder::Limits limits = m_options.decoding;
    // The path and the limits are copied into the lambda because it runs on a pool thread. The
    // size is checked before reading, and at most maxBytes are read.
    QFuture<Result<QImage>> decoded = QtConcurrent::run([path, maxBytes, limits]() -> Result<QImage> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failure(ImageDownloader::FileUnreadable, QStringLiteral("the file could not be read: ") + file.errorString());
        if (file.size() > maxBytes)
            return failure(ImageDownloader::TooLarge, QStringLiteral("the picture is larger than %1 MiB").arg(megabytes(maxBytes)));
        if (std::optional<QImage> image = ImageDecoder::decode(file.read(maxBytes), limits))
            return std::move(*image);
        return notAPicture();
    });
    Result<QImage> image = co_await decoded;
    co_return image;
}

QCoro::Task<Result<QImage>> ImageFetcher::download(ImageLoadQueue::JobId job, QUrl url, ImagePriority priority)
{
    QPointer<ImageFetcher> self(this);
    QNetworkRequest request(url);
    // Picture URLs name objects that never change (every upload gets a new name), so a cached copy
    // is used without asking the server again, whatever its cache headers say.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Qt holds each redirect until redirectAllowed is emitted, so every hop is checked against the
    // policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    // This timeout only covers silence between bytes; the whole download is bounded by the timer
    // below.
    request.setTransferTimeout(int(m_options.idleTimeout.count()));
    request.setPriority(networkPriority(priority));

    QNetworkReply *reply = manager().get(request);
    OwnedReply owner(reply);
    QPointer<QNetworkReply> guard(reply);
    // Registered so that withdraw and shutDown can abort the download by its job.
    m_replies.insert(job, guard);

    const std::shared_ptr<ImageUrlPolicy> policy = m_policy;
    // Why the reply was aborted, when we aborted it.
    auto refusedRedirect = std::make_shared<std::optional<QUrl>>();
    auto overTime = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::redirected, reply, [reply, policy, refusedRedirect](const QUrl &target) {
        if (policy->allowsNetwork(target)) {
            emit reply->redirectAllowed();
        } else {
            *refusedRedirect = target;
            ReplyBody::abortLater(reply);
        }
    });
    const qint64 cap = m_options.maxBodyBytes;
    const auto received = ReplyBody::collect(reply, cap);
    // The reply is the timer's context, so the timer goes away with the reply.
    QTimer::singleShot(m_options.totalTimeout, reply, [reply, overTime] {
        *overTime = true;
        ReplyBody::abortLater(reply);
    });

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    // self gone means the fetcher was destroyed, guard gone means the reply was deleted, and
    // m_stopping means shutDown ran; in each case the reply is released and m_replies is left
    // untouched.
    if (!self || !guard || m_stopping) {
        owner.release(); // gone with its manager, or aborted by shutDown
        co_return failure(ImageDownloader::Stopped, QStringLiteral("the download was stopped"));
    }
    m_replies.remove(job);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Our own aborts come first, since each also ends the reply with OperationCanceledError. An
    // abort from withdraw also lands on TimedOut, but by then the job has no waiters, so nobody
    // receives it.
    if (*refusedRedirect)
        co_return ImageDownloader::refusedAddress(**refusedRedirect, ImageDownloader::RedirectRefused);
    if (received->tooLarge()) {
        if (m_diskCache)
            m_diskCache->remove(url);
        co_return failure(ImageDownloader::TooLarge, QStringLiteral("the picture is larger than %1 MiB").arg(megabytes(cap)));
    }
    if (*overTime || error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
        co_return failure(ImageDownloader::TimedOut, QStringLiteral("the server did not send the picture in time"));
    if (error == QNetworkReply::TooManyRedirectsError)
        co_return failure(ImageDownloader::TooManyRedirects, QStringLiteral("the server redirected too many times"));
    // Qt itself refuses to follow a redirect to a scheme other than http(s), before asking us.
    if (status >= 300 && status < 400 && reply->hasRawHeader("Location"))
        co_return ImageDownloader::refusedAddress(url.resolved(QUrl::fromEncoded(reply->rawHeader("Location"))),
                                                  ImageDownloader::RedirectRefused);
    // Status 0 means no HTTP answer arrived, so it is left to the error checks below; a 404 is
    // reported as HttpStatus even though Qt also sets an error.
    if (status != 0 && (status < 200 || status >= 300))
        co_return failure(ImageDownloader::HttpStatus, QStringLiteral("the server answered HTTP status %1").arg(status));
    if (error != QNetworkReply::NoError)
        co_return failure(ImageDownloader::TransferFailed, QStringLiteral("the download failed: %1").arg(reply->errorString()));
    if (status == 0)
        co_return failure(ImageDownloader::TransferFailed, QStringLiteral("the server gave no HTTP answer"));
    const QByteArray bytes = received->take(reply);
    // Checked again after taking the body, in case bytes came in after the earlier check.
    if (received->tooLarge() || bytes.size() > cap) {
        if (m_diskCache)
            m_diskCache->remove(url);
        co_return failure(ImageDownloader::TooLarge, QStringLiteral("the picture is larger than %1 MiB").arg(megabytes(cap)));
    }
    const ImageDecoder::Limits limits = m_options.decoding;
    // The bytes and the limits are copied into the lambda, which runs on the thread pool.
    QFuture<std::optional<QImage>> decoded = QtConcurrent::run([bytes, limits] { return ImageDecoder::decode(bytes, limits); });
    std::optional<QImage> image = co_await decoded;
    if (!self)
        co_return failure(ImageDownloader::Stopped, QStringLiteral("the download was stopped"));
    if (!image) {
        if (m_diskCache)
            m_diskCache->remove(url); // never serve bytes that are not a picture from the cache again
        co_return notAPicture();
    }
    // Only a picture that decoded has its stored copy given a long lifetime.
    if (m_diskCache)
        keepFresh(*m_diskCache, url);
    co_return std::move(*image);
}
