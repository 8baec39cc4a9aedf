#pragma once

#include "TaskWait.h"
#include "TestSupport.h"
#include "fakes/FakeHttpServer.h"
#include "platform/Error.h"
#include "platform/Result.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

// The pieces of the fault matrix: the faults, what a call came to, what each client promises,
// and the adapter through which each hosted service is pointed at a fake and called once.
namespace FaultMatrix {

using namespace std::chrono_literals;

enum class Fault {
    None, // the healthy service: proves that the adapter can see a success at all
    Refused, // nothing listens on the port
    Stall, // the answer never comes
    ServerError, // 500 with a JSON error body
    Unauthorized, // 401 with a JSON error body
    MalformedJson, // 200 with a body that is not JSON
    Truncated, // the body stops halfway and the connection closes
    Oversized, // a 200 body far over every cap, without a length
    FileRedirect, // 302 to file:///etc/passwd
    SelfSignedTls, // the healthy service over https with a certificate nobody trusts
};

struct NamedFault
{
    Fault fault;
    const char *name;
};

inline constexpr NamedFault kFaults[] = {
    {Fault::None, "healthy"},
    {Fault::Refused, "refused"},
    {Fault::Stall, "stall"},
    {Fault::ServerError, "http 500"},
    {Fault::Unauthorized, "http 401"},
    {Fault::MalformedJson, "malformed json"},
    {Fault::Truncated, "truncated"},
    {Fault::Oversized, "oversized"},
    {Fault::FileRedirect, "file redirect"},
    {Fault::SelfSignedTls, "self-signed tls"},
};

// Time-outs injected into every client: short where the answer stalls, so that a stall costs the
// suite little, and generous elsewhere, so that a busy machine does not turn an answer into a time-out.
inline constexpr std::chrono::milliseconds kStallTimeout{400};
inline constexpr std::chrono::milliseconds kAnswerTimeout{5000};

inline std::chrono::milliseconds timeoutFor(Fault fault)
{
    return fault == Fault::Stall ? kStallTimeout : kAnswerTimeout;
}
// The body cap injected where a client takes one (the others have caps of a few MB of their own).
inline constexpr qint64 kBodyCap = 1024 * 1024;
// The filler of an oversized answer: far over every cap in the application.
inline constexpr qint64 kOversizedBytes = 256LL * 1024 * 1024;
// What a client may take of it before giving up: its cap (8 MB at most), read-ahead and socket
// buffers, and what arrives on a busy machine before the abort is handled; far below the whole body.
inline constexpr qint64 kOversizedTakenLimit = 48LL * 1024 * 1024;
// Planted as every credential: it must never show up in a log line or an error text.
inline constexpr auto kCanary = "matrix-canary-7f3a9c";

inline QString canary()
{
    return QString::fromLatin1(kCanary);
}

struct Outcome
{
    enum class Kind {
        Success,
        Failure, // an error value
        Absent, // no error and no result (an absent URL)
        Dropped, // the data was refused by the service and given up on purpose
    };
    Kind kind = Kind::Failure;
    std::optional<Error> error;

    static Outcome success() { return {Kind::Success, std::nullopt}; }
    static Outcome failure(Error error) { return {Kind::Failure, std::move(error)}; }
    static Outcome absent() { return {Kind::Absent, std::nullopt}; }
    static Outcome dropped() { return {Kind::Dropped, std::nullopt}; }

    template<typename T>
    static Outcome of(const Result<std::optional<T>> &result)
    {
        if (!result)
            return failure(result.error());
        return result.value() ? success() : absent();
    }
    template<typename T>
    static Outcome of(const Result<T> &result)
    {
        return result ? success() : failure(result.error());
    }

    QString describe() const
    {
        static const char *const names[] = {"success", "failure", "absent", "dropped"};
        QString text = QString::fromLatin1(names[int(kind)]);
        if (error)
            text += QStringLiteral(" (%1 %2: %3)").arg(error->domain()).arg(error->code()).arg(error->describe());
        return text;
    }
};

struct Expectation
{
    Outcome::Kind kind = Outcome::Kind::Failure;
    QString errorDomain; // when the failure's domain is fixed
    QString logLine; // the start of a line that must have been logged

    static Expectation success(QString logLine = {}) { return {Outcome::Kind::Success, {}, std::move(logLine)}; }
    static Expectation failure(QString logLine = {}, QString domain = {})
    {
        return {Outcome::Kind::Failure, std::move(domain), std::move(logLine)};
    }
};

// One hosted service: its fake, the step of it that a fault replaces, and one call of the client.
class ServiceAdapter
{
public:
    virtual ~ServiceAdapter() = default;

    virtual FakeHttpServer &fake() = 0;
    // The request a fault replaces (an empty method matches every method).
    virtual QByteArray faultedMethod() const { return "POST"; }
    virtual QString faultedPath() const = 0;
    // Calls the service reached at base once, to the end, with the time-out injected everywhere.
    virtual QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &log) = 0;
    // What the service's client promises for the fault.
    virtual Expectation expected(Fault fault) const
    {
        return fault == Fault::None ? Expectation::success() : Expectation::failure();
    }
    // Checks the client's own local data after the call (may fail the test).
    virtual void verifyLocalData(Fault) {}
};

// The answer of a fault that a reachable fake gives; absent for the faults that are not an answer.
inline std::optional<FakeResponse> answerFor(Fault fault)
{
    switch (fault) {
    case Fault::Stall:
        return FakeResponse::hang();
    case Fault::ServerError:
        return FakeResponse::googleError(500, QStringLiteral("The service is having a bad day."), QStringLiteral("INTERNAL"));
    case Fault::Unauthorized:
        return FakeResponse::googleError(401, QStringLiteral("Request had invalid authentication credentials."),
                                         QStringLiteral("UNAUTHENTICATED"));
    case Fault::MalformedJson:
        return FakeResponse::raw(R"({"data": [{"url": "https://example.com/a.png"}, {"url": )", 200, "application/json");
    case Fault::Truncated: {
        QJsonObject body{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("https://example.com/a.png")}}}},
                         {QStringLiteral("padding"), QString(512, QLatin1Char('x'))}};
        return FakeResponse::json(body).truncated();
    }
    case Fault::Oversized:
        return FakeResponse::oversized(kOversizedBytes);
    case Fault::FileRedirect:
        return FakeResponse::redirect("file:///etc/passwd");
    case Fault::None:
    case Fault::Refused:
    case Fault::SelfSignedTls:
        break;
    }
    return std::nullopt;
}

// Puts the fault in place and answers where the client must be pointed.
inline QUrl prepare(ServiceAdapter &adapter, Fault fault)
{
    FakeHttpServer &fake = adapter.fake();
    switch (fault) {
    case Fault::Refused:
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
    case Fault::SelfSignedTls:
        // The healthy answers, over TLS: a client that trusted the certificate would succeed.
        return fake.enableTls();
    default:
        break;
    }
    if (auto answer = answerFor(fault))
        fake.intercept(adapter.faultedMethod(), adapter.faultedPath(), [answer = *answer](const RecordedRequest &) { return answer; });
    return fake.baseUrl();
}

} // namespace FaultMatrix

Q_DECLARE_METATYPE(FaultMatrix::Fault)
