// The update manifest reader and its signature check, and the reader of UpdateDate.dat. Whatever the
// bytes, the reader ends with a manifest that obeys its own limits or with nothing, and a signature made
// for other bytes never passes.
#include "FuzzFolder.h"
#include "core/ProgramFolder.h"
#include "updater/UpdateManifest.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionNumber.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Keys
{
    QByteArray publicKey, secretKey, signature;
};

const Keys& keys()
{
    static const Keys k = [] {
        Keys keys;
        if (!ManifestSignature::generateKeyPair(&keys.publicKey, &keys.secretKey))
            std::abort();
        keys.signature = ManifestSignature::sign("version=1.0\n", keys.secretKey);
        return keys;
    }();
    return k;
}

const QString& folder() { return FuzzProgramFolder(QStringLiteral("fuzz_updatemanifest")); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto m = ParseManifest(input)) {
        if (!VersionNumber::parse(m->version) || !IsPlainFileName(m->archive) || m->size <= 0 ||
            m->size > ManifestLimits::MaxArchiveBytes || m->sha256.size() != 32)
            std::abort();
        // What was read writes back to a text that reads the same.
        const auto again = ParseManifest(m->toText());
        if (!again || again->version != m->version || again->archive != m->archive || again->size != m->size)
            std::abort();
    }
    // The bytes as a signature of another text, and as a manifest under a signature of another text.
    if (input != "version=1.0\n" && VerifiedManifest(input, keys().signature, keys().publicKey))
        std::abort();
    (void)ManifestSignature::verify("version=1.0\n", input, keys().publicKey);

    // UpdateDate.dat.
    QFile file(folder() + QString::fromUtf16(UpdateDateFile::FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        std::abort();
    file.close();
    const QDateTime now(QDate(2024, 5, 20), QTime(10, 0, 0));
    const QString text = UpdateDateFile::read();
    const QDateTime last = UpdateDateFile::parse(text, now);
    if (last.isValid() && last > now.addDays(1))
        std::abort();
    if (!last.isValid() && !UpdateDateFile::isCheckDue(text, now))
        std::abort();
    return 0;
}
