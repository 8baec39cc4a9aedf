#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>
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
    };

    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    Mode mode = Mode::Normal;

    static FakeResponse json(const QJsonValue &value, int status = 200);
    static FakeResponse raw(QByteArray body, int status = 200, QByteArray contentType = "application/octet-stream");
    static FakeResponse hang();
    static FakeResponse close();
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
    static void respondOn(QTcpSocket *socket, const FakeResponse &response);

    QList<Route> m_routes;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
    bool m_recording = true;
    quint16 m_port = 0;
    QUrl m_publicBaseUrl;
    QList<QPair<QString, FakeHttpServer *>> m_mounts;
};
