/*
 * Prints each remote configuration key and its shown value as a tab-separated line, after fetching
 * and activating a fresh copy when asked; any unknown argument returns Usage.
 */
#include "app/Commands.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/Log.h"

namespace Commands {

QCoro::Task<int> config(QStringList arguments)
{
    bool fetch = false;
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--fetch")) {
            fetch = true;
        } else {
            printUsage(true);
            co_return Usage;
        }
    }
    RemoteConfigManager &manager = RemoteConfigManager::shared();
    int code = Success;
    if (fetch) {
        const auto fetched = co_await manager.fetchAndActivate();
        // A failed fetch does not stop the listing: the values held now are still printed, and
        // only the exit code becomes Failure.
        if (!fetched)
            code = Failure;
    }
    for (const auto &definition : RemoteConfigKeys::all())
        print(definition.key + QLatin1Char('\t') + Log::escaped(manager.displayValue(definition.key))); // the server's text
    co_return code;
}

} // namespace Commands
