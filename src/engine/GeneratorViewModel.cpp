#include "engine/GeneratorViewModel.h"

#include "config/Analytics.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/StyleCatalogue.h"
#include "feed/FeedGeneration.h"
#include "feed/FirestoreDB.h"
#include "platform/Log.h"
#include "platform/images/ImageDownloader.h"

#include <QPointer>

GeneratorViewModel::Services GeneratorViewModel::defaultServices()
{
    Services services;
    services.feed = &FirestoreDB::shared();
    services.downloader = &ImageDownloader::shared();
    return services;
}

GeneratorViewModel::GeneratorViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    Q_ASSERT(m_services.feed && m_services.downloader);
}

GeneratorViewModel::Route GeneratorViewModel::route(const Pattern &pattern)
{
    const RemoteConfigManager &config = RemoteConfigManager::shared();
    if (StyleCatalogue::canUseOpenAI(pattern.patternType) && config.boolValue(RemoteConfigKeys::shouldUseOpenAI))
        return Route::openAI;
    if (config.boolValue(RemoteConfigKeys::shouldUseFalAI))
        return Route::fal;
    return Route::together;
}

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

void GeneratorViewModel::generate(const Pattern &pattern, const QString &prompt)
{
    // Only the empty text is replaced; a prompt of spaces goes as it is.
    const QString used = prompt.isEmpty() ? QString::fromLatin1(kDefaultPrompt) : prompt;
    request(pattern, used, modelName(pattern));
}

QCoro::Task<FluxGenerator::Outcome> GeneratorViewModel::runRoute(Services services, Pattern pattern, QString prompt)
{
    // The route is chosen afresh here: configuration activated since generate() may change it.
    const Route chosen = route(pattern);
    if (chosen == Route::openAI) {
        const OpenAIGenerator generator(*services.feed, services.openAI);
        co_return co_await generator.generate(pattern, prompt);
    }
    const FluxGenerator generator(services.flux);
    if (chosen == Route::fal)
        co_return co_await generator.generateWithFal(prompt, pattern.patternType);
    co_return co_await generator.generateWithTogether(prompt, pattern.patternType);
}

QCoro::Task<> GeneratorViewModel::request(Pattern pattern, QString prompt, QString model)
{
    QPointer<GeneratorViewModel> self(this);
    generatorStatus.set(GeneratorStatus::loading);
    const FluxGenerator::Outcome outcome = co_await runRoute(m_services, pattern, prompt);
    if (!self)
        co_return;

    const AnalyticsProperties properties{{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(pattern)},
                                         {QString(AnalyticsKeys::prompt), prompt},
                                         {QString(AnalyticsKeys::model), model}};
    if (!outcome) {
        Log::line(QStringLiteral("failed to generate image"), outcome.error().describe());
        // The services' refusal text is matched exactly, capitals included.
        if (outcome.error().describe().contains(QStringLiteral("NSFW content detected"))) {
            generatorStatus.set(GeneratorStatus::contentWarning);
            Analytics::track(AnalyticsEvents::generationFailedContentWarning, properties);
        } else {
            generatorStatus.set(GeneratorStatus::failed);
            Analytics::track(AnalyticsEvents::generationFailed, properties);
        }
        if (self)
            Q_EMIT requestFinished();
        co_return;
    }
    if (!outcome.value()) {
        generatorStatus.set(GeneratorStatus::failed);
        Analytics::track(AnalyticsEvents::generationFailed, properties);
        if (self)
            Q_EMIT requestFinished();
        co_return;
    }

    const QUrl url = *outcome.value();
    currentGeneration.set(Generation{pattern, prompt, url, GenerationType::generated, std::nullopt, model});
    if (!self)
        co_return;
    generatorStatus.set(GeneratorStatus::success);
    if (!self)
        co_return;
    generatorMode = GeneratorMode::generation;

    Log::line(QStringLiteral("uploading generation"));
    store(url, pattern, prompt);
    Q_EMIT requestFinished();
}

QCoro::Task<> GeneratorViewModel::store(QUrl url, Pattern pattern, QString prompt)
{
    // Uses only what it captured: the model may go away while this runs.
    QPointer<GeneratorViewModel> self(this);
    FirestoreDB &feed = *m_services.feed;
    ImageDownloader &downloader = *m_services.downloader;
    ++m_pendingStores;
    auto finished = [self] {
        if (self) {
            --self->m_pendingStores;
            Q_EMIT self->storeFinished();
        }
    };

    const std::optional<QImage> image = co_await downloader.load(url, ImageDownloader::Priority::High);
    if (!image) {
        finished();
        co_return;
    }
    Log::line(QStringLiteral("downloaded image"));
    const auto uploaded = co_await feed.uploadImage(*image);
    if (!uploaded) {
        Log::line(QStringLiteral("error uploading image: "), uploaded.error().describe());
        finished();
        co_return;
    }
    Log::line(QStringLiteral("uploaded image to firebase"));
    if (uploaded.value())
        feed.createGeneration(FeedGeneration::ofStoredPicture(*uploaded.value(), prompt, pattern.name,
                                                              pattern.patternType == PatternType::plain));
    finished();
}
