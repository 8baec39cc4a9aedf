#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>

namespace {

constexpr QByteArrayView kRequest = "activate\n";
constexpr QByteArrayView kReply = "ok\n";
// Nobody but another launch of ours talks here; anything longer than the request is not one.
constexpr qint64 kMaxRequest = 64;

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent) : QObject(parent)
{
    // A short fixed-length name: socket paths are limited to about a hundred bytes, data folders are not.
    const QByteArray folder = QDir(dataFolder).canonicalPath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder.isEmpty() ? dataFolder.toUtf8() : folder, QCryptographicHash::Sha256);
    m_name = QStringLiteral("pixovera-") + QString::fromLatin1(digest.toHex().left(24));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

SingleInstance::Answer SingleInstance::askRunningWindow(std::chrono::milliseconds wait) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    const int ms = int(wait.count());
    if (!socket.waitForConnected(ms))
        return Answer::none;
    socket.write(kRequest.data(), kRequest.size());
    if (!socket.waitForBytesWritten(ms))
        return Answer::silent;
    QByteArray reply;
    while (reply.size() < kReply.size() && socket.waitForReadyRead(ms))
        reply += socket.read(kReply.size() - reply.size());
    return reply == kReply ? Answer::activated : Answer::silent;
}

bool SingleInstance::listen()
{
    // With access options set, Qt makes the socket in a private folder and renames it into place, so a
    // socket left behind by a crashed run is replaced.
    return m_server.listen(m_name);
}

void SingleInstance::serve(QLocalSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket)] {
        if (!socket)
            return;
        if (socket->bytesAvailable() > kMaxRequest) {
            socket->abort();
            return;
        }
        if (!socket->canReadLine())
            return;
        const QByteArray line = socket->readLine(kMaxRequest);
        if (line == kRequest) {
            emit activationRequested();
            socket->write(kReply.data(), kReply.size());
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}
