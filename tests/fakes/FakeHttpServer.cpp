#include "fakes/FakeHttpServer.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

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

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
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

} // namespace

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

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

FakeHttpServer::FakeHttpServer(QObject *parent)
    : FakeHttpServer(0, parent)
{
    Q_ASSERT(m_port != 0);
}

FakeHttpServer::FakeHttpServer(quint16 port, QObject *parent)
    : QAbstractHttpServer(parent)
{
    m_port = listen(QHostAddress::LocalHost, port);
}

FakeHttpServer::~FakeHttpServer() = default;

void FakeHttpServer::on(QByteArray method, const QString &pathPattern, Handler handler)
{
    m_routes.append({std::move(method), QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)),
                     std::move(handler)});
}

QUrl FakeHttpServer::baseUrl() const
{
    if (m_publicBaseUrl.isValid())
        return m_publicBaseUrl;
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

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

quint16 FakeHttpServer::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    for (const auto &[prefix, inner] : std::as_const(m_mounts)) {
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
    if (m_recording) {
        QMutexLocker lock(&m_mutex);
        m_requests.append(recorded);
    }
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method == recorded.method && route.path.match(recorded.path).hasMatch()) {
            respondOn(socket, route.handler(recorded));
            return;
        }
    }
    respondOn(socket, FakeResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no route")}}, 404));
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    respondOn(socket, FakeResponse::raw("no route", 404, "text/plain"));
}

void FakeHttpServer::respondOn(QTcpSocket *socket, const FakeResponse &response)
{
    QPointer<QTcpSocket> target(socket);
    auto write = [target, response] {
        if (!target)
            return;
        switch (response.mode) {
        case FakeResponse::Mode::Hang:
            return;
        case FakeResponse::Mode::Close:
            target->disconnectFromHost();
            return;
        case FakeResponse::Mode::Normal:
        case FakeResponse::Mode::Truncated:
            break;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
        if (response.mode == FakeResponse::Mode::Truncated) {
            target->write(head + response.body.left(response.body.size() / 2));
            target->flush();
            target->disconnectFromHost();
            return;
        }
        target->write(head + response.body);
    };
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, socket, write);
    else
        write();
}
