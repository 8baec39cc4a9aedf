#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>

// What a fake received.
struct RecordedRequest
{
    QByteArray method;
    QString path; // decoded path
    QByteArray rawPath; // path as sent, percent-encoding kept
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// What a fake answers.
struct FakeResponse
{
    enum class Mode {
        Normal,
        Truncated, // announces the whole body, sends half, then closes the connection
        Hang, // never answers
        Close, // closes the connection without an answer
        Oversized, // a 200 body of oversizedBytes filler, without a length, streamed until the client gives up
    };

    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    Mode mode = Mode::Normal;
    qint64 oversizedBytes = 0;

    static FakeResponse json(const QJsonValue &value, int status = 200);
    // The error body of Google's APIs: {"error": {"code", "message", "status"}}, without "status"
    // when grpcStatus is empty (as Storage and Installations answer).
    static FakeResponse googleError(int status, const QString &message, const QString &grpcStatus = {});
    static FakeResponse raw(QByteArray body, int status = 200, QByteArray contentType = "application/octet-stream");
    static FakeResponse hang();
    static FakeResponse close();
    // A redirect (302 unless told) to the location, which may name any scheme ("file:///etc/passwd").
    static FakeResponse redirect(QByteArray location, int status = 302);
    // A JSON-looking body of this many bytes, sent without Content-Length so that only counting the
    // bytes received can stop it.
    static FakeResponse oversized(qint64 bytes);
    FakeResponse &&after(std::chrono::milliseconds wait) &&
    {
        delay = wait;
        return std::move(*this);
    }
    FakeResponse &&truncated() &&
    {
        mode = Mode::Truncated;
        return std::move(*this);
    }
    FakeResponse &&withHeader(QByteArray name, QByteArray value) &&
    {
        headers.append({std::move(name), std::move(value)});
        return std::move(*this);
    }
};

// Answers go in Qt Test data tables.
Q_DECLARE_METATYPE(FakeResponse)

// An HTTP server on loopback that answers by route, records every request, and can answer late,
// truncated or not at all. Answers are written by hand so that every fault can be produced.
class FakeHttpServer : public QAbstractHttpServer
{
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    // Listens on this loopback port (0: any free one); port() is 0 when it could not.
    FakeHttpServer(quint16 port, QObject *parent);
    ~FakeHttpServer() override;

    // Routes are tried in the order added; the path pattern must match the whole decoded path.
    void on(QByteArray method, const QString &pathPattern, Handler handler);
    // Answers matching requests before the routes above are tried (an empty method matches every
    // method), so that a fault can replace one step of a service while the rest keeps working.
    void intercept(QByteArray method, const QString &pathPattern, Handler handler);
    void clearIntercepts();

    // Serves the same routes over TLS as well, on a second port, with a self-signed certificate for
    // 127.0.0.1 that no client of ours may trust. Returns https://127.0.0.1:PORT.
    QUrl enableTls();
    QUrl tlsBaseUrl() const;
    // The certificate served by enableTls(), for a test client that trusts it on purpose.
    static QSslCertificate tlsCertificate();

    // Where clients reach this fake: http://127.0.0.1:PORT, or the address set below.
    QUrl baseUrl() const;
    // When this fake is mounted in another one, the URLs it hands out must name that one.
    void setPublicBaseUrl(const QUrl &url) { m_publicBaseUrl = url; }
    // Serves another fake's routes under a path prefix ("/together"), so one port can stand for
    // many services. The inner fake records what it is sent as usual.
    void mount(const QString &prefix, FakeHttpServer *inner);
    quint16 port() const { return m_port; }

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &pathPattern) const;
    void clearRequests();
    // A long-running fake need not keep every request it served.
    void setRecording(bool recording) { m_recording = recording; }
    // Filler bytes handed to the sockets of oversized answers so far.
    qint64 oversizedBytesSent() const;

    // A loopback port with nothing listening on it, for refused connections.
    static quint16 unusedPort();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression path;
        Handler handler;
    };
    // Records the request and answers it with this fake's routes.
    void dispatch(const RecordedRequest &request, QTcpSocket *socket);
    void respondOn(QTcpSocket *socket, const FakeResponse &response);
    void streamOversized(QTcpSocket *socket, qint64 bytes);

    QList<Route> m_intercepts;
    QList<Route> m_routes;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
    bool m_recording = true;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    qint64 m_oversizedSent = 0;
    QUrl m_publicBaseUrl;
    QList<QPair<QString, FakeHttpServer *>> m_mounts;
};
