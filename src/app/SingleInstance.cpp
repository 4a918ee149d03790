#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr char RaiseRequest[] = "raise\n";
constexpr int WaitMs = 2000;
} // namespace

QString SingleInstance::keyFor(const QString& dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("sortilo-") + QString::fromLatin1(hash.left(24));
}

bool SingleInstance::handOver(const QString& key)
{
    QLocalSocket socket;
    socket.connectToServer(key);
    if (!socket.waitForConnected(WaitMs))
        return false;
    socket.write(RaiseRequest);
    socket.waitForBytesWritten(WaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(const QString& key, std::function<void()> raise)
{
    m_raise = std::move(raise);
    m_server = new QLocalServer(this);
    // Only this user may knock.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(key)) {
        // A name left behind by an instance that ended without closing it: nobody answered under it.
        QLocalServer::removeServer(key);
        if (!m_server->listen(key))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("raise") && m_raise)
                    m_raise();
            });
        }
    });
    return true;
}
