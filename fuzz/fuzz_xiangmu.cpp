// XiangMu.dat: any file is read without failing; what is written holds three lines and reads back the same.
#include "FuzzFolder.h"
#include "core/ProgramFolder.h"
#include "core/ProjectInfo.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads back the whole file that SaveProjectInfo has just written; a file that cannot be opened
// after a save that reported success ends the run with abort.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzProgramFolder(QStringLiteral("fuzz_xiangmu"));
    const QString path = ProgramPath(u"XiangMu.dat");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Whatever the fuzzed bytes are, loading must give a ProjectInfo, and saving that value must
    // succeed.
    const ProjectInfo first = LoadProjectInfo();
    if (!SaveProjectInfo(first))
        std::abort();
    const QByteArray written = fileBytes(path);
    // Every line break must be a CRLF: three CRLFs and three LFs in all, with the last at the very
    // end. For example "a\r\nb\r\nc\r\n" passes, while a bare LF or a missing final break aborts.
    if (written.count("\r\n") != 3 || written.count('\n') != 3 || !written.endsWith("\r\n"))
        std::abort();
    // Loading the saved file and saving it again must give the same bytes, so one round of load
    // and save already reaches a fixed point.
    const ProjectInfo again = LoadProjectInfo();
    if (!SaveProjectInfo(again) || fileBytes(path) != written)
        std::abort();
    return 0;
}
