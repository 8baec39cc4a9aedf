/*
 * Posts one suggestion as a feedback record, tracks it in analytics, and prints sent or failed.
 * The callback-based writeFeedback is bridged to the coroutine by a QPromise whose future is
 * awaited.
 */
#include "app/Commands.h"

#include "config/Analytics.h"
#include "platform/Log.h"
#include "engagement/FeedbackRecords.h"

#include <QCoroFuture>
#include <QPromise>

#include <memory>

namespace Commands {

QCoro::Task<int> feedback(QStringList arguments)
{
    // A leading -- lets text that begins with dashes be sent: [--, --x] becomes [--x]. Anything
    // other than exactly one remaining argument gives Usage.
    if (arguments.size() == 2 && arguments.first() == QStringLiteral("--"))
        arguments.removeFirst();
    if (arguments.size() != 1) {
        printUsage(true);
        co_return Usage;
    }
    const QString suggestion = arguments.first();

    Analytics::start();
    Analytics::track(AnalyticsEvents::submittedSuggestion, {{QString(AnalyticsKeys::suggestion), suggestion}});

    // Shared so that the promise lives as long as the callback holding it, not just as long as
    // this frame.
    auto promise = std::make_shared<QPromise<std::optional<Error>>>();
    QFuture<std::optional<Error>> outcome = promise->future();
    promise->start();
    FeedbackRecords().writeFeedback(suggestion, [promise](std::optional<Error> error) {
        promise->addResult(error);
        promise->finish();
    });
    const std::optional<Error> error = co_await outcome;

    co_await Analytics::finish(kAnalyticsExitWait);
    if (error) {
        Log::line(QStringLiteral("Error submitting suggestion ") + error->describe());
        print(QStringLiteral("failed"));
        co_return Failure;
    }
    print(QStringLiteral("sent"));
    co_return Success;
}

} // namespace Commands
