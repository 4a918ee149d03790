#pragma once

#include <QString>
#include <QStringList>

// Puts the unpacked files of a release in place of the program's own files. Only the names on the list
// are taken from the unpacked folder (files or whole folders); everything else in the program folder —
// the user's data files and folders — is never touched. Each replaced item is first moved into a backup
// folder; when any step fails, everything done so far is undone.
namespace ProgramFileSwap {

// The program's own files an update may replace.
QStringList ProgramItems();
// What the speech repair replaces: the espeak-ng voice data folder.
QStringList SpeechItems();

// Replaces the items of `items` found in `unpacked` inside `programFolder`, keeping the old ones in
// `backup` (created; must be on the same file system, e.g. below the program folder). Returns "" on
// success; otherwise a Chinese message naming the file, after every replaced item was put back. An update
// that carries none of the items is refused.
QString replace(const QString& unpacked, const QString& programFolder, const QString& backup, const QStringList& items);

} // namespace ProgramFileSwap
