#pragma once

#include <QString>

// Creates every missing folder of the path; errors are ignored.
void CreatePath(const QString& path);

// Replaces / \ : * ? " < > | by '-'.
QString CleanFileName(const QString& name);

// The part before the first '.' when the name has a '.' at its second position or later.
QString StripExtension(const QString& name);

// Drops trailing spaces, NULs and the character of code 255 (padding of fixed-width fields).
QString TrimFixedText(const QString& text);
