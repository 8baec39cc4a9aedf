#pragma once

#include "FakeServices.h"

#include "engine/GeneratorViewModel.h"
#include "feed/FirestoreDB.h"
#include "platform/images/ImageDownloader.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>

// The generator's coordinator wired to the fakes, as the application wires it: Firebase feed store
// over the Firestore and Storage fakes, a downloader with a disk cache, routes chosen by remote
// configuration. Everything runs on the calling thread's event loop.
class GenerationRig final
{
public:
    enum class Route { together = 0, fal = 1, openAI = 2 };
    static const char *name(Route route);

    explicit GenerationRig(FakeServices &services);
    ~GenerationRig();

    // Remote configuration and style that make the coordinator take the route.
    void choose(Route route);
    // Starts a generation and returns once its result is published (any final status).
    GeneratorStatus generate();
    // Waits until the result's storing (download, PNG, upload, feed document) has ended.
    void waitForStoring();

    // The exchanges the route makes up to its published result, as the fakes recorded them.
    QList<QPair<FakeHttpServer *, RecordedRequest>> routeExchanges(Route route);
    // Replays those exchanges one after another with a bare QNetworkAccessManager.
    bool replay(const QList<QPair<FakeHttpServer *, RecordedRequest>> &exchanges);

    GeneratorViewModel &coordinator() { return *m_coordinator; }

private:
    FakeServices &m_services;
    QTemporaryDir m_cache;
    std::unique_ptr<FirestoreDB> m_feed;
    std::unique_ptr<ImageDownloader> m_downloader;
    std::unique_ptr<GeneratorViewModel> m_coordinator;
    Pattern m_pattern;
    QNetworkAccessManager m_bare;
};

// Runs the event loop until the predicate holds.
template<typename Predicate>
void spinUntil(Predicate done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
