/*
 * Builds, signs and reads the update manifest. Signing and checking use libsodium's detached
 * Ed25519 calls, with the library started once per process. VerifiedManifest hands bytes to
 * ParseManifest only after verify accepts them. ParseManifest refuses the whole text at the first
 * line that breaks a rule, so the result is either a complete manifest or nothing. toText writes
 * the same five keys ParseManifest demands, so a manifest that is written and then signed reads
 * back.
 */
#include "updater/UpdateManifest.h"

#include "updater/VersionNumber.h"

#include <QSet>
#include <QStringDecoder>

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // The function-local static runs sodium_init once, on the first call. A failed start is kept,
    // so every later sign, verify or key generation returns failure instead of trying again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QByteArray fromHex(QStringView hex, qsizetype bytes)
{
    // The length is checked first: 32 bytes need exactly 64 characters. QByteArray::fromHex skips
    // characters that are not hex digits instead of failing, so this loop is what makes a bad
    // digit give an empty result.
    if (hex.size() != bytes * 2)
        return {};
    for (QChar c : hex)
        if (!isHexDigit(c))
            return {};
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

QByteArray UpdateManifest::toText() const
{
    QByteArray text;
    text += "version=" + version.toUtf8() + '\n';
    text += "date=" + date.toUtf8() + '\n';
    text += "archive=" + archive.toUtf8() + '\n';
    text += "size=" + QByteArray::number(size) + '\n';
    // The hash is written as lower-case hex, which is one of the 64-digit forms ParseManifest
    // accepts.
    text += "sha256=" + sha256.toHex() + '\n';
    return text;
}

namespace ManifestSignature {

QByteArray publicKeyFromHex(QStringView hex)
{
    // Only surrounding white space is trimmed. Any other length or digit gives an empty key, and
    // verify then refuses it because its size is not 32.
    return fromHex(hex.trimmed(), PublicKeyBytes);
}

bool verify(const QByteArray& manifest, const QByteArray& signatureText, const QByteArray& publicKey)
{
    // The size limits are the same ones the fetches apply, so oversized input is refused before
    // any decoding.
    if (!sodiumReady() || publicKey.size() != PublicKeyBytes || manifest.size() > ManifestLimits::MaxManifestBytes ||
        signatureText.size() > ManifestLimits::MaxSignatureBytes)
        return false;
    const QByteArray trimmed = signatureText.trimmed();
    // Only base64 characters pass. Inner spaces or newlines are rejected here rather than being
    // skipped by the decoder.
    for (char c : trimmed)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=')
            return false;
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    // Decoding must succeed and give exactly 64 bytes, which means 88 base64 characters ending in
    // "==".
    if (!decoded || decoded.decoded.size() != SignatureBytes)
        return false;
    // libsodium returns 0 only when the signature matches these exact bytes under this key. A
    // changed byte or a different key gives false.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                                       reinterpret_cast<const unsigned char*>(manifest.constData()),
                                       static_cast<unsigned long long>(manifest.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QByteArray sign(const QByteArray& manifest, const QByteArray& secretKey)
{
    if (!sodiumReady() || secretKey.size() != SecretKeyBytes)
        return {};
    // The buffer is sized to 64 bytes beforehand because crypto_sign_detached writes into it
    // directly. The length out-pointer is null because an Ed25519 detached signature always has
    // this size.
    QByteArray signature(SignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()),
                         static_cast<unsigned long long>(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // The signature is returned as base64, the same form verify reads from the ".sig" text.
    return signature.toBase64();
}

bool generateKeyPair(QByteArray* publicKey, QByteArray* secretKey)
{
    if (!sodiumReady())
        return false;
    // The buffers get their exact sizes before libsodium fills them. The result reports whether
    // key generation succeeded.
    publicKey->resize(PublicKeyBytes);
    secretKey->resize(SecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey->data()),
                               reinterpret_cast<unsigned char*>(secretKey->data())) == 0;
}

} // namespace ManifestSignature

bool IsPlainFileName(QStringView name)
{
    // A leading '.' is refused, which rules out "." and "..". Because the allowed characters
    // contain no '/' or '\', names such as "../x" or "a/b" are refused too.
    if (name.isEmpty() || name.size() > 100 || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
                        c == u'-' || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<UpdateManifest> ParseManifest(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > ManifestLimits::MaxManifestBytes)
        return std::nullopt;
    // A decoder object is used so that hasError() reports invalid UTF-8 instead of the bad bytes
    // being replaced silently.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    UpdateManifest m;
    QSet<QString> seen;
    for (QString line : text.split(u'\n')) {
        // Lines may end in "\r\n" or "\n". Blank lines are skipped, including the empty piece
        // after a final newline.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 refuses a line with no '=' (-1) and a line with an empty key (0). The value
        // itself may contain further '='.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        // A repeated key fails the whole manifest, even when the value is the same, so a later
        // line can never override an earlier one.
        if (seen.contains(key))
            return std::nullopt;
        seen.insert(key);
        // Control characters, tab included, fail any value. This check runs before the key is
        // examined.
        for (QChar c : value)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
        if (key == u"version") {
            if (!VersionNumber::parse(value))
                return std::nullopt;
            m.version = value;
        } else if (key == u"date") {
            if (value.isEmpty() || value.size() > 40)
                return std::nullopt;
            m.date = value;
        } else if (key == u"archive") {
            if (!IsPlainFileName(value))
                return std::nullopt;
            m.archive = value;
        } else if (key == u"size") {
            // The value must be at most 12 digits and digits only, so toLongLong cannot overflow.
            // The range check then refuses "0" and "2147483649", and accepts "2147483648".
            if (value.isEmpty() || value.size() > 12)
                return std::nullopt;
            for (QChar c : value)
                if (c < u'0' || c > u'9')
                    return std::nullopt;
            m.size = value.toLongLong();
            if (m.size <= 0 || m.size > ManifestLimits::MaxArchiveBytes)
                return std::nullopt;
        } else if (key == u"sha256") {
            // Exactly 64 hex digits are required, in upper or lower case. An empty result marks
            // the failure.
            m.sha256 = fromHex(value, 32);
            if (m.sha256.isEmpty())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Unknown keys return earlier and each key is seen at most once, so five seen keys means all
    // of version, date, archive, size and sha256 are present.
    if (seen.size() != 5)
        return std::nullopt;
    return m;
}

std::optional<UpdateManifest> VerifiedManifest(const QByteArray& manifest, const QByteArray& signatureText,
                                               const QByteArray& publicKey)
{
    // The signature covers the bytes exactly as fetched, so only signed text is ever parsed.
    if (!ManifestSignature::verify(manifest, signatureText, publicKey))
        return std::nullopt;
    return ParseManifest(manifest);
}
