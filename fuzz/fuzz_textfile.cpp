// Whole-file text reading: GBK decoding, line splitting and re-encoding of any bytes.
#include "core/Gbk.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.txt"));

    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = fromGbk(input);
    const bool valid = isValidGbk(input);
    const QByteArray encoded = toGbk(decoded);
    // Valid GBK without the two lone bytes the code page adds survives decoding and encoding.
    if (valid && !input.contains('\x80') && !input.contains('\xff') && encoded != input.toByteArray())
        std::abort();

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(input.data(), input.size());
    f.close();
    const QString text = ReadTextFile(path);
    // Lines come back joined by CR LF only.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            std::abort();
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            std::abort();
    }
    (void)SplitCrLf(text);
    return 0;
}
