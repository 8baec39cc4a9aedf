#include "platform/images/ImageDownloader.h"

#include "platform/CacheDirectory.h"
#include "platform/DeploymentSettings.h"
#include "platform/firebase/FirebaseService.h"
#include "platform/images/ImageFetcher.h"
#include "platform/images/ImageMemoryCache.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMutex>
#include <QPromise>

#include <QCoroFuture>

// Lets handles that outlive the downloader post to its fetcher safely.
struct ImageFetcherLink
{
    QMutex mutex;
    ImageFetcher *fetcher = nullptr;

    // Runs fn(fetcher) on the fetcher's thread, unless the fetcher is gone.
    template<typename Fn>
    void post(Fn fn)
    {
        QMutexLocker lock(&mutex);
        if (ImageFetcher *target = fetcher)
            QMetaObject::invokeMethod(target, [target, fn = std::move(fn)] { fn(target); }, Qt::QueuedConnection);
    }
};

namespace {

// Hands a load's outcome to an awaiting coroutine; finishes with no picture when dropped unset,
// so the coroutine always resumes.
class OutcomePromise final
{
public:
    OutcomePromise() { m_promise.start(); }
    ~OutcomePromise()
    {
        set(Error(QLatin1String(ImageDownloader::kErrorDomain), ImageDownloader::Stopped, QStringLiteral("the download was stopped")));
    }
    OutcomePromise(const OutcomePromise &) = delete;
    OutcomePromise &operator=(const OutcomePromise &) = delete;

    QFuture<Result<QImage>> future() { return m_promise.future(); }
    void set(Result<QImage> outcome)
    {
        if (m_set.exchange(true))
            return;
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

private:
    QPromise<Result<QImage>> m_promise;
    std::atomic_bool m_set{false};
};

} // namespace

ImageDownloader::ImageDownloader(Options options, QObject *parent)
    : QObject(parent)
    , m_policy(std::make_shared<ImageUrlPolicy>())
    , m_memory(std::make_shared<ImageMemoryCache>(options.memoryCacheBytes))
    , m_link(std::make_shared<ImageFetcherLink>())
{
    m_thread.setObjectName(QStringLiteral("ImageDownloader"));
    auto *fetcher = new ImageFetcher(std::move(options), m_policy, m_memory);
    fetcher->moveToThread(&m_thread);
    m_link->fetcher = fetcher;
    // Runs on the fetcher's thread once its event loop has ended.
    connect(&m_thread, &QThread::finished, fetcher, [fetcher] {
        fetcher->shutDown();
        delete fetcher;
    }, Qt::DirectConnection);
    m_thread.start();
}

ImageDownloader::~ImageDownloader()
{
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->fetcher = nullptr;
    }
    // The fetcher goes when its thread finishes (see the constructor): stopping the thread needs no
    // posted event, which Qt drops while the application object is being destroyed.
    m_thread.quit();
    m_thread.wait();
}

ImageDownloader &ImageDownloader::shared()
{
    static QMutex mutex;
    static QPointer<ImageDownloader> instance;
    QMutexLocker lock(&mutex);
    if (!instance) {
        Options options;
        options.diskCacheDirectory = CacheDirectory::images();
        CacheDirectory::removeFormerImageCache();
        instance = new ImageDownloader(options, QCoreApplication::instance());
        // Local fakes and emulators of the services whose pictures the application shows; only
        // loopback origins are taken.
        const DeploymentSettings &settings = DeploymentSettings::instance();
        using Key = DeploymentSettings::Key;
        for (Key key : {Key::TogetherBaseUrl, Key::FalQueueUrl, Key::OpenAIBaseUrl, Key::FirebaseStorageUrl})
            instance->policy().allowOrigin(QUrl(settings.value(key)));
        if (const auto emulator = FirebaseService::emulatorUrl(qEnvironmentVariable("FIREBASE_STORAGE_EMULATOR_HOST")))
            instance->policy().allowOrigin(*emulator);
    }
    return *instance;
}

QString ImageDownloader::cacheKey(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

Error ImageDownloader::refusedAddress(const QUrl &url, ErrorCode code)
{
    const QString scheme = url.scheme().toLower();
    QString what;
    if (scheme.isEmpty())
        what = QStringLiteral("an address without a scheme");
    else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        what = QStringLiteral("a %1 address that is not allowed (plain http only from the services' local stand-ins, no user names)").arg(scheme);
    else if (scheme == QLatin1String("file"))
        what = QStringLiteral("a file address outside the app's own folders");
    else
        what = QStringLiteral("a %1: address").arg(scheme.left(20));
    const QString text = code == RedirectRefused ? QStringLiteral("the server redirected to %1").arg(what)
                                                 : QStringLiteral("pictures are not loaded from %1").arg(what);
    return Error(QLatin1String(kErrorDomain), code, text);
}

ImageLoad ImageDownloader::load(const QUrl &url, Priority priority, QObject *context, Callback callback)
{
    return load(url, priority, context, OutcomeCallback([callback = std::move(callback)](Result<QImage> outcome) {
                    callback(outcome ? std::optional<QImage>(std::move(outcome).value()) : std::nullopt);
                }));
}

ImageLoad ImageDownloader::load(const QUrl &url, Priority priority, QObject *context, OutcomeCallback callback)
{
    auto ticket = std::make_shared<ImageTicket>(m_nextTicket++, context, std::move(callback));
    std::weak_ptr<ImageFetcherLink> link = m_link;
    ImageLoad handle(ticket, [link](quint64 id) {
        if (const auto target = link.lock())
            target->post([id](ImageFetcher *fetcher) { fetcher->withdraw(id); });
    });
    // Files are checked on the downloader's thread, right before they are read: no file system
    // access here, on what may be the GUI thread.
    if (url.scheme() != QLatin1String("file") && !m_policy->allowsNetwork(url)) {
        ImageTicket::deliver(ticket, refusedAddress(url));
        return handle;
    }
    if (auto cached = m_memory->find(cacheKey(url))) {
        ImageTicket::deliver(ticket, std::move(*cached));
        return handle;
    }
    m_link->post([url, priority, ticket](ImageFetcher *fetcher) { fetcher->enqueue(url, priority, ticket); });
    return handle;
}

QCoro::Task<std::optional<QImage>> ImageDownloader::load(QUrl url, Priority priority)
{
    QCoro::Task<Result<QImage>> fetching = fetch(std::move(url), priority);
    Result<QImage> outcome = co_await std::move(fetching);
    if (!outcome)
        co_return std::nullopt;
    co_return std::move(outcome).value();
}

QCoro::Task<Result<QImage>> ImageDownloader::fetch(QUrl url, Priority priority)
{
    auto promise = std::make_shared<OutcomePromise>();
    QFuture<Result<QImage>> future = promise->future();
    ImageLoad handle = load(url, priority, nullptr, OutcomeCallback([promise](Result<QImage> outcome) { promise->set(std::move(outcome)); }));
    promise.reset(); // the ticket holds it now: dropping the ticket unset resumes us with no picture
    co_return co_await future;
}

std::optional<QImage> ImageDownloader::cachedImage(const QUrl &url) const
{
    return m_memory->find(cacheKey(url));
}

void ImageDownloader::clearMemoryCache()
{
    m_memory->clear();
}
