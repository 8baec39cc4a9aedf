#pragma once

#include "engine/FluxGenerator.h"
#include "engine/Generation.h"
#include "engine/OpenAIGenerator.h"
#include "platform/Published.h"

#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class FirestoreDB;
class ImageDownloader;

// The one object through which the generator screen makes pictures: chooses the route from remote
// configuration, runs the request, publishes the outcome, reports failures, and stores every result
// in the file store and the global feed.
class GeneratorViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Route { openAI, fal, together };

    struct Services
    {
        FirestoreDB *feed = nullptr; // must outlive the model and its storing steps
        ImageDownloader *downloader = nullptr; // likewise
        FluxGeneratorOptions flux = FluxGeneratorOptions::fromSettings();
        OpenAIGeneratorOptions openAI = OpenAIGeneratorOptions::fromSettings();
    };
    // The process-wide feed store and downloader, routes as the settings say.
    static Services defaultServices();

    explicit GeneratorViewModel(Services services = defaultServices(), QObject *parent = nullptr);

    Published<std::optional<Generation>> currentGeneration{Generation::defaultSample()};
    Published<GeneratorStatus> generatorStatus{GeneratorStatus::canceled};
    GeneratorMode generatorMode = GeneratorMode::generation;

    // Starts a request and returns; the outcome arrives through the published values.
    void generate(const Pattern &pattern, const QString &prompt);
    // The model name of the route generate would take now: "openai", "falai" or "togetherai".
    static QString modelName(const Pattern &pattern);
    static Route route(const Pattern &pattern);

    static constexpr auto kDefaultPrompt = "An oil painting of cliffs in Positano overlooking the ocean";

    // Storing steps that have not ended yet.
    int pendingStores() const { return m_pendingStores; }

Q_SIGNALS:
    // A request set its final status.
    void requestFinished();
    // A storing step ended, whatever its outcome.
    void storeFinished();

private:
    QCoro::Task<> request(Pattern pattern, QString prompt, QString model);
    static QCoro::Task<FluxGenerator::Outcome> runRoute(Services services, Pattern pattern, QString prompt);
    QCoro::Task<> store(QUrl url, Pattern pattern, QString prompt);

    Services m_services;
    int m_pendingStores = 0;
};
