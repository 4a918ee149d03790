#pragma once

// What the updater suites share: a small HTTP server on 127.0.0.1, zip archives made in the test, and a
// signed release laid out on that server.
#include "updater/UpdateManifest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

// Answers GET requests from a table of paths: 200 with the whole file, 206 for "Range: bytes=N-", 404 for
// anything else. A path can be told to break off after some bytes on its first request, and the server
// can accept connections and never answer.
class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();
    bool listening() const { return m_server.isListening(); }
    QString base() const; // "http://127.0.0.1:port/"
    void put(const QString& path, const QByteArray& body) { m_files[path] = body; }
    void breakFirstAfter(const QString& path, qsizetype bytes) { m_breakAfter[path] = bytes; }
    void setSilent(bool silent) { m_silent = silent; }
    // The paths requested so far, in order, with the Range header when there was one.
    QStringList requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void answer(class QTcpSocket* socket, const QByteArray& head);
    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    QHash<QString, qsizetype> m_breakAfter;
    QStringList m_requests;
    bool m_silent = false;
    int m_connections = 0;
};

struct ZipEntry
{
    QString name;
    QByteArray data;
    bool directory = false;
    bool symlink = false; // a Unix link whose target is data
    bool executable = false;
};
// A zip archive of the entries, made with libzip.
QByteArray MakeZip(const QList<ZipEntry>& entries);

// A release signed with a key pair made for the test.
struct SignedRelease
{
    QByteArray publicKey, secretKey;
    QByteArray archive, manifest, signature;
    UpdateManifest info;
};
SignedRelease MakeRelease(const QByteArray& archive, const QString& version, const QString& archiveName,
                          const QByteArray& publicKey = {}, const QByteArray& secretKey = {});
// Puts the release on the server under the manifest name (and ".sig") and the archive name.
void Publish(LocalHttpServer& server, const SignedRelease& release, const QString& manifestName);
