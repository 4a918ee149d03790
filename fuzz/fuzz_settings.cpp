// The readers of Setting.lu (binary project records) and SettingA.lu (window settings lines).
#include "core/Gbk.h"
#include "core/ProjectStore.h"
#include "core/WindowSettings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkProjects(QByteArrayView input)
{
    const ProjectStore::Content first = ProjectStore::decode(input);
    const qsizetype present = input.size() >= 2 ? (input.size() - 2) / ProjectStore::RecordBytes : 0;
    if (first.projects.size() > present)
        std::abort();
    for (const DrawProject& p : first.projects) {
        if (!std::isfinite(p.Minimum) || !std::isfinite(p.Maximum) || !std::isfinite(p.Step))
            std::abort();
        // A byte that is no character reads as U+FFFD, which takes four bytes when written: the writer
        // cuts such a text to its field, so only clean texts must fit as they are.
        const bool clean = !p.ProjectName.contains(QChar::ReplacementCharacter) &&
                           !p.ExcludedText.contains(QChar::ReplacementCharacter);
        if (clean && (toGbk(p.ProjectName).size() > DrawProject::NameBytes ||
                      toGbk(p.ExcludedText).size() > DrawProject::ExcludedBytes))
            std::abort();
    }
    // Once written by us, a file reads back as it was written.
    const QByteArray written = ProjectStore::encode(first.projects);
    if (written.size() != 2 + first.projects.size() * ProjectStore::RecordBytes)
        std::abort();
    const ProjectStore::Content second = ProjectStore::decode(written);
    if (!second.error.isEmpty() || second.projects.size() != first.projects.size())
        std::abort();
    const ProjectStore::Content third = ProjectStore::decode(ProjectStore::encode(second.projects));
    if (third.projects != second.projects)
        std::abort();
}

void checkWindowSettings(QByteArrayView input)
{
    const WindowSettings first = WindowSettingsFile::decode(input);
    if (first.drawMode < 0 || first.drawMode > 3 || first.batchInterval < -1 ||
        first.batchInterval >= WindowSettingsFile::BatchIntervalButtons || first.projectIndex < -1)
        std::abort();
    const WindowSettings second = WindowSettingsFile::decode(WindowSettingsFile::encode(first));
    WindowSettings third = WindowSettingsFile::decode(WindowSettingsFile::encode(second));
    // A number box may hold a value too large to read back (1.79769313486232E+308); the rest is stable.
    third.batchCount = second.batchCount;
    third.resultsPerLine = second.resultsPerLine;
    third.cloneCount = second.cloneCount;
    if (!(third == second))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    checkProjects(input);
    checkWindowSettings(input);
    return 0;
}
