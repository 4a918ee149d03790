// Signs release manifests for the updater tools.
//   signmanifest keygen SECRET_KEY_FILE          new key pair: the secret key into the file (mode 0600), the
//                                                public key as hex on stdout (-DSORTILO_UPDATE_PUBLIC_KEY=...)
//   signmanifest manifest ARCHIVE VERSION DATE   the manifest text of an archive on stdout
//   signmanifest sign SECRET_KEY_FILE MANIFEST    writes MANIFEST.sig
// The secret key stays with the publisher; it is never part of the repository.
#include "updater/UpdateManifest.h"
#include "updater/VersionNumber.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "signmanifest: %s\n", text.toLocal8Bit().constData());
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {})
{
    QFile f(path);
    // A secret key is created closed to others from its first byte on.
    const bool opened = permissions ? f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)
                                    : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened)
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);

    if (command == u"keygen" && args.size() == 2) {
        QByteArray publicKey, secretKey;
        if (QFileInfo::exists(args[1]))
            return fail(QStringLiteral("%1 exists; not overwritten").arg(args[1]));
        if (!ManifestSignature::generateKeyPair(&publicKey, &secretKey) ||
            !writeFile(args[1], secretKey.toHex() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(QStringLiteral("cannot write %1").arg(args[1]));
        std::printf("%s\n", publicKey.toHex().constData());
        return 0;
    }
    if (command == u"manifest" && args.size() == 4) {
        QFile archive(args[1]);
        if (!archive.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(args[1]));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&archive);
        UpdateManifest m;
        m.version = args[2];
        m.date = args[3];
        m.archive = QFileInfo(args[1]).fileName();
        m.size = archive.size();
        m.sha256 = hash.result();
        const QByteArray text = m.toText();
        if (!ParseManifest(text))
            return fail(QStringLiteral("not a valid manifest (version number, plain archive name, date?)"));
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (command == u"sign" && args.size() == 3) {
        QFile keyFile(args[1]);
        QFile manifestFile(args[2]);
        if (!keyFile.open(QIODevice::ReadOnly) || !manifestFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the key or the manifest"));
        const QByteArray secretKey = QByteArray::fromHex(keyFile.read(1024).trimmed());
        const QByteArray manifest = manifestFile.read(ManifestLimits::MaxManifestBytes + 1);
        if (!ParseManifest(manifest))
            return fail(QStringLiteral("%1 is not a valid manifest").arg(args[2]));
        const QByteArray signature = ManifestSignature::sign(manifest, secretKey);
        if (signature.isEmpty())
            return fail(QStringLiteral("%1 is not a secret key").arg(args[1]));
        if (!writeFile(args[2] + QStringLiteral(".sig"), signature + '\n'))
            return fail(QStringLiteral("cannot write %1.sig").arg(args[2]));
        return 0;
    }
    std::fprintf(stderr, "usage: signmanifest keygen SECRET_KEY_FILE\n"
                         "       signmanifest manifest ARCHIVE VERSION DATE > MANIFEST\n"
                         "       signmanifest sign SECRET_KEY_FILE MANIFEST\n");
    return 2;
}
