#include "app/Commands.h"

#include "config/Analytics.h"
#include "engine/GenerateAction.h"
#include "engine/GeneratorViewModel.h"
#include "engine/LibraryRecorder.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"
#include "platform/InterruptWatcher.h"
#include "platform/Log.h"
#include "platform/Redaction.h"

#include <QCoroSignal>

namespace Commands {

namespace {

// How long a finished generation waits at exit for its picture to be kept (downloaded, stored and
// recorded in the feed); each of those steps has time-outs of its own well below this.
constexpr std::chrono::minutes kStoringWait{2};

// Cancelled: as a shell reports a process that Ctrl+C ended (128 + SIGINT).
enum GenerateExit { Generated = 0, GenerationFailed = 1, ContentWarning = 3, Flagged = 4, Capped = 5, NotKept = 6, Cancelled = 130 };

struct GenerateArguments
{
    int position = 0;
    QString prompt;
    std::optional<PictureShape> shape;
    bool keepPrivate = false;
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
        } else if (argument == QStringLiteral("--shape")) {
            if (arguments.isEmpty())
                return std::nullopt;
            parsed.shape = PictureShapes::fromName(arguments.takeFirst());
            if (!parsed.shape)
                return std::nullopt;
        } else if (argument == QStringLiteral("--private")) {
            parsed.keepPrivate = true;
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

// The generator screen's send action and its reaction to the result, without the screen. A
// generated picture is kept before the process exits: the line before the last says how. Ctrl+C
// while the request runs or its picture is kept cancels it as the screen's Cancel does.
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
    QStringList lines;

    GeneratorViewModel coordinator;
    // The saved choices, unless the command line says otherwise.
    GenerationChoices choices = GenerationChoices::fromPreferences();
    if (parsed->shape)
        choices.shape = *parsed->shape;
    if (parsed->keepPrivate)
        choices.share = false;
    coordinator.setChoices(choices);
    LibraryRecorder recorder(coordinator);
    std::optional<LibraryEntry> recorded;
    QObject::connect(&recorder, &LibraryRecorder::pictureRecorded, &coordinator, [&](const LibraryEntry &entry) { recorded = entry; });
    UsageTracker tracker;
    GenerateAction action(coordinator, tracker);
    std::optional<Generation> generated;
    std::optional<GeneratorViewModel::StoringOutcome> storing;
    Subscription results = coordinator.currentGeneration.subscribe(&coordinator, [&](const std::optional<Generation> &value) {
        if (value && value->generationType == GenerationType::generated && !coordinator.isRestoring())
            generated = value;
    });
    InterruptWatcher interrupts;
    bool cancelled = false;
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &coordinator, [&] {
        if (action.cancel())
            cancelled = true;
    });
    QObject::connect(&coordinator, &GeneratorViewModel::storingEnded, &coordinator,
                     [&](const GeneratorViewModel::StoringOutcome &outcome) { storing = outcome; });

    switch (action.send(pattern, prompt, prompt)) {
    case GenerateAction::Outcome::capped:
        exitCode = Capped;
        lines.append(QStringLiteral("capped"));
        break;
    case GenerateAction::Outcome::flagged:
        exitCode = Flagged;
        lines.append(QStringLiteral("flagged"));
        break;
    case GenerateAction::Outcome::started:
        while (coordinator.generatorStatus.value() == GeneratorStatus::loading)
            co_await qCoro(&coordinator, &GeneratorViewModel::requestFinished);
        // Storing runs on without anyone waiting for it; a process that exits first loses it. After a
        // cancel this waits for the called-off steps to end, so that nothing is stored after the exit.
        const bool settled = co_await coordinator.storingSettled(kStoringWait);
        // The library's copy is made once storing has ended, and is waited for in the same way.
        QCoro::Task<bool> recording = recorder.settled(kStoringWait);
        co_await std::move(recording);
        if (cancelled) {
            exitCode = Cancelled;
            lines.append(QStringLiteral("cancelled"));
            break;
        }
        switch (coordinator.generatorStatus.value()) {
        case GeneratorStatus::success:
            if (recorded)
                lines.append(QStringLiteral("library ") + QString::number(recorded->id));
            if (!choices.share) {
                if (!recorded) {
                    exitCode = NotKept;
                    lines.append(QStringLiteral("not kept: the picture could not be kept in the library"));
                } else {
                    lines.append(QStringLiteral("kept private"));
                }
            } else if (storing && storing->stored && settled) {
                lines.append(QStringLiteral("stored ") + storing->stored.value().toString(QUrl::FullyEncoded));
            } else {
                exitCode = NotKept;
                const QString reason = !storing ? QStringLiteral("storing did not end in time")
                                                : !storing->stored ? storing->stored.error().describe()
                                                                   : QStringLiteral("the feed document was not written in time");
                // A service's text: it may quote a credential, and may try to steer the terminal.
                lines.append(QStringLiteral("not stored: ") + Log::escaped(Redaction::redacted(reason)));
            }
            lines.append(QStringLiteral("success ") + generated->imageUrl->toString(QUrl::FullyEncoded));
            break;
        case GeneratorStatus::contentWarning:
            exitCode = ContentWarning;
            lines.append(QStringLiteral("contentWarning"));
            break;
        default:
            exitCode = GenerationFailed;
            lines.append(QStringLiteral("failed"));
            break;
        }
        break;
    }
    co_await Analytics::finish(kAnalyticsExitWait);
    for (const QString &line : std::as_const(lines))
        print(line);
    co_return exitCode;
}

} // namespace Commands
