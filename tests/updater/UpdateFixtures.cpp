/*
 * Provides fixtures for updater tests: a loopback HTTP server that answers from an in-memory
 * table, a zip builder based on libzip, and signed releases. LocalHttpServer buffers each
 * connection's bytes until a blank line ends the request head. answer() then records the request
 * and sends a 200, 206 or 404 reply, or a cut-off reply for a path set to break. MakeRelease
 * hashes and signs an archive into a manifest, and Publish places the manifest, its signature and
 * the archive on the server, where they can be fetched under base().
 */
#include "UpdateFixtures.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

LocalHttpServer::LocalHttpServer()
{
    // No port is given, so the system picks a free one; base() reads it back with serverPort().
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // All queued connections are taken in one signal, because several may wait before the slot
        // runs. Each one counts in m_connections even if it never sends a request.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A heap buffer per socket keeps partial reads across readyRead calls. It is deleted
            // when the socket is destroyed, which deleteLater does after the disconnect.
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // An incomplete head waits for more data. With m_silent set, the head is collected
                // but never answered, so the client waits on an open connection.
                if (end < 0 || m_silent)
                    return;
                const QByteArray head = buffer->left(end);
                // Removing the head and its four-byte terminator leaves any further bytes for a
                // following request on the same socket.
                buffer->remove(0, end + 4);
                answer(socket, head);
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer()
{
    m_server.close();
}

QString LocalHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void LocalHttpServer::answer(QTcpSocket* socket, const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // A request line "GET /d/a%20b.zip HTTP/1.1" gives the path "d/a b.zip": percent-decoded and
    // without the leading '/', matching the keys passed to put().
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(first.value(1))).mid(1);
    qint64 from = 0;
    bool ranged = false;
    for (const QByteArray& line : lines) {
        // The header name is matched in any case. Only the open-ended "bytes=N-" form sets a
        // start.
        if (line.toLower().startsWith("range:")) {
            static const QRegularExpression re(QStringLiteral("bytes=(\\d+)-"));
            const auto m = re.match(QString::fromLatin1(line));
            if (m.hasMatch()) {
                from = m.captured(1).toLongLong();
                ranged = true;
            }
        }
    }
    // Requests are logged before the lookup, so misses appear too. A ranged request for "a.zip"
    // starting at 100 is logged as "a.zip from 100".
    m_requests.append(ranged ? path + QStringLiteral(" from ") + QString::number(from) : path);
    QByteArray reply;
    if (!m_files.contains(path)) {
        // An error page whose title looks like a version: it must never be taken for one.
        const QByteArray page = "<html><title>6.9.9</title></html>";
        reply =
            "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(page.size()) +
            "\r\nConnection: close\r\n\r\n" + page;
        socket->write(reply);
        socket->disconnectFromHost();
        return;
    }
    const QByteArray& body = m_files[path];
    // A range starting at or past the end gets a full 200 reply. For a 10-byte body and
    // "bytes=4-", the 6-byte part is sent with "Content-Range: bytes 4-9/10".
    if (ranged && from < body.size()) {
        const QByteArray part = body.mid(from);
        reply = "HTTP/1.1 206 Partial Content\r\nContent-Length: " + QByteArray::number(part.size()) +
                "\r\nContent-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(body.size() - 1) +
                '/' + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + part;
    } else {
        reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n" + body;
    }
    if (m_breakAfter.contains(path)) {
        // Header and the first bytes, then the line drops.
        const qsizetype headerEnd = reply.indexOf("\r\n\r\n") + 4;
        // take() removes the entry, so only the first request for the path breaks. With
        // breakFirstAfter(path, 3), the header and 3 body bytes are flushed, then abort() drops
        // the connection without a clean close; this also applies to 206 replies.
        reply = reply.left(headerEnd + m_breakAfter.take(path));
        socket->write(reply);
        socket->flush();
        socket->abort();
        return;
    }
    socket->write(reply);
    socket->disconnectFromHost();
}

QByteArray MakeZip(const QList<ZipEntry>& entries)
{
    QTemporaryDir dir;
    // The archive is built as a file in a temporary directory that is removed when dir goes out of
    // scope, after the bytes are read back.
    const QByteArray path = (dir.path() + QStringLiteral("/a.zip")).toLocal8Bit();
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open");
    QList<QByteArray> keep; // libzip reads the buffers at zip_close
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index;
        if (e.directory) {
            QByteArray dirName = name;
            // A trailing '/' is removed first, so "d/" and "d" reach zip_dir_add alike.
            if (dirName.endsWith('/'))
                dirName.chop(1);
            index = zip_dir_add(zip, dirName.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            keep.append(e.data);
            zip_source_t* source = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
            // ZIP_FL_OVERWRITE lets a later entry with the same name replace the earlier one
            // instead of failing.
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0)
            throw std::runtime_error("zip add");
        // The Unix mode sits in the upper 16 bits of the external attributes, so an executable
        // file gets (S_IFREG|0755)<<16. A symlink entry replaces this with S_IFLNK|0777, and its
        // data is the link target.
        mode_t mode = e.directory ? (S_IFDIR | 0755) : (S_IFREG | (e.executable ? 0755 : 0644));
        if (e.symlink)
            mode = S_IFLNK | 0777;
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
    }
    // The file is written only at zip_close, which is also where the kept buffers are read.
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close");
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

SignedRelease MakeRelease(const QByteArray& archive, const QString& version, const QString& archiveName,
                          const QByteArray& publicKey, const QByteArray& secretKey)
{
    SignedRelease r;
    // An empty publicKey makes a fresh key pair. Passing an existing pair signs a second release
    // with the same key as the first.
    if (publicKey.isEmpty())
        ManifestSignature::generateKeyPair(&r.publicKey, &r.secretKey);
    else {
        r.publicKey = publicKey;
        r.secretKey = secretKey;
    }
    r.archive = archive;
    r.info.version = version;
    r.info.date = QStringLiteral("2024-05-01");
    r.info.archive = archiveName;
    r.info.size = archive.size();
    // Size and SHA-256 come from the archive bytes, so any other archive no longer matches info.
    r.info.sha256 = QCryptographicHash::hash(archive, QCryptographicHash::Sha256);
    r.manifest = r.info.toText();
    // The signature is made last, over the exact manifest text that toText() renders once every
    // info field is set.
    r.signature = ManifestSignature::sign(r.manifest, r.secretKey);
    return r;
}

void Publish(LocalHttpServer& server, const SignedRelease& release, const QString& manifestName)
{
    // The signature is stored beside the manifest under manifestName + ".sig", and the archive
    // under info.archive.
    server.put(manifestName, release.manifest);
    server.put(manifestName + QStringLiteral(".sig"), release.signature);
    server.put(release.info.archive, release.archive);
}
