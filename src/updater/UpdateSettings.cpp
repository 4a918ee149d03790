/*
 * Works out the update address and the signing key, and keeps UpdateDate.dat, the moment of the
 * last check. The address comes from the administrator's file when that file exists, otherwise
 * from the build default; both go through NormalizedAddress. A test can replace the key with
 * setPublicKey, and an empty key returns to the built-in one.
 */
#include "updater/UpdateSettings.h"

#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "updater/UpdateManifest.h"

#include <QFileInfo>
#include <QUrl>

namespace UpdateSettings {

QString NormalizedAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 1000)
        return {};
    // StrictMode makes QUrl reject malformed text instead of repairing it. Addresses with a query,
    // a fragment or user info are refused.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http") ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    QString address = url.toString(QUrl::FullyEncoded);
    // The trailing '/' matters because VersionCheck resolves manifest names against this address.
    // Without it, the last path segment would be replaced instead of kept.
    if (!address.endsWith(u'/'))
        address += u'/';
    return address;
}

QString Address()
{
    const QString file = ProgramPath(AddressFile);
    // When the file exists, its text before the first "\r\n" decides the address. An empty or
    // invalid line gives "", which turns updates off instead of falling back to the default.
    if (QFileInfo(file).isFile())
        return NormalizedAddress(ReadTextFile(file).section(QStringLiteral("\r\n"), 0, 0));
    return NormalizedAddress(QStringLiteral(SORTILO_UPDATE_URL));
}

QByteArray BuiltInPublicKey()
{
    return ManifestSignature::publicKeyFromHex(QStringLiteral(SORTILO_UPDATE_PUBLIC_KEY));
}

namespace {
QByteArray& keyOverride()
{
    static QByteArray key;
    return key;
}
} // namespace

QByteArray PublicKey()
{
    // An empty override means no key was set, so setPublicKey({}) restores the built-in key.
    return keyOverride().isEmpty() ? BuiltInPublicKey() : keyOverride();
}

void setPublicKey(const QByteArray& key)
{
    keyOverride() = key;
}

QString NotConfiguredText()
{
    return QStringLiteral("没有设置升级地址，无法检查新版本。管理员可以在程序文件夹的“") +
           QString::fromUtf16(AddressFile) + QStringLiteral("”中写入升级地址。");
}

} // namespace UpdateSettings

namespace UpdateDateFile {

QString format(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parse(const QString& text, const QDateTime& now)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 40)
        return {};
    // The formats are tried in order and the first valid parse wins. The written form comes first,
    // then date only (read as midnight), then the slash forms with unpadded month, day and hour.
    static const char16_t* const formats[] = {u"yyyy-MM-dd HH:mm:ss", u"yyyy-MM-dd", u"yyyy/M/d H:mm:ss", u"yyyy/M/d"};
    for (const char16_t* f : formats) {
        const QDateTime moment = QDateTime::fromString(t, QString::fromUtf16(f));
        if (moment.isValid()) {
            // A moment after tomorrow is a wrong clock or a wrong file: it must not stop the checks for good.
            if (moment > now.addDays(1))
                return {};
            return moment;
        }
    }
    return {};
}

bool isCheckDue(const QString& text, const QDateTime& now)
{
    const QDateTime last = parse(text, now);
    // An invalid or future date makes the check due at once. Otherwise the check is due exactly
    // seven days after the stored moment, at the same time of day.
    return !last.isValid() || last.addDays(DaysBetweenChecks) <= now;
}

QString read()
{
    QByteArray bytes;
    // The file holds one short line; a larger one is not ours.
    if (!ReadWholeFile(ProgramPath(FileName), &bytes, 4096))
        return {};
    // Only the text before the first "\r\n" is returned.
    return ReadTextFile(ProgramPath(FileName)).section(QStringLiteral("\r\n"), 0, 0);
}

bool write(const QDateTime& moment, QString* error)
{
    return SaveTextFile(format(moment), ProgramPath(FileName), error);
}

} // namespace UpdateDateFile
