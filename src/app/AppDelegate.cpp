#include "app/AppDelegate.h"

#include "config/Analytics.h"
#include "config/RemoteConfigManager.h"
#include "feed/FirestoreDB.h"
#include "platform/Log.h"
#include "platform/crash/CrashReporter.h"

#include <QPointer>

namespace {

QCoro::Task<> fetchRemoteConfiguration()
{
    const auto fetched = co_await RemoteConfigManager::shared().fetchAndActivate();
    if (!fetched)
        Log::line(QStringLiteral("Failed to fetch remote config: ") + fetched.error().describe());
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
}

bool AppDelegate::didFinishLaunching()
{
    m_crashReports = CrashReporter::start();
    Analytics::start();
    // The feed store and every Firebase client hang off the one project configuration.
    FirestoreDB::shared();
    // Nothing waits for this: readers get defaults or what was activated before until it ends.
    fetchRemoteConfiguration();
    return true;
}
