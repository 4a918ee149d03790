/*
 * Keeps one instance per key with a listening Unix socket in the abstract namespace, named by
 * keyFor. A later start calls handOver, which connects, checks with SO_PEERCRED that the listener
 * runs as the same user, and sends "raise\n". After listen, the first instance accepts each
 * connection through a notifier and checks the peer's user again. It then reads once and calls the
 * stored raise callback when the bytes contain "raise". The listening socket and its notifier
 * belong to the object and are released in the destructor.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char RaiseRequest[] = "raise\n";
constexpr int WaitMs = 2000;

// The key as a name in the abstract namespace (a leading NUL byte).
bool addressFor(const QString& key, sockaddr_un* address, socklen_t* length)
{
    const QByteArray name = key.toUtf8();
    // The extra byte is the leading NUL. An empty key, or one that does not fit sun_path after the
    // NUL, gives no address.
    if (name.isEmpty() || size_t(name.size()) + 1 > sizeof address->sun_path)
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path + 1, name.constData(), size_t(name.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return true;
}

// The other end of the connection runs as this user.
bool sameUser(int socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // If getsockopt fails, the peer counts as a different user.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::~SingleInstance()
{
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

QString SingleInstance::keyFor(const QString& dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    // 24 hex characters are the first 12 bytes of the SHA-256 digest. The same folder always gives
    // the same key, and the key stays well within the socket name limit.
    return QStringLiteral("sortilo-") + QString::fromLatin1(hash.left(24));
}

bool SingleInstance::handOver(const QString& key)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!addressFor(key, &address, &length))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // A first instance too busy to take the knock is waited for this long.
    const timeval limit{WaitMs / 1000, (WaitMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int connected = -1;
    do
        connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length);
    while (connected != 0 && errno == EINTR);
    // With no listener, or with a listener run by another user, the result is false and the caller
    // goes on as the first instance.
    const bool answered = connected == 0 && sameUser(socket);
    if (answered)
        ::send(socket, RaiseRequest, sizeof RaiseRequest - 1, MSG_NOSIGNAL);
    ::close(socket);
    return answered;
}

bool SingleInstance::listen(const QString& key, std::function<void()> raise)
{
    // The callback is stored even when listen fails below.
    m_raise = std::move(raise);
    sockaddr_un address;
    socklen_t length = 0;
    // A second listen on the same object is refused, so the existing socket is kept.
    if (m_socket >= 0 || !addressFor(key, &address, &length))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    // The name goes with the process that holds it: one that ended leaves nothing behind.
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(socket, 8) != 0) {
        ::close(socket);
        return false;
    }
    m_socket = socket;
    // The notifier has no parent; the destructor deletes it before closing the socket.
    m_notifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptKnocks);
    return true;
}

void SingleInstance::acceptKnocks()
{
    for (;;) {
        // The listening socket is non-blocking, so the loop accepts every pending connection and
        // returns on the first failure, which is usually EAGAIN.
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        if (!sameUser(client)) {
            ::close(client);
            continue;
        }
        // One request a connection: read when it arrives, then the connection is closed.
        auto* knock = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
        connect(knock, &QSocketNotifier::activated, this, [this, knock, client] {
            char buffer[64];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            // This was a wake-up with nothing to read yet, so the notifier stays for the real
            // data.
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // The notifier is disabled first, so it cannot fire again for the closed descriptor
            // before deleteLater removes it.
            knock->setEnabled(false);
            knock->deleteLater();
            ::close(client);
            // A peer that closed without sending (got == 0) or a read error just closes the
            // connection, with no raise.
            if (got > 0 && QByteArray::fromRawData(buffer, got).contains("raise") && m_raise)
                m_raise();
        });
    }
}
