/*
 * A loopback HTTP server for tests, built on QAbstractHttpServer, that records every request and
 * answers it from handlers chosen by method and anchored path regex. handleRequest turns each
 * request into a RecordedRequest, hands it to a mounted inner server when its path lies under a
 * mount prefix, and otherwise dispatches it here, where intercepts are tried before routes.
 * respondOn writes the chosen FakeResponse by hand, after any delay, and can instead hang, close,
 * truncate the body or stream an oversized one chunk by chunk. The request log and the oversized
 * byte count are guarded by one mutex, and TLS is an optional second listening port set up by
 * enableTls.
 */
#include "fakes/FakeHttpServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QPointer>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Methods without a case, such as CONNECT, all record as "OTHER", which no route names.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// Only the reason text depends on this table; any unlisted status is still sent with its own
// number and the word "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Reads a PEM file from the directory the build passes in; a missing file ends the test run at
// once with qFatal.
QByteArray tlsFile(const char *name)
{
    QFile file(QStringLiteral(PIXOVERA_TEST_TLS_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the loopback TLS file %s", name);
    return file.readAll();
}

// The oversized stream keeps at most about two of these chunks queued on the socket.
constexpr qint64 kOversizedChunk = 64 * 1024;

} // namespace

// Names compare case-insensitively and the first match wins; a missing header gives an empty
// array.
QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Arrays are sent as arrays and any other value goes through toObject, so a scalar or null becomes
// {}.
FakeResponse FakeResponse::json(const QJsonValue &value, int status)
{
    FakeResponse response;
    response.status = status;
    if (value.isArray())
        response.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        response.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")});
    return response;
}

// The "status" key, the gRPC status name, is present only when grpcStatus is non-empty.
FakeResponse FakeResponse::googleError(int status, const QString &message, const QString &grpcStatus)
{
    QJsonObject error{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    if (!grpcStatus.isEmpty())
        error.insert(QStringLiteral("status"), grpcStatus);
    return json(QJsonObject{{QStringLiteral("error"), error}}, status);
}

FakeResponse FakeResponse::raw(QByteArray body, int status, QByteArray contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append({QByteArray("Content-Type"), std::move(contentType)});
    return response;
}

FakeResponse FakeResponse::hang()
{
    FakeResponse response;
    response.mode = Mode::Hang;
    return response;
}

FakeResponse FakeResponse::close()
{
    FakeResponse response;
    response.mode = Mode::Close;
    return response;
}

// A redirect carries no body; respondOn still adds Content-Length: 0.
FakeResponse FakeResponse::redirect(QByteArray location, int status)
{
    FakeResponse response;
    response.status = status;
    response.headers.append({QByteArray("Location"), std::move(location)});
    return response;
}

FakeResponse FakeResponse::oversized(qint64 bytes)
{
    FakeResponse response;
    response.mode = Mode::Oversized;
    response.oversizedBytes = bytes;
    return response;
}

// Port 0 lets the system choose a free port; the assertion fails when listening did not succeed.
FakeHttpServer::FakeHttpServer(QObject *parent)
    : FakeHttpServer(0, parent)
{
    Q_ASSERT(m_port != 0);
}

FakeHttpServer::FakeHttpServer(quint16 port, QObject *parent)
    : QAbstractHttpServer(parent)
{
    // listen gives back the bound port, or 0 when listening fails.
    m_port = listen(QHostAddress::LocalHost, port);
}

FakeHttpServer::~FakeHttpServer() = default;

// Routes are tried in the order they were added, and the pattern must match the whole decoded
// path.
void FakeHttpServer::on(QByteArray method, const QString &pathPattern, Handler handler)
{
    m_routes.append({std::move(method), QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)),
                     std::move(handler)});
}

// Intercepts are tried before every route, and an empty method matches any method, so a test can
// take over a path without touching the routes.
void FakeHttpServer::intercept(QByteArray method, const QString &pathPattern, Handler handler)
{
    m_intercepts.append({std::move(method), QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)),
                         std::move(handler)});
}

void FakeHttpServer::clearIntercepts()
{
    m_intercepts.clear();
}

QSslCertificate FakeHttpServer::tlsCertificate()
{
    return QSslCertificate(tlsFile("loopback-cert.pem"), QSsl::Pem);
}

QUrl FakeHttpServer::enableTls()
{
    if (m_tlsPort == 0) {
        // Only servers listening after this call speak TLS; the plain port stays plain.
        sslSetup(tlsCertificate(), QSslKey(tlsFile("loopback-key.pem"), QSsl::Ec, QSsl::Pem));
        m_tlsPort = listen(QHostAddress::LocalHost, 0);
        Q_ASSERT(m_tlsPort != 0);
    }
    return tlsBaseUrl();
}

QUrl FakeHttpServer::tlsBaseUrl() const
{
    // Gives an empty URL until enableTls has run.
    return m_tlsPort == 0 ? QUrl() : QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_tlsPort));
}

// A mounted server reports the outer server's address plus its prefix, so URLs it hands out reach
// it through the outer server.
QUrl FakeHttpServer::baseUrl() const
{
    if (m_publicBaseUrl.isValid())
        return m_publicBaseUrl;
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// The inner server's public URL is fixed from this server's base URL at the time of the call.
void FakeHttpServer::mount(const QString &prefix, FakeHttpServer *inner)
{
    inner->setPublicBaseUrl(QUrl(baseUrl().toString() + prefix));
    m_mounts.append({prefix, inner});
}

QList<RecordedRequest> FakeHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Matches the decoded path only, whatever the method.
QList<RecordedRequest> FakeHttpServer::requestsTo(const QString &pathPattern) const
{
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(pathPattern));
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (pattern.match(request.path).hasMatch())
            matching.append(request);
    }
    return matching;
}

void FakeHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

qint64 FakeHttpServer::oversizedBytesSent() const
{
    QMutexLocker lock(&m_mutex);
    return m_oversizedSent;
}

// Binds port 0 to learn a free port, then closes the probe so nothing is listening on that port
// when it is returned.
quint16 FakeHttpServer::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Always returns true, so every request is answered here and the built-in missing handler is not
// reached through this path.
bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Mounts are tried in the order they were added; a request under a mount is recorded only by
    // the inner server, not here.
    for (const auto &[prefix, inner] : std::as_const(m_mounts)) {
        // The prefix must be the whole path or followed by a slash: with prefix "/fal", "/fal/x"
        // goes inside as "/x" and "/fal" as "", but "/falx" stays here.
        if (recorded.path == prefix || recorded.path.startsWith(prefix + QLatin1Char('/'))) {
            recorded.path = recorded.path.mid(prefix.size());
            recorded.rawPath = recorded.rawPath.mid(prefix.toUtf8().size());
            inner->dispatch(recorded, socket);
            return true;
        }
    }
    dispatch(recorded, socket);
    return true;
}

void FakeHttpServer::dispatch(const RecordedRequest &recorded, QTcpSocket *socket)
{
    // Requests are recorded before any handler runs, so even ones answered by hang or close appear
    // in requests().
    if (m_recording) {
        QMutexLocker lock(&m_mutex);
        m_requests.append(recorded);
    }
    for (const Route &route : std::as_const(m_intercepts)) {
        if ((route.method.isEmpty() || route.method == recorded.method) && route.path.match(recorded.path).hasMatch()) {
            respondOn(socket, route.handler(recorded));
            return;
        }
    }
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method == recorded.method && route.path.match(recorded.path).hasMatch()) {
            respondOn(socket, route.handler(recorded));
            return;
        }
    }
    // A path no intercept or route takes is still recorded and answered with a JSON 404.
    respondOn(socket, FakeResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no route")}}, 404));
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    respondOn(socket, FakeResponse::raw("no route", 404, "text/plain"));
}

void FakeHttpServer::respondOn(QTcpSocket *socket, const FakeResponse &response)
{
    // The guard lets a delayed write notice that the socket has since been destroyed.
    QPointer<QTcpSocket> target(socket);
    auto write = [this, target, response] {
        if (!target)
            return;
        switch (response.mode) {
        // A hang writes nothing and leaves the connection open, so the client waits until its own
        // timeout.
        case FakeResponse::Mode::Hang:
            return;
        case FakeResponse::Mode::Close:
            target->disconnectFromHost();
            return;
        case FakeResponse::Mode::Oversized:
            streamOversized(target, response.oversizedBytes);
            return;
        case FakeResponse::Mode::Normal:
        case FakeResponse::Mode::Truncated:
            break;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        // Content-Length is always added after the response's own headers and states the full
        // body, even when the body is then truncated.
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
        // For a 10-byte body the client is promised 10 bytes, receives 5, and then the connection
        // closes.
        if (response.mode == FakeResponse::Mode::Truncated) {
            target->write(head + response.body.left(response.body.size() / 2));
            target->flush();
            target->disconnectFromHost();
            return;
        }
        target->write(head + response.body);
    };
    // The timer has the socket as its context, so it is dropped if the socket is destroyed before
    // it fires.
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, socket, write);
    else
        write();
}

// The body is the opening text {"data":" followed by the given number of 'A' bytes and nothing
// after them.
void FakeHttpServer::streamOversized(QTcpSocket *socket, qint64 bytes)
{
    // There is no Content-Length; Connection: close tells the client the body ends when the
    // connection does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"data\":\"");
    // A chunk at a time, topped up as the client reads, so that a client that stops reading (or
    // hangs up) stops the stream without the whole body ever sitting in memory here.
    auto remaining = std::make_shared<qint64>(bytes);
    QPointer<QTcpSocket> target(socket);
    auto topUp = [this, target, remaining] {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        // Tops the write buffer up to about two chunks. With header bytes already queued, the
        // first call queues two 64 KiB chunks, and each bytesWritten signal adds more as the
        // buffer drains.
        while (*remaining > 0 && target->bytesToWrite() < 2 * kOversizedChunk) {
            const qint64 chunk = std::min(kOversizedChunk, *remaining);
            target->write(QByteArray(chunk, 'A'));
            *remaining -= chunk;
            QMutexLocker lock(&m_mutex);
            // Counts bytes handed to the socket, not bytes the client has read.
            m_oversizedSent += chunk;
        }
        // The connection closes only once every byte has been queued and the buffer has fully
        // drained.
        if (*remaining == 0 && target->bytesToWrite() == 0)
            target->disconnectFromHost();
    };
    // Each bytesWritten signal tops the buffer up again; a client that stops reading stops those
    // signals, and so stops the stream.
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
