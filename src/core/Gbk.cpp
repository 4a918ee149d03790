/*
 * Converts between UTF-16 text and GB18030 bytes through iconv, keeping one converter per
 * direction on each thread. Each call resets its converter before use, because the same handle
 * serves every call on that thread. toGbk cuts the text at the two characters code page 936 writes
 * as single bytes, writes those bytes itself and hands each run between them to iconv. fromGbk
 * maps rejected bytes back the same way. isInGbk tests one character against strict GBK, and
 * isValidGbk decodes into a scratch buffer only to see whether iconv rejects anything.
 */
#include "core/Gbk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Owns one iconv descriptor; iconv_open reports failure as (iconv_t)-1, which ok() tests and the
// destructor does not close.
class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// The converters are reused per thread: opening one costs far more than a short conversion.
Iconv& encoder()
{
    thread_local Iconv cd("GB18030", "UTF-16LE");
    return cd;
}

Iconv& decoder()
{
    thread_local Iconv cd("UTF-16LE", "GB18030");
    return cd;
}

Iconv& strictGbkEncoder()
{
    thread_local Iconv cd("GBK", "UTF-16LE");
    return cd;
}

// Code page 936 writes these two characters as single bytes; GB18030 has other codes for them.
char singleByteOf(char16_t c)
{
    return c == 0x20AC ? char(0x80) : c == 0xF8F5 ? char(0xFF) : 0;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    Iconv& cd = encoder();
    // Without a converter the text falls back to Latin-1, where characters beyond U+00FF become
    // '?'.
    if (!cd.ok())
        return text.toLatin1();
    // Resets any shift state the thread's converter kept from an earlier call that stopped on an
    // error.
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    // Two bytes per UTF-16 unit covers most text; a character GB18030 writes in four bytes can run
    // past it, and E2BIG then grows the buffer.
    out.resize(text.size() * 2 + 8);
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    // Grows the buffer and puts dst back at the same offset, since resize may move the data.
    auto grow = [&] {
        const qsizetype used = dst - out.data();
        out.resize(out.size() * 2 + 8);
        dst = out.data() + used;
        outLeft = size_t(out.size() - used);
    };
    auto putByte = [&](char b) {
        if (outLeft < 1)
            grow();
        *dst++ = b;
        --outLeft;
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        // The run up to the next character that code page 936 writes as a single byte.
        qsizetype end = pos;
        // Example: "a€b" gives the run "a", then the byte 0x80 from singleByteOf, then the run
        // "b".
        while (end < text.size() && !singleByteOf(text[end].unicode()))
            ++end;
        char* in = const_cast<char*>(reinterpret_cast<const char*>(text.utf16() + pos));
        size_t inLeft = size_t(end - pos) * 2;
        while (inLeft > 0) {
            size_t r = iconv(cd.handle(), &in, &inLeft, &dst, &outLeft);
            if (r != size_t(-1))
                break;
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // A lone surrogate: one '?' for it.
            putByte('?');
            const size_t skip = std::min<size_t>(2, inLeft);
            in += skip;
            inLeft -= skip;
        }
        if (end < text.size())
            putByte(singleByteOf(text[end].unicode()));
        // When end is already the end of the text, pos passes it and the loop stops.
        pos = end + 1;
    }
    out.resize(dst - out.data());
    return out;
}

QString fromGbk(QByteArrayView bytes)
{
    QString out;
    if (bytes.isEmpty())
        return out;
    Iconv& cd = decoder();
    if (!cd.ok())
        return QString::fromLatin1(bytes);
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    // One UTF-16 unit per input byte, plus a little; E2BIG grows the string when the output needs
    // more.
    out.resize(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    // outLeft counts bytes, two for each QChar.
    size_t outLeft = size_t(out.size()) * 2;
    auto grow = [&] {
        // used is counted in QChars, so dst is rebuilt from it after the resize.
        const qsizetype used = (dst - reinterpret_cast<char*>(out.data())) / 2;
        out.resize(out.size() * 2);
        dst = reinterpret_cast<char*>(out.data()) + used * 2;
        outLeft = size_t(out.size() - used) * 2;
    };
    while (inLeft > 0) {
        size_t r = iconv(cd.handle(), &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ or EINVAL (truncated at the end): replace one byte and go on.
        // The two single bytes the Windows code page 936 maps on its own keep their meaning.
        if (outLeft < 2)
            grow();
        const uchar b = uchar(*in);
        // Example: a rejected byte 0x80 comes out as U+20AC; any other rejected byte gives U+FFFD.
        const char16_t repl = b == 0x80 ? char16_t(0x20AC) : b == 0xFF ? char16_t(0xF8F5) : char16_t(0xFFFD);
        memcpy(dst, &repl, 2);
        dst += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    out.resize((dst - reinterpret_cast<char*>(out.data())) / 2);
    return out;
}

bool isInGbk(QStringView character)
{
    if (character.isEmpty())
        return false;
    if (character.size() == 1 && singleByteOf(character[0].unicode()))
        return true;
    Iconv& cd = strictGbkEncoder();
    if (!cd.ok())
        return false;
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(character.utf16()));
    size_t inLeft = size_t(character.size()) * 2;
    // Sixteen bytes hold the encoding of any one character; an input too long for them fails with
    // E2BIG and counts as not in GBK.
    char buf[16];
    char* dst = buf;
    size_t outLeft = sizeof buf;
    // Success also needs every input unit consumed.
    return iconv(cd.handle(), &in, &inLeft, &dst, &outLeft) != size_t(-1) && inLeft == 0;
}

bool isValidGbk(QByteArrayView bytes)
{
    Iconv& cd = decoder();
    if (!cd.ok())
        return false;
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char buf[4096];
    // Empty input is valid whenever the converter opens, since the loop never runs.
    while (inLeft > 0) {
        // The decoded text is thrown away: each round refills the same buffer, and E2BIG only
        // means it is full.
        char* dst = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd.handle(), &in, &inLeft, &dst, &outLeft);
        // Any other error, an invalid or a truncated sequence, makes the bytes invalid.
        if (r == size_t(-1) && errno != E2BIG)
            return false;
    }
    return true;
}
