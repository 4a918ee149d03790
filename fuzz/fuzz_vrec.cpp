// The verifier of verifiable-draw records on any text: it ends with a verdict naming a line, and a
// record that passes stops passing when its last result line is deleted.
#include "core/VerifiableDraw.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const VerifyOutcome outcome = VerifyRecord(text);
    if (outcome.ok != outcome.difference.isEmpty())
        std::abort();
    if (!outcome.ok && !outcome.difference.startsWith(u'第'))
        std::abort();
    if (outcome.ok && (outcome.rounds < 1 || outcome.results < 0))
        std::abort();
    if (outcome.ok && outcome.version >= 2 && outcome.results > 0) {
        QStringList lines = text.split(u'\n');
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i].startsWith(QStringLiteral("结果 "))) {
                lines.removeAt(i);
                break;
            }
        }
        if (VerifyRecord(lines.join(u'\n')).ok)
            std::abort();
    }
    return 0;
}
