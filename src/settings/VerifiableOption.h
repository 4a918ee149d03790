#pragma once

#include <QString>

// The switch for verifiable draws (core/VerifiableDraw.h), off by default. It lives in its own small file,
// VerifiableDraw.dat in the program folder ("1" on, anything else off), so that GeneralSet.dat keeps its
// layout.
namespace VerifiableOption {

QString filePath();
// The value of this run (read by load()).
bool enabled();
// Reads the file; a missing or unreadable file means off.
bool load();
// Writes the file whole and takes the value; false and a Chinese message naming the file in *error.
bool save(bool on, QString* error = nullptr);

} // namespace VerifiableOption
