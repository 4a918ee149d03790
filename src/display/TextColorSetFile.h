#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// The two colours of the result display, as 0xRRGGBB (the form Module公共变量 keeps them in).
struct TextColors
{
    static constexpr quint32 DefaultScroll = 0xFFFFFF; // white
    static constexpr quint32 DefaultFlash = 0xFF0000;  // red

    quint32 scroll = DefaultScroll; // text of Label结果 while rolling
    quint32 flash = DefaultFlash;   // the confirmed result in Label结果2 blinks between the two

    friend bool operator==(const TextColors&, const TextColors&) = default;
};

// TXTColorSet.dat in the program folder: line 1 the rolling colour, line 2 the flashing colour,
// each a decimal colour value blue × 65536 + green × 256 + red, GBK text with CR LF line ends.
class TextColorSetFile
{
public:
    static QString defaultPath(); // ProgramFolder + "TXTColorSet.dat"

    // Reads both colours: each line's leading number (none gives 0, black), rounded to an integer.
    // A file that is missing, has fewer than two lines or is too big to be ours (over 64 KB) gives
    // the defaults, and the defaults are written to it (*wroteDefaults tells whether that worked).
    // A value outside 0 to 0xFFFFFF gives that line's default and leaves the file as it is.
    static TextColors load(const QString& path = defaultPath(), bool* wroteDefaults = nullptr);

    static QString encode(const TextColors& colors);
    static bool save(const TextColors& colors, const QString& path = defaultPath(), QString* error = nullptr);

    // Conversions between the file's order (0xBBGGRR) and 0xRRGGBB / QColor.
    static constexpr quint32 bgrToRgb(quint32 bgr)
    {
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
    static constexpr quint32 rgbToBgr(quint32 rgb) { return bgrToRgb(rgb); }
    static QColor colorFromBgr(quint32 bgr) { return QColor::fromRgb(bgrToRgb(bgr) | 0xFF000000u); }
    static quint32 bgrFromColor(const QColor& color) { return rgbToBgr(color.rgb() & 0xFFFFFFu); }
};
