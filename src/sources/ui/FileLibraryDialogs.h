#pragma once

#include "sources/FileLibrary.h"

// The file library's work with its questions asked: each call asks what the work needs (input boxes,
// message boxes), hands the answers back to it and shows what it has to say.
namespace FileLibraryDialogs {

// Asks the name (and, in question mode, the kind) and makes the new file.
FileLibrary::Result NewFile(int mode, const FileLibrary::WorkIndicator& indicator = {});
// Copies the chosen file into the library, asking before a file of that name is replaced.
FileLibrary::Result AddFile(int mode, const QString& source, const FileLibrary::WorkIndicator& indicator = {});
// True when the user goes on to edit the file.
bool ConfirmEdit();
// Deletes the file after asking, and its picture folder when the user says so.
FileLibrary::Result DeleteFile(int mode, const QString& fileName);

} // namespace FileLibraryDialogs
