/*
 * Holds the process's one analytics client in a function-static shared pointer guarded by a
 * read-write lock. start creates the client once; track and flush read it under the read lock.
 * finish removes it under the write lock before ending its session, so events tracked after that
 * are dropped. A post routine releases any client still held when the application object is
 * destroyed.
 */
#include "config/Analytics.h"

#include "platform/DeploymentSettings.h"

#include <QCoreApplication>
#include <QReadWriteLock>

#include <memory>

namespace {

QReadWriteLock &lock()
{
    static QReadWriteLock instance;
    return instance;
}

std::shared_ptr<MixpanelClient> &shared()
{
    static std::shared_ptr<MixpanelClient> client;
    return client;
}

std::shared_ptr<MixpanelClient> take()
{
    QWriteLocker locker(&lock());
    // Swapping in null under the write lock hands the caller the reference held here. A flush
    // already running keeps its own copy alive.
    return std::exchange(shared(), nullptr);
}

// The client's thread must end before the application object goes.
void stopWithApplication()
{
    take().reset();
}

} // namespace

namespace Analytics {

MixpanelClient::Options defaultOptions()
{
    using Key = DeploymentSettings::Key;
    const DeploymentSettings &settings = DeploymentSettings::instance();
    MixpanelClient::Options options;
    options.serverUrl = QUrl(settings.value(Key::MixpanelUrl));
    options.token = settings.secret(Key::MixpanelToken);
    options.dataDirectory = DeploymentSettings::dataDirectory();
    return options;
}

void start()
{
    start(defaultOptions());
}

void start(MixpanelClient::Options options)
{
    QWriteLocker locker(&lock());
    if (shared())
        return;
    shared() = std::make_shared<MixpanelClient>(std::move(options));
    // The post routine is registered only on the first start, even when finish and start run again
    // later.
    static const bool registered = [] {
        qAddPostRoutine(stopWithApplication);
        return true;
    }();
    Q_UNUSED(registered);
}

void track(const AnalyticsEvent &event, const AnalyticsProperties &properties)
{
    QReadLocker locker(&lock());
    if (const auto &client = shared())
        client->track(event.name(), properties);
}

QCoro::Task<bool> flush(std::chrono::milliseconds maxWait)
{
    std::shared_ptr<MixpanelClient> client;
    {
        QReadLocker locker(&lock());
        // The pointer is copied out so that the lock is not held across the co_await below.
        client = shared();
    }
    if (!client)
        co_return true;
    co_return co_await client->flush(maxWait);
}

QCoro::Task<bool> finish(std::chrono::milliseconds maxWait)
{
    const std::shared_ptr<MixpanelClient> client = take();
    if (!client)
        co_return true;
    client->endSession();
    co_return co_await client->flush(maxWait);
}

} // namespace Analytics
