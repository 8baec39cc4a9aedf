#pragma once

#include "engine/FalRoute.h"
#include "engine/GenerationChoices.h"
#include "engine/Generation.h"
#include "engine/ImageRoute.h"
#include "engine/OpenAIRoute.h"
#include "engine/RouteRequest.h"
#include "engine/TogetherRoute.h"
#include "platform/PendingWork.h"
#include "platform/Published.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class Cancellation;
class FirestoreDB;
class ImageDownloader;

// The one object through which the generator screen makes pictures: chooses the route from remote
// configuration, runs the request, publishes the outcome, reports failures, and stores every result
// in the file store and the global feed.
class GeneratorViewModel final : public QObject
{
    Q_OBJECT

public:
    using Route = RouteKind;

    struct Services
    {
        FirestoreDB *feed = nullptr; // must outlive the model and its storing steps
        ImageDownloader *downloader = nullptr; // likewise
        RouteEndpoints endpoints = RouteEndpoints::fromSettings();
        NetworkHandlerOptions together;
        FalRoute::Options fal;
        OpenAIRoute::Options openAI;
    };
    // The process-wide feed store and downloader, services as the settings say.
    static Services defaultServices();

    explicit GeneratorViewModel(Services services = defaultServices(), QObject *parent = nullptr);

    Published<std::optional<Generation>> currentGeneration{Generation::defaultSample()};
    Published<GeneratorStatus> generatorStatus{GeneratorStatus::canceled};
    GeneratorMode generatorMode = GeneratorMode::generation;

    // Starts a request and returns; the outcome arrives through the published values. Shape and
    // sharing are the fixed choices when set, else the preferences' at this moment.
    void generate(const Pattern &pattern, const QString &prompt);
    // Calls off the newest request still under way, or the storing of its result: the exchange in
    // flight is aborted, a late answer is dropped, and nothing is stored or recorded in the feed.
    // Tracks "Generation Cancelled", then publishes again the picture and status from before the
    // request (picture first). False when nothing was under way.
    bool cancel();
    // True while cancel() publishes the earlier values, so that observers can tell them from a result.
    bool isRestoring() const { return m_restoring; }

    // The downloader results are loaded with.
    ImageDownloader &downloader() const { return *m_services.downloader; }
    void setChoices(std::optional<GenerationChoices> choices) { m_choices = choices; }
    // The model name of the route generate would take now: "openai", "falai" or "togetherai".
    static QString modelName(const Pattern &pattern);
    static Route route(const Pattern &pattern);

    static constexpr auto kDefaultPrompt = "An oil painting of cliffs in Positano overlooking the ocean";

    // How the storing of one result ended: the stored copy's download URL once the picture was
    // downloaded, uploaded and its feed document written, or why it was not kept.
    // A picture kept private has no stored copy: its error is KeptPrivate.
    struct StoringOutcome
    {
        QUrl resultUrl;
        Result<QUrl> stored;
        Generation generation = Generation(); // what was shown, its shape and sharing included
        QString route = QString(); // "together", "fal" or "openai"
        QString serviceModel = QString(); // the model asked of the service
        QImage picture = QImage(); // as downloaded; null when it could not be
        QString feedDocument = QString(); // the feed record's path once written
        QByteArray png = QByteArray(); // the picture as it was stored, when it was
    };
    static constexpr auto kErrorDomain = "GeneratorViewModel";
    enum ErrorCode { PictureNotDownloaded = 9501, NoDownloadUrl = 9502, Cancelled = 9503, KeptPrivate = 9504 };

    // Resumes once every request and storing step started so far, and every feed document write
    // that they or the routes started, has ended; false when the bound passed first.
    QCoro::Task<bool> storingSettled(std::chrono::milliseconds bound);

Q_SIGNALS:
    // A request set its final status.
    void requestFinished();
    // The storing of a result ended, whatever its outcome.
    void storingEnded(const GeneratorViewModel::StoringOutcome &outcome);
    // A request was called off, before the earlier values are published again; `resultShown` when
    // its picture had been published already (it was being stored).
    void requestCancelled(bool resultShown);

private:
    // A request from its start to the end of its storing.
    struct Run
    {
        quint64 id = 0;
        std::shared_ptr<Cancellation> cancellation;
        Pattern pattern;
        QElapsedTimer clock;
        std::optional<Generation> previousGeneration;
        GeneratorStatus previousStatus = GeneratorStatus::canceled;
        GeneratorMode previousMode = GeneratorMode::generation;
        bool resultShown = false;
    };

    QCoro::Task<> request(Pattern pattern, QString prompt, QString model, GenerationChoices choices);
    QCoro::Task<> store(Generation generation, QString route, QString serviceModel, std::shared_ptr<Cancellation> cancellation,
                        quint64 run);
    const ImageRoute &routeFor(Route route) const;
    void endRun(quint64 id);

    Services m_services;
    TogetherRoute m_together;
    FalRoute m_fal;
    OpenAIRoute m_openAI;
    std::shared_ptr<PendingWork> m_storing = PendingWork::create();
    std::vector<Run> m_runs; // under way, oldest first
    quint64 m_lastRun = 0;
    bool m_restoring = false;
    std::optional<GenerationChoices> m_choices;
};
