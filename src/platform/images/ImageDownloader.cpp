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
    ~OutcomePromise() { set(std::nullopt); }
    OutcomePromise(const OutcomePromise &) = delete;
    OutcomePromise &operator=(const OutcomePromise &) = delete;

    QFuture<std::optional<QImage>> future() { return m_promise.future(); }
    void set(std::optional<QImage> image)
    {
        if (m_set.exchange(true))
            return;
        m_promise.addResult(std::move(image));
        m_promise.finish();
    }

private:
    QPromise<std::optional<QImage>> m_promise;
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

ImageLoad ImageDownloader::load(const QUrl &url, Priority priority, QObject *context, Callback callback)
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
        ImageTicket::deliver(ticket, std::nullopt);
        return handle;
    }
    if (auto cached = m_memory->find(cacheKey(url))) {
        ImageTicket::deliver(ticket, std::move(cached));
        return handle;
    }
    m_link->post([url, priority, ticket](ImageFetcher *fetcher) { fetcher->enqueue(url, priority, ticket); });
    return handle;
}

QCoro::Task<std::optional<QImage>> ImageDownloader::load(QUrl url, Priority priority)
{
    auto promise = std::make_shared<OutcomePromise>();
    QFuture<std::optional<QImage>> future = promise->future();
    ImageLoad handle = load(url, priority, nullptr, [promise](std::optional<QImage> image) { promise->set(std::move(image)); });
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
