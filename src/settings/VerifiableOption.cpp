/*
 * A function-local static holds the switch for this run: load() sets it from the file, save() sets
 * it before writing, and enabled() only reads it.
 */
#include "settings/VerifiableOption.h"

#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

namespace {
bool& value()
{
    static bool on = false;
    return on;
}
} // namespace

namespace VerifiableOption {

QString filePath()
{
    return ProgramPath(u"VerifiableDraw.dat");
}

bool enabled()
{
    return value();
}

bool load()
{
    QByteArray bytes;
    value() = ReadWholeFile(filePath(), &bytes, 64) && bytes.trimmed() == "1";
    return value();
}

bool save(bool on, QString* error)
{
    // The value is taken before the write, so a failed write still changes the switch for this
    // run.
    value() = on;
    return WriteFileAtomically(filePath(), on ? QByteArray("1\r\n") : QByteArray("0\r\n"), error);
}

} // namespace VerifiableOption
