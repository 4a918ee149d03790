#include "core/Gbk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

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
    thread_local Iconv cd("GBK", "UTF-16LE");
    return cd;
}

Iconv& decoder()
{
    thread_local Iconv cd("UTF-16LE", "GBK");
    return cd;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    Iconv& cd = encoder();
    if (!cd.ok())
        return text.toLatin1();
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    out.resize(text.size() * 2 + 8);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd.handle(), &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // Unmappable or broken character: one '?' for the whole code point.
        if (outLeft < 1) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        const char16_t c = char16_t(uchar(in[0]) | (uchar(in[1]) << 8));
        *dst++ = c == 0xF8F5 ? char(0xFF) : c == 0x20AC ? char(0x80) : '?';
        --outLeft;
        size_t skip = 2;
        if (QChar::isHighSurrogate(c) && inLeft >= 4) {
            const char16_t next = char16_t(uchar(in[2]) | (uchar(in[3]) << 8));
            if (QChar::isLowSurrogate(next))
                skip = 4;
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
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
    out.resize(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    auto grow = [&] {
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

bool isValidGbk(QByteArrayView bytes)
{
    Iconv& cd = decoder();
    if (!cd.ok())
        return false;
    iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char buf[4096];
    while (inLeft > 0) {
        char* dst = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd.handle(), &in, &inLeft, &dst, &outLeft);
        if (r == size_t(-1) && errno != E2BIG)
            return false;
    }
    return true;
}
