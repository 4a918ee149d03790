#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// One number project: a named range with a step and the numbers left out of it.
// The texts are held without their padding; the fixed widths apply in Setting.lu.
struct DrawProject
{
    // Widths of the two text fields in Setting.lu, in GBK bytes.
    static constexpr int NameBytes = 20;
    static constexpr int ExcludedBytes = 500;
    // Characters kept of the excluded numbers in memory.
    static constexpr int ExcludedChars = 500;

    QString ProjectName;
    double Minimum = 0;
    double Maximum = 0;
    double Step = 0;
    QString ExcludedText; // numbers separated by single spaces

    friend bool operator==(const DrawProject&, const DrawProject&) = default;
};

// The longest start of the encoded form of the text (core/Gbk.h) that fits in maxBytes, never ending
// inside a two- or four-byte character.
QByteArray gbkPrefix(QStringView text, int maxBytes);

// The same cut as text: what reading those bytes back gives.
QString cutToGbkBytes(QStringView text, int maxBytes);
