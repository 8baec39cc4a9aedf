/*
 * Runs a generation request from route choice to stored picture. request picks the service route
 * from remote configuration, awaits it, and publishes the status and the new Generation. It then
 * starts store, which downloads the picture, uploads it and adds a feed entry, and reports through
 * storingEnded. Every request is kept in m_runs with the status, generation and mode it replaced,
 * so cancel can call off the newest run and put that state back. Each run's cancellation is
 * checked after every await and every publish, and a QPointer guards against subscribers deleting
 * the model. The m_storing tokens let storingSettled wait for requests and stores still under way.
 */
#include "engine/GeneratorViewModel.h"

#include "config/Analytics.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/StyleCatalogue.h"
#include "feed/FeedGeneration.h"
#include "feed/FirestoreDB.h"
#include "platform/Cancellation.h"
#include "platform/Log.h"
#include "platform/images/ImageDownloader.h"

#include <QDeadlineTimer>
#include <QPointer>

namespace {

Error storingError(GeneratorViewModel::ErrorCode code, const char *text)
{
    return Error(QString::fromLatin1(GeneratorViewModel::kErrorDomain), code, QString::fromLatin1(text));
}

} // namespace

// Only the feed and the downloader are filled in; the route services keep their defaults.
GeneratorViewModel::Services GeneratorViewModel::defaultServices()
{
    Services services;
    services.feed = &FirestoreDB::shared();
    services.downloader = &ImageDownloader::shared();
    return services;
}

// The feed is dereferenced here to build the OpenAI route, so both pointers must be set by the
// caller.
GeneratorViewModel::GeneratorViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_together(m_services.together)
    , m_fal(m_services.fal)
    , m_openAI(*m_services.feed, m_services.openAI)
{
    Q_ASSERT(m_services.feed && m_services.downloader);
}

// OpenAI comes first, but only for kinds the catalogue allows and when its flag is on; then fal;
// then Together. For example, a kind OpenAI cannot take, with shouldUseFalAI on, goes to fal even
// if shouldUseOpenAI is on.
GeneratorViewModel::Route GeneratorViewModel::route(const Pattern &pattern)
{
    const RemoteConfigManager &config = RemoteConfigManager::shared();
    if (StyleCatalogue::canUseOpenAI(pattern.patternType) && config.boolValue(RemoteConfigKeys::shouldUseOpenAI))
        return Route::openAI;
    if (config.boolValue(RemoteConfigKeys::shouldUseFalAI))
        return Route::fal;
    return Route::together;
}

// The label stored in Generation.model and sent to analytics. It is spelled differently from
// routeName, which store receives.
QString GeneratorViewModel::modelName(const Pattern &pattern)
{
    switch (route(pattern)) {
    case Route::openAI:
        return QStringLiteral("openai");
    case Route::fal:
        return QStringLiteral("falai");
    case Route::together:
        return QStringLiteral("togetherai");
    }
    Q_UNREACHABLE();
}

const ImageRoute &GeneratorViewModel::routeFor(Route route) const
{
    switch (route) {
    case Route::openAI:
        return m_openAI;
    case Route::fal:
        return m_fal;
    case Route::together:
        return m_together;
    }
    Q_UNREACHABLE();
}

void GeneratorViewModel::generate(const Pattern &pattern, const QString &prompt)
{
    // Only the empty text is replaced; a prompt of spaces goes as it is.
    const QString used = prompt.isEmpty() ? QString::fromLatin1(kDefaultPrompt) : prompt;
    // The label is fixed here, but request chooses the route again, so a configuration change in
    // between can make them differ. Choices set on the model take precedence; otherwise the
    // preferences are read on each call.
    request(pattern, used, modelName(pattern), m_choices.value_or(GenerationChoices::fromPreferences()));
}

namespace {

QString routeName(RouteKind route)
{
    switch (route) {
    case RouteKind::openAI:
        return QStringLiteral("openai");
    case RouteKind::fal:
        return QStringLiteral("fal");
    case RouteKind::together:
        return QStringLiteral("together");
    }
    Q_UNREACHABLE();
}

} // namespace

// Started without being awaited by generate. The work token keeps m_storing pending until this
// coroutine finishes.
QCoro::Task<> GeneratorViewModel::request(Pattern pattern, QString prompt, QString model, GenerationChoices choices)
{
    QPointer<GeneratorViewModel> self(this);
    const PendingWork::Token work = PendingWork::start(m_storing);
    const std::shared_ptr<Cancellation> cancellation = Cancellation::create();
    Run run;
    // Ids only grow, starting at 1, so endRun and the result flag find exactly this run even after
    // newer runs were added or older ones removed.
    run.id = ++m_lastRun;
    run.cancellation = cancellation;
    run.pattern = pattern;
    run.clock.start();
    run.previousGeneration = currentGeneration.value();
    run.previousStatus = generatorStatus.value();
    run.previousMode = generatorMode;
    const quint64 id = run.id;
    m_runs.push_back(std::move(run));

    // A subscriber may delete the model or cancel this run while the status is published; the
    // check below covers both.
    generatorStatus.set(GeneratorStatus::loading);
    if (!self || cancellation->isCancelled())
        co_return;
    // The route is chosen afresh here: configuration activated since generate() may change it. The
    // route works on copies of the request, so this model may go away while it runs.
    const Route chosen = route(pattern);
    RouteRequest routeRequest = RouteRequest::forRoute(chosen, pattern, prompt, m_services.endpoints);
    routeRequest.cancellation = cancellation;
    routeRequest.shape = choices.shape;
    routeRequest.publish = choices.share;
    const QString serviceModel = routeRequest.model;
    QCoro::Task<RouteOutcome> running = routeFor(chosen).generate(std::move(routeRequest));
    const RouteOutcome outcome = co_await std::move(running);
    // A cancelled request's answer, late or aborted, changes nothing.
    if (!self || cancellation->isCancelled())
        co_return;

    const AnalyticsProperties properties{{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(pattern)},
                                         {QString(AnalyticsKeys::prompt), prompt},
                                         {QString(AnalyticsKeys::model), model}};
    // The run is removed before the status is published, so a cancel from a subscriber finds no
    // run for this request.
    if (!outcome) {
        endRun(id);
        Log::line(QStringLiteral("failed to generate image"), outcome.error().describe());
        // The services' refusal text is matched exactly, capitals included.
        if (outcome.error().describe().contains(QStringLiteral("NSFW content detected"))) {
            generatorStatus.set(GeneratorStatus::contentWarning);
            Analytics::track(AnalyticsEvents::generationFailedContentWarning, properties);
        } else {
            generatorStatus.set(GeneratorStatus::failed);
            Analytics::track(AnalyticsEvents::generationFailed, properties);
        }
        // The status change or tracking may have deleted the model, so the signal is sent only if
        // it still exists.
        if (self)
            Q_EMIT requestFinished();
        co_return;
    }
    // A success without an address is reported as failed, never as a content warning.
    if (!outcome.value()) {
        endRun(id);
        Log::line(QStringLiteral("failed to generate image"), QStringLiteral("the service's answer holds no picture address that can be loaded"));
        generatorStatus.set(GeneratorStatus::failed);
        Analytics::track(AnalyticsEvents::generationFailed, properties);
        if (self)
            Q_EMIT requestFinished();
        co_return;
    }

    // Marked before the result is published, so a cancel from then on restores the previous
    // picture and the action does not count it twice.
    for (Run &entry : m_runs) {
        if (entry.id == id)
            entry.resultShown = true;
    }
    const QUrl url = *outcome.value();
    const Generation generation{pattern, prompt, url, GenerationType::generated, std::nullopt, model, choices.shape, choices.share};
    currentGeneration.set(generation);
    if (!self || cancellation->isCancelled())
        co_return;
    generatorStatus.set(GeneratorStatus::success);
    if (!self || cancellation->isCancelled())
        co_return;
    generatorMode = GeneratorMode::generation;

    // The run is not ended here: store ends it when it reports, so a cancel during storing still
    // finds this run.
    if (choices.share)
        Log::line(QStringLiteral("uploading generation"));
    store(generation, routeName(chosen), serviceModel, cancellation, id);
    Q_EMIT requestFinished();
}

void GeneratorViewModel::endRun(quint64 id)
{
    std::erase_if(m_runs, [id](const Run &run) { return run.id == id; });
}

// Only the newest run is called off; older runs continue. Returns false when none is under way.
bool GeneratorViewModel::cancel()
{
    if (m_runs.empty())
        return false;
    const Run run = std::move(m_runs.back());
    m_runs.pop_back();
    // Aborts the exchange under way; its coroutine finds the request cancelled when it resumes.
    run.cancellation->cancel();
    Log::line(QStringLiteral("generation cancelled"));
    Analytics::track(AnalyticsEvents::generationCancelled,
                     {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(run.pattern)},
                      {QString(AnalyticsKeys::elapsedSeconds), qint64(run.clock.elapsed() / 1000)}});
    QPointer<GeneratorViewModel> self(this);
    Q_EMIT requestCancelled(run.resultShown);
    if (!self)
        return true;
    // A picture the screen chose while the request ran (another sample) stays; the request's own
    // result gives way to the one before it. Either is published again, since the loading state took
    // it off the screen.
    m_restoring = true;
    currentGeneration.set(run.resultShown ? run.previousGeneration : currentGeneration.value());
    if (!self)
        return true;
    generatorStatus.set(run.previousStatus);
    if (!self)
        return true;
    m_restoring = false;
    // The mode is not published, so it is set after the guarded publishes without a check.
    generatorMode = run.previousMode;
    Q_EMIT requestFinished();
    return true;
}

// Awaits the download, the upload and the feed write in turn, checking the run's cancellation
// after the first two. Every path ends in exactly one report, unless the model is gone.
QCoro::Task<> GeneratorViewModel::store(Generation generation, QString route, QString serviceModel,
                                        std::shared_ptr<Cancellation> cancellation, quint64 run)
{
    // Uses only what it captured: the model may go away while this runs. The token ends after the
    // outcome has been reported, so whoever waits for the storing to settle has it by then.
    QPointer<GeneratorViewModel> self(this);
    FirestoreDB &feed = *m_services.feed;
    ImageDownloader &downloader = *m_services.downloader;
    const PendingWork::Token token = PendingWork::start(m_storing);
    const QUrl url = *generation.imageUrl;
    const Pattern pattern = generation.pattern;
    const QString prompt = generation.prompt;
    QImage picture;
    QByteArray png;
    // Captures picture, png and the other locals by reference, so a report carries whatever was
    // filled in by the time it runs. It also ends the run.
    auto report = [&, self, run](Result<QUrl> stored, QString document = QString()) {
        if (!self)
            return;
        self->endRun(run);
        Q_EMIT self->storingEnded(StoringOutcome{url, std::move(stored), generation, route, serviceModel, picture, document, png});
    };
    auto called = [] { return Error(QString::fromLatin1(kErrorDomain), Cancelled, QStringLiteral("The generation was cancelled.")); };

    QCoro::Task<Result<QImage>> downloading = downloader.fetch(url, ImageDownloader::Priority::High);
    const Result<QImage> image = co_await std::move(downloading);
    // Checked even when the download succeeded, so a cancelled run never uploads.
    if (cancellation->isCancelled()) {
        report(called());
        co_return;
    }
    if (!image) {
        report(Error(QString::fromLatin1(kErrorDomain), PictureNotDownloaded,
                     QStringLiteral("The picture could not be downloaded: %1.").arg(image.error().describe())));
        co_return;
    }
    picture = image.value();
    // A private picture is still downloaded, so the report carries it, but it is reported under
    // KeptPrivate and never uploaded.
    if (!generation.shared) {
        report(storingError(KeptPrivate, "The picture was kept private."));
        co_return;
    }
    Log::line(QStringLiteral("downloaded image"));
    QCoro::Task<Result<FirestoreDB::StoredPicture>> uploading = feed.storeImage(image.value());
    const auto uploaded = co_await std::move(uploading);
    if (cancellation->isCancelled()) {
        // Called off while it was being stored: the copy is taken back.
        if (uploaded) {
            QCoro::Task<Status> removing = feed.removePicture(uploaded.value().objectName);
            const Status removed = co_await std::move(removing);
            if (!removed)
                Log::line(QStringLiteral("could not remove the picture of a cancelled generation:"), removed.error().describe());
        }
        report(called());
        co_return;
    }
    if (!uploaded) {
        Log::line(QStringLiteral("error uploading image: "), uploaded.error().describe());
        report(uploaded.error());
        co_return;
    }
    Log::line(QStringLiteral("uploaded image to firebase"));
    // Saved before the address check, so a NoDownloadUrl report still carries the encoded bytes.
    png = uploaded.value().png;
    if (!uploaded.value().downloadUrl) {
        report(storingError(NoDownloadUrl, "The file store gave no download address for the picture."));
        co_return;
    }
    const QUrl stored = *uploaded.value().downloadUrl;
    // The feed entry points at the stored copy's address, not the service's URL, and records
    // whether the kind is plain.
    QCoro::Task<Result<QString>> writing = feed.addGeneration(FeedGeneration::ofStoredPicture(
        stored, prompt, pattern.name, pattern.patternType == PatternType::plain, PictureShapes::name(generation.shape)));
    const Result<QString> written = co_await std::move(writing);
    if (!written) {
        report(written.error());
        co_return;
    }
    // Success carries the stored address and the new feed document's id.
    report(stored, written.value());
}

// Both waits share one bound. The time spent on the first is subtracted and the rest is clamped at
// zero. For example, with a bound of 5000 ms and storing settling after 3000 ms, writesSettled
// gets about 2000 ms.
QCoro::Task<bool> GeneratorViewModel::storingSettled(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    std::shared_ptr<PendingWork> storing = m_storing;
    FirestoreDB &feed = *m_services.feed;
    if (!co_await PendingWork::settled(storing, bound))
        co_return false;
    // The OpenAI route records its own copy without waiting for the write.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    co_return co_await feed.writesSettled(std::max(left, std::chrono::milliseconds(0)));
}
