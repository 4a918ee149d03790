#include "display/TextWidthUnits.h"

#include "core/Gbk.h"

int TextWidthUnits(QStringView text)
{
    // One conversion, then a walk over the GB18030 sequences: a lead byte 0x81-0xFE starts a two-byte
    // character, or a four-byte one when a digit follows; every other byte stands alone.
    const QByteArray bytes = toGbk(text);
    int units = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            i += (next >= 0x30 && next <= 0x39) ? 4 : 2;
            units += 2;
        } else {
            ++i;
            ++units;
        }
    }
    return units == 0 ? 1 : units;
}
