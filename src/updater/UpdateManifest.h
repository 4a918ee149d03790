#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The release manifest: a few "key=value" lines in UTF-8 naming the newest version, its date and the
// archive that carries it, with the archive's size and SHA-256 hash. It travels with a detached Ed25519
// signature (base64 text in a file of the manifest's name followed by ".sig"); nothing in it is read
// before that signature is checked against the public key built into the program.
struct UpdateManifest
{
    QString version;   // "6.3.22"
    QString date;      // release date as the publisher wrote it, shown to the user
    QString archive;   // plain file name beside the manifest, e.g. "sortilo-6.3.22.zip"
    qint64 size = 0;   // bytes of the archive
    QByteArray sha256; // 32 raw bytes

    // The manifest text in the form parse() reads (used by the signing tool and the tests).
    QByteArray toText() const;
};

namespace ManifestLimits {
inline constexpr qsizetype MaxManifestBytes = 4096;
inline constexpr qsizetype MaxSignatureBytes = 256;
inline constexpr qint64 MaxArchiveBytes = qint64(1) << 31; // 2 GiB
} // namespace ManifestLimits

namespace ManifestSignature {

inline constexpr qsizetype PublicKeyBytes = 32;
inline constexpr qsizetype SecretKeyBytes = 64;
inline constexpr qsizetype SignatureBytes = 64;

// The 32-byte key from its 64 hexadecimal digits; empty for any other text.
QByteArray publicKeyFromHex(QStringView hex);
// True when the signature text (base64 of 64 bytes, surrounding white space allowed) is a valid Ed25519
// signature of the manifest bytes under the key.
bool verify(const QByteArray& manifest, const QByteArray& signatureText, const QByteArray& publicKey);
// Base64 text of the detached signature, or empty when the secret key is not 64 bytes.
QByteArray sign(const QByteArray& manifest, const QByteArray& secretKey);
// A new key pair: *publicKey 32 bytes, *secretKey 64 bytes. False when libsodium cannot start.
bool generateKeyPair(QByteArray* publicKey, QByteArray* secretKey);

} // namespace ManifestSignature

// Reads a manifest whose signature has been checked. Nothing for a text that is too long, not UTF-8, has
// an unknown, repeated or missing key, a version that is not a version number, an archive name that is
// not a plain file name, a size outside 1 byte to 2 GiB, or a hash that is not 64 hexadecimal digits.
std::optional<UpdateManifest> ParseManifest(const QByteArray& text);
// Checks the signature first and reads the manifest only when it holds.
std::optional<UpdateManifest> VerifiedManifest(const QByteArray& manifest, const QByteArray& signatureText,
                                               const QByteArray& publicKey);
// True for a name the archive may carry: letters, digits, '.', '-', '_', at most 100 characters, not
// starting with '.'.
bool IsPlainFileName(QStringView name);
