#include "core/LockPassword.h"

#include <sodium.h>

#include <QByteArray>

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QString> hashOf(const QString& password)
{
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

// True for a text that libsodium takes as one of its password hashes.
bool isHashText(const QString& text)
{
    if (!text.startsWith(QLatin1String("$argon2")) || text.size() >= crypto_pwhash_STRBYTES || !sodiumReady())
        return false;
    const QByteArray latin = text.toLatin1();
    return crypto_pwhash_str_needs_rehash(latin.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

} // namespace

LockPassword::LockPassword() = default;

LockPassword LockPassword::fromPlainText(const QString& password)
{
    LockPassword p;
    p.m_plain = password;
    p.m_unsaved = true;
    p.seal();
    return p;
}

LockPassword LockPassword::fromFileText(const QString& text)
{
    LockPassword p;
    if (isHashText(text)) {
        p.m_hash = text;
        p.m_inClear = false;
    } else {
        p.m_plain = text;
        p.m_unsaved = true;
    }
    return p;
}

bool LockPassword::matches(const QString& entered) const
{
    if (m_inClear)
        return entered == m_plain;
    if (m_hash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray hash = m_hash.toLatin1();
    const QByteArray utf8 = entered.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool LockPassword::seal()
{
    if (!m_inClear)
        return true;
    const std::optional<QString> hash = hashOf(m_plain);
    if (!hash)
        return false;
    m_hash = *hash;
    m_plain.clear();
    m_inClear = false;
    return true;
}

std::optional<QString> LockPassword::fileText() const
{
    if (m_hash.isEmpty())
        return std::nullopt;
    return m_hash;
}
