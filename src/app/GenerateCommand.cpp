#include "app/Commands.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/ContentModerator.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"
#include "feed/FirestoreDB.h"

#include <QCoroSignal>
#include <QCoroTimer>

namespace Commands {

namespace {

constexpr std::chrono::milliseconds kPoll{10};
constexpr std::chrono::milliseconds kFeedWriteWait{30000};

enum GenerateExit { Generated = 0, GenerationFailed = 1, ContentWarning = 3, Flagged = 4, Capped = 5 };

struct GenerateArguments
{
    int position = 0;
    QString prompt;
};

std::optional<GenerateArguments> parse(QStringList arguments)
{
    GenerateArguments parsed;
    std::optional<QString> prompt;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QStringLiteral("--")) {
            if (prompt || arguments.size() != 1)
                return std::nullopt;
            prompt = arguments.takeFirst();
        } else if (argument == QStringLiteral("--style")) {
            if (arguments.isEmpty())
                return std::nullopt;
            const auto position = StyleCatalogue::positionForName(arguments.takeFirst());
            if (!position)
                return std::nullopt;
            parsed.position = *position;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return std::nullopt;
        } else {
            if (prompt)
                return std::nullopt;
            prompt = argument;
        }
    }
    if (!prompt)
        return std::nullopt;
    parsed.prompt = *prompt;
    return parsed;
}

} // namespace

// The generator screen's send action and its reaction to the result, without the screen.
QCoro::Task<int> generate(QStringList arguments)
{
    const auto parsed = parse(arguments);
    if (!parsed) {
        printUsage(true);
        co_return Usage;
    }
    Analytics::start();
    const Pattern pattern = StyleCatalogue::patternAt(parsed->position);
    const QString prompt = parsed->prompt;
    int exitCode = Generated;
    QString lastLine;

    Analytics::track(AnalyticsEvents::generatePressed, {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(pattern)},
                                                        {QString(AnalyticsKeys::prompt), prompt}});
    UsageTracker tracker;
    if (tracker.isOverDailyCap()) {
        const qint64 maximum = RemoteConfigManager::shared().integerValue(RemoteConfigKeys::maxPremiumDailyGenerations);
        Analytics::track(AnalyticsEvents::maxDailyUsageWarning,
                         {{QString(AnalyticsKeys::appOpenCount), Preferences::standard().integer(PreferenceKeys::appOpenCount)},
                          {QString(AnalyticsKeys::maxTrafficAmount), maximum}});
        exitCode = Capped;
        lastLine = QStringLiteral("capped");
    } else if (ContentModerator::isFlagged(prompt)) {
        Analytics::track(AnalyticsEvents::showedContentWarning);
        exitCode = Flagged;
        lastLine = QStringLiteral("flagged");
    } else {
        GeneratorViewModel coordinator;
        std::optional<Generation> generated;
        Subscription results = coordinator.currentGeneration.subscribe(&coordinator, [&](const std::optional<Generation> &value) {
            if (!value || value->generationType != GenerationType::generated)
                return;
            generated = value;
            Analytics::track(AnalyticsEvents::successfulGeneration,
                             {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(value->pattern)},
                              {QString(AnalyticsKeys::prompt), value->prompt},
                              {QString(AnalyticsKeys::model), value->model}});
            tracker.recordGeneration();
        });
        coordinator.generate(pattern, prompt);
        while (coordinator.generatorStatus.value() == GeneratorStatus::loading)
            co_await qCoro(&coordinator, &GeneratorViewModel::requestFinished);
        while (coordinator.pendingStores() > 0)
            co_await qCoro(&coordinator, &GeneratorViewModel::storeFinished);
        // The feed document is written without anyone waiting for it; a process that exits first
        // loses it.
        for (int waited = 0; FirestoreDB::writesInFlight() > 0 && waited < kFeedWriteWait / kPoll; ++waited)
            co_await QCoro::sleepFor(kPoll);

        switch (coordinator.generatorStatus.value()) {
        case GeneratorStatus::success:
            lastLine = QStringLiteral("success ") + generated->imageUrl->toString(QUrl::FullyEncoded);
            break;
        case GeneratorStatus::contentWarning:
            exitCode = ContentWarning;
            lastLine = QStringLiteral("contentWarning");
            break;
        default:
            exitCode = GenerationFailed;
            lastLine = QStringLiteral("failed");
            break;
        }
    }
    co_await Analytics::finish(kAnalyticsExitWait);
    print(lastLine);
    co_return exitCode;
}

} // namespace Commands
