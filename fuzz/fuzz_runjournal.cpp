// The run journal as every start reads it: the entries of any bytes, then the recovery that turns a
// left-over journal into history, the blocked list, the excluded numbers and finished verifiable records.
// Nothing crashes or hangs; what is read never claims more than the bytes hold.
#include "FuzzFolder.h"
#include "core/RunJournal.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& folder = FuzzProgramFolder(QStringLiteral("fuzz_runjournal"));
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));

    const RunJournal::Content c = RunJournal::read(input);
    if (c.validBytes < 0 || c.validBytes > input.size() || c.entries < 0 || c.records.size() > c.entries)
        std::abort();
    for (const RunJournal::OpenRound& round : c.openRounds) {
        if (round.steps.size() > c.entries)
            std::abort();
    }

    // A journal left by a killed run, recovered as at start.
    const QString path = folder + QStringLiteral("sortilo-run-fuzz.journal");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input.data(), input.size()) != input.size())
            std::abort();
    }
    const RunJournal::Recovery recovery = RunJournal::recoverLeftOvers();
    if (recovery.journals != 1 || (recovery.results != c.records.size() && recovery.problems.isEmpty()))
        std::abort();
    if (recovery.message().isEmpty())
        std::abort();
    // Each run starts from an empty folder again.
    QFile::remove(path);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return 0;
}
