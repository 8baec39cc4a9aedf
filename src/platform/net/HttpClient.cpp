/*
 * Sends one HTTP exchange through the calling thread's network access manager and turns the
 * outcome into either a Response or a transport Error. send owns the reply, arms an idle timer and
 * a total timer, and lets ReplyBody collect the body up to the cap. The timers, the cancellation
 * and an overflow all end in one queued abort, and the first reason is kept in state they share.
 * Once the reply has finished, a recorded abort reason wins over what Qt reports; next Qt's error
 * is mapped, and only an answer that carries an HTTP status becomes a Response.
 */
#include "platform/net/HttpClient.h"

#include "platform/Cancellation.h"
#include "platform/net/ReplyBody.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

namespace HttpClient {

namespace {

Error transportError(TransportCode code, const char *text)
{
    return Error(QString::fromLatin1(kTransportDomain), code, QString::fromLatin1(text));
}

// Both redirect errors share TooManyRedirects; any error not listed here becomes Unknown.
Error mapTransportError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return transportError(CannotConnect, "Could not connect to the server.");
    case QNetworkReply::HostNotFoundError:
        return transportError(CannotFindHost, "A server with the specified hostname could not be found.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return transportError(ConnectionLost, "The network connection was lost.");
    case QNetworkReply::TimeoutError:
        return transportError(TimedOut, "The request timed out.");
    case QNetworkReply::SslHandshakeFailedError:
        return transportError(SecureConnectionFailed, "A secure connection to the server could not be made.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return transportError(TooManyRedirects, "Too many or unsafe redirects.");
    case QNetworkReply::OperationCanceledError:
        return transportError(Cancelled, "The request was cancelled.");
    default:
        return transportError(Unknown, "The network request failed.");
    }
}

// Errors Qt derives from an HTTP status: the answer itself is complete and is handed over.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // These are Qt's enum blocks for status-derived errors: 201–299 are content errors such as a
    // 404, ProtocolInvalidOperationError is raised for a 400, and 401–499 are server errors such
    // as a 503.
    const int code = int(error);
    return (code >= 201 && code <= 299) || code == QNetworkReply::ProtocolInvalidOperationError
           || (code >= 401 && code <= 499);
}

} // namespace

QByteArray Response::header(QByteArrayView name) const
{
    // A linear scan; when a name repeats, the first match wins.
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QNetworkAccessManager &manager()
{
    // The main thread's manager dies with the application; a worker thread's with its thread.
    static QThreadStorage<QNetworkAccessManager *> workerManagers;
    // QPointer turns null if the application deletes the manager, so a later call creates a fresh
    // one instead of handing out a dangling reference.
    static QPointer<QNetworkAccessManager> mainManager;
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application object every thread, the main one included, takes the per-thread
    // branch.
    if (application && QThread::currentThread() == application->thread()) {
        if (!mainManager)
            mainManager = new QNetworkAccessManager(application);
        return *mainManager;
    }
    if (!workerManagers.hasLocalData())
        workerManagers.setLocalData(new QNetworkAccessManager);
    return *workerManagers.localData();
}

QCoro::Task<Result<Response>> send(QNetworkRequest request, QByteArray verb, QByteArray body, Options options,
                                   std::shared_ptr<Cancellation> cancellation)
{
    // A request cancelled before the call is never sent.
    if (Cancellation::isCancelled(cancellation))
        co_return transportError(Cancelled, "The request was cancelled.");
    request.setTransferTimeout(0); // our own timers below tell a time-out from a cancel
    // Owns the reply for the whole coroutine; raw stays valid until the owner's deferred deletion.
    OwnedReply reply(manager().sendCustomRequest(request, verb, body));
    QNetworkReply *raw = reply.get();

    enum class Abort { None, TimedOut, TooLarge, Cancelled };
    // Shared so that every lambda that holds a copy sees and sets the same reason.
    auto abortReason = std::make_shared<Abort>(Abort::None);
    // The first reason to stop is the one reported.
    auto abortLater = [raw, abortReason](Abort reason) {
        if (*abortReason == Abort::None)
            *abortReason = reason;
        ReplyBody::abortLater(raw);
    };

    // The timers are children of the reply, and their connections use it as context, so they go
    // away with it.
    auto *idleTimer = new QTimer(raw);
    idleTimer->setSingleShot(true);
    idleTimer->setInterval(options.idleTimeout);
    QObject::connect(idleTimer, &QTimer::timeout, raw, [abortLater] { abortLater(Abort::TimedOut); });
    auto *totalTimer = new QTimer(raw);
    totalTimer->setSingleShot(true);
    totalTimer->setInterval(options.totalTimeout);
    QObject::connect(totalTimer, &QTimer::timeout, raw, [abortLater] { abortLater(Abort::TimedOut); });
    // With the defaults, a download that trickles one byte every 30 s keeps restarting the idle
    // timer and is ended by the total timer at 300 s.
    idleTimer->start();
    totalTimer->start();
    if (cancellation)
        QObject::connect(cancellation.get(), &Cancellation::cancelled, raw, [abortLater] { abortLater(Abort::Cancelled); });

    const qint64 cap = options.maxBodyBytes;
    // Overflow goes through abortLater so that TooLarge is recorded as the reason.
    const auto received = ReplyBody::collect(raw, cap, [abortLater] { abortLater(Abort::TooLarge); });
    // Progress in either direction restarts the idle timer, so a long upload counts as activity.
    QObject::connect(raw, &QNetworkReply::readyRead, idleTimer, qOverload<>(&QTimer::start));
    QObject::connect(raw, &QNetworkReply::uploadProgress, idleTimer, qOverload<>(&QTimer::start));
    QObject::connect(raw, &QNetworkReply::downloadProgress, idleTimer, qOverload<>(&QTimer::start));

    // Waits without a limit of its own; the timers above bound the wait.
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    // Stopped so that neither fires before the reply's deferred deletion.
    idleTimer->stop();
    totalTimer->stop();

    // A recorded reason outranks Qt's error, which after an abort is OperationCanceledError.
    if (*abortReason == Abort::TimedOut)
        co_return transportError(TimedOut, "The request timed out.");
    if (*abortReason == Abort::TooLarge)
        co_return transportError(TooLarge, "The response exceeds the maximum size.");
    if (*abortReason == Abort::Cancelled)
        co_return transportError(Cancelled, "The request was cancelled.");

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = raw->error();
    // A status-derived error is not a failure here: a 404 with a status falls through and becomes
    // a Response with statusCode 404 and its body.
    if (error != QNetworkReply::NoError && !(status.isValid() && isHttpStatusError(error)))
        co_return mapTransportError(error);
    if (!status.isValid())
        co_return transportError(Unknown, "The server did not answer with HTTP.");

    Response response;
    response.statusCode = status.toInt();
    response.body = received->take(raw);
    // Checked again because take also drains what the reply still buffered, which the readyRead
    // handler never counted.
    if (response.body.size() > cap)
        co_return transportError(TooLarge, "The response exceeds the maximum size.");
    response.headers = raw->rawHeaderPairs();
    co_return response;
}

} // namespace HttpClient
