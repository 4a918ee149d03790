#include "core/DrawProject.h"

#include "core/Gbk.h"

namespace {

// Length of the longest prefix of well-formed GBK bytes that fits in maxBytes.
qsizetype fittingLength(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        const qsizetype width = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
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
