#pragma once

#include <QString>

// libzip is opened the first time a package is read or written, not when the program starts: the library
// brings the crypto and bzip2 libraries with it, which a start without any office file never needs. The
// zip_* functions the program calls are defined here and pass on to the library's own; while it cannot be
// opened they fail (null, -1) and their error texts say so.

// Empty once the library is open; otherwise why it cannot be opened. Opens it if it is not open yet.
QString ZipLibraryProblem();
