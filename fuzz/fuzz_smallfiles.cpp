// The readers of the small data files, each on the file itself: FontSet.dat, TXTColorSet.dat,
// SoundSet.dat, XiangMu.dat, a history file's lines, LockState.dat, zmkm.dat (its text reaches the
// password hashing), Setting.lu, SettingA.lu, and pingbi.dat through the rich-text loader and the
// blocked-list import. Every reader ends with a value; none crashes, hangs or writes outside its file.
#include "FuzzFolder.h"
#include "core/History.h"
#include "core/LockFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProjectInfo.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/TextFiles.h"
#include "core/WindowSettings.h"
#include "display/FontSetFile.h"
#include "display/SoundSetFile.h"
#include "display/TextColorSetFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString& folder() { return FuzzProgramFolder(QStringLiteral("fuzz_smallfiles")); }

QString put(const char* name, QByteArrayView input)
{
    const QString path = folder() + QString::fromLatin1(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input.data(), input.size()) != input.size())
        std::abort();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));

    int lines = -1;
    const DisplayFont font = FontSetFile::load(put("FontSet.dat", input), DisplayFont(), &lines);
    if (lines < 0 || lines > 6 || !std::isfinite(font.size))
        std::abort();

    bool wroteDefaults = false;
    const TextColors colors = TextColorSetFile::load(put("TXTColorSet.dat", input), &wroteDefaults);
    if (colors.scroll > 0xFFFFFF || colors.flash > 0xFFFFFF)
        std::abort();

    const QString tag = SoundSetFile::load(put("SoundSet.dat", input));
    for (QChar c : tag)
        if (c.unicode() < 0x20)
            std::abort();

    put("XiangMu.dat", input);
    (void)LoadProjectInfo();

    for (const QString& line : SplitCrLf(ReadTextFile(put("history.txt", input)))) {
        const std::optional<DrawResult> r = ParseHistoryLine(line);
        if (r && !line.endsWith(r->Item))
            std::abort();
    }

    const int state = LockFiles::readLockState(put("LockState.dat", input));
    if (state < -32768 || state > 32767)
        std::abort();

    // Limited so that one input does not spend seconds in the password hash.
    if (size <= 4096) {
        const LockPassword password = LockFiles::readPassword(put("zmkm.dat", input));
        (void)password.matches(QStringLiteral("123"));
    }

    if (const auto projects = ProjectStore::read(put("Setting.lu", input))) {
        if (projects->projects.size() > (qsizetype(size) + 543) / 544)
            std::abort();
    }
    if (const auto window = WindowSettingsFile::read(put("SettingA.lu", input))) {
        if (window->drawMode < 0 || window->drawMode > 3)
            std::abort();
    }

    bool ok = false;
    const QString pingbi = put("pingbi.dat", input);
    const RtfRuns runs = Rtf::load(pingbi, &ok);
    if (!ok)
        std::abort();
    // What we read we can write, and it reads back as the same text.
    const QString text = Rtf::plainText(runs);
    if (Rtf::plainText(Rtf::read(Rtf::write(runs))) != text)
        std::abort();
    QString message;
    const std::optional<RtfRuns> imported = Rtf::loadForImport(pingbi, &message);
    if (!imported && message.isEmpty())
        std::abort();
    return 0;
}
