// Question keys and the points and time of a question: the key is the beginning of the text up to its first
// break and holds no break; the number is the leading number rounded half to even when it fits 16 bits,
// otherwise 0.
#include "core/NumberText.h"
#include "sources/QuestionBank.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString key = QuestionBank::CutKey(text);
    if (!text.startsWith(key))
        std::abort();
    for (QChar c : key) {
        if (isBreak(c))
            std::abort();
    }
    if (key.size() < text.size() && !isBreak(text[key.size()]))
        std::abort();

    const double v = Val(text);
    std::fesetround(FE_TONEAREST);
    const double rounded = std::isfinite(v) ? std::nearbyint(v) : 0;
    const qint16 expected = rounded >= -32768 && rounded <= 32767 ? qint16(rounded) : 0;
    if (QuestionBank::CellNumber(text) != expected)
        std::abort();
    return 0;
}
