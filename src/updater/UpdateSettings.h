#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Where updates come from and which key signs them.
namespace UpdateSettings {

// The settings file in the program folder the administrator may change: one line, the base address of
// the update site (an empty line turns updates off). Without the file the build's default is used.
inline constexpr char16_t AddressFile[] = u"UpdateServer.dat";
// The manifests beside each other at the base address; each has its signature under the name + ".sig".
inline constexpr char16_t ProgramManifest[] = u"sortilo-update.txt";
inline constexpr char16_t SpeechManifest[] = u"tts-repair.txt";

// The base address ending in '/', or "" when updates are not configured (no address, or one that is not
// an http or https address with a host).
QString Address();
// The same for a given text (the file's first line or the build default).
QString NormalizedAddress(const QString& text);
// The public key the releases are signed with, built into the program; empty when the build has none.
QByteArray BuiltInPublicKey();
// The key in use: the built-in one unless a test set its own.
QByteArray PublicKey();
void setPublicKey(const QByteArray& key);
// The message for updates that are not configured.
QString NotConfiguredText();

} // namespace UpdateSettings

// UpdateDate.dat: the moment of the last version check request.
namespace UpdateDateFile {

inline constexpr char16_t FileName[] = u"UpdateDate.dat";
inline constexpr int DaysBetweenChecks = 7;

// The text written for a moment ("yyyy-MM-dd HH:mm:ss").
QString format(const QDateTime& moment);
// The moment a text names; invalid for a text that is not a date (also a date far in the future).
QDateTime parse(const QString& text, const QDateTime& now);
// True when the automatic check should run: empty text, not a date, or 7 days or more since.
bool isCheckDue(const QString& text, const QDateTime& now);
// Reads UpdateDate.dat of the program folder; "" when it is missing or unreadable.
QString read();
// Writes the moment into UpdateDate.dat; false (with *error naming the file) on failure.
bool write(const QDateTime& moment, QString* error = nullptr);

} // namespace UpdateDateFile
