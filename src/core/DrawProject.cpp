#include "core/DrawProject.h"

#include "core/Gbk.h"

namespace {

// Length of the longest prefix of whole characters that fits in maxBytes. A GB18030 character takes one
// byte, two bytes (lead 0x81 to 0xFE) or four (a digit 0x30 to 0x39 after the lead).
qsizetype fittingLength(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        qsizetype width = 1;
        if (b >= 0x81 && b <= 0xFE) {
            const uchar next = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0;
            width = (next >= 0x30 && next <= 0x39) ? 4 : 2;
        }
        if (i + width > maxBytes)
            break;
        i += width;
    }
    return i;
}

} // namespace

QByteArray gbkPrefix(QStringView text, int maxBytes)
{
    QByteArray bytes = toGbk(text);
    if (bytes.size() > maxBytes)
        bytes.truncate(fittingLength(bytes, qMax(0, maxBytes)));
    return bytes;
}

QString cutToGbkBytes(QStringView text, int maxBytes)
{
    return fromGbk(gbkPrefix(text, maxBytes));
}
