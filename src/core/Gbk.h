#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode and the GBK code page the data files are written in.
// Characters GBK cannot hold become '?', as the platform's own conversion does;
// byte sequences that are not GBK decode to U+FFFD.
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

// True when every byte sequence of the input is valid GBK (plain ASCII included).
bool isValidGbk(QByteArrayView bytes);
