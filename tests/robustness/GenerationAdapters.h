#pragma once

#include "FaultMatrix.h"

#include "engine/FalRoute.h"
#include "engine/OpenAIRoute.h"
#include "engine/RouteRequest.h"
#include "engine/TogetherRoute.h"
#include "engine/StyleCatalogue.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakePictures.h"
#include "fakes/FakeTogether.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/images/ImageDownloader.h"
#include "platform/net/HttpClient.h"

// The three image routes. Their keys are the remote keys, which the suite sets to the canary.
namespace FaultMatrix {

inline NetworkHandlerOptions networkLimits(std::chrono::milliseconds timeout)
{
    return {timeout, timeout, kBodyCap};
}

// A request as the coordinator builds it (keys from remote configuration), for one route.
inline RouteRequest routeRequest(RouteKind route, const QUrl &base, const QString &styleName, const QString &prompt)
{
    RouteEndpoints endpoints{base.toString(), base.toString(), base.toString()};
    const Pattern pattern = StyleCatalogue::patternAt(*StyleCatalogue::positionForName(styleName));
    return RouteRequest::forRoute(route, pattern, prompt, endpoints);
}

// What the HTTP JSON client makes of a fault: a refusal by status and a body that is not JSON have
// fixed domains; everything else is a transport failure, passed on unchanged.
inline Expectation fetchJsonExpectation(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return Expectation::success();
    case Fault::ServerError:
    case Fault::Unauthorized:
        return Expectation::failure({}, QString::fromLatin1(NetworkHandler::kInvalidResponseDomain));
    case Fault::MalformedJson:
        return Expectation::failure({}, QString::fromLatin1(NetworkHandler::kParsingFailedDomain));
    default:
        return Expectation::failure({}, QString::fromLatin1(HttpClient::kTransportDomain));
    }
}

class TogetherAdapter final : public ServiceAdapter
{
public:
    FakeHttpServer &fake() override { return m_fake; }
    QString faultedPath() const override { return QString::fromLatin1(FakeTogether::kPath); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        const TogetherRoute route(networkLimits(timeout));
        QCoro::Task<RouteOutcome> running = route.generate(routeRequest(RouteKind::together, base, QStringLiteral("Normal"), QStringLiteral("a lighthouse")));
        co_return Outcome::of(co_await std::move(running));
    }
    Expectation expected(Fault fault) const override { return fetchJsonExpectation(fault); }

private:
    FakeTogether m_fake;
};

// The fal queue, with the fault at one step of it: the submission or the status poll.
class FalAdapter final : public ServiceAdapter
{
public:
    enum class Step { Submit, Status };
    explicit FalAdapter(Step step)
        : m_step(step)
    {
    }

    FakeHttpServer &fake() override { return m_fake; }
    QByteArray faultedMethod() const override { return m_step == Step::Submit ? "POST" : "GET"; }
    QString faultedPath() const override { return m_step == Step::Submit ? QStringLiteral("/.+") : QStringLiteral("/.+/status"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        FalRoute::Options options;
        options.pollInterval = std::chrono::milliseconds(10);
        options.requestTimeout = timeout;
        options.timeout = std::chrono::seconds(5);
        const FalRoute route(options);
        QCoro::Task<RouteOutcome> running = route.generate(routeRequest(RouteKind::fal, base, QStringLiteral("Normal"), QStringLiteral("a lighthouse")));
        co_return Outcome::of(co_await std::move(running));
    }

private:
    Step m_step;
    FakeFal m_fake;
};

// OpenAI's answer carries the picture, which is stored in the embedded feed of the data directory.
class OpenAIAdapter final : public ServiceAdapter
{
public:
    FakeHttpServer &fake() override { return m_fake; }
    QString faultedPath() const override { return QStringLiteral("/v1/images/generations"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        OpenAIRoute::Options options;
        options.network = networkLimits(timeout);
        const OpenAIRoute route(m_feed, options);
        QCoro::Task<RouteOutcome> running = route.generate(routeRequest(RouteKind::openAI, base, QStringLiteral("Logo"), QStringLiteral("a fox")));
        co_return Outcome::of(co_await std::move(running));
    }
    Expectation expected(Fault fault) const override { return fetchJsonExpectation(fault); }

private:
    FakeOpenAI m_fake;
    FirestoreDB m_feed{std::make_shared<EmbeddedFeedStore>(EmbeddedFeedStore::defaultDirectory())};
};

// The storing step of a result downloads the picture from the service's own address: no picture
// comes back, whatever the fault.
class PictureDownloadAdapter final : public ServiceAdapter
{
public:
    PictureDownloadAdapter() { FakePictures::serve(m_fake); }

    FakeHttpServer &fake() override { return m_fake; }
    QByteArray faultedMethod() const override { return "GET"; }
    QString faultedPath() const override { return QStringLiteral("/pictures/.*"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        ImageDownloader::Options options;
        options.idleTimeout = timeout;
        options.totalTimeout = timeout;
        options.maxBodyBytes = kBodyCap;
        m_downloader = std::make_unique<ImageDownloader>(options);
        m_downloader->policy().allowOrigin(base.adjusted(QUrl::RemovePath));
        const QUrl picture(base.toString() + FakePictures::url(m_fake, QStringLiteral("result"), QStringLiteral("png")).path());
        const std::optional<QImage> image = co_await m_downloader->load(picture, ImagePriority::High);
        co_return image && !image->isNull() ? Outcome::success() : Outcome::absent();
    }
    Expectation expected(Fault fault) const override
    {
        return fault == Fault::None ? Expectation::success() : Expectation{Outcome::Kind::Absent, {}, {}};
    }

private:
    FakeHttpServer m_fake;
    std::unique_ptr<ImageDownloader> m_downloader;
};

} // namespace FaultMatrix
