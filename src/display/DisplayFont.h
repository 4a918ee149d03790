#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The font of the result labels as FontSet.dat keeps it. The name stays what the user (or the
// file) gave, "宋体" included; toQFont() turns it into a font this machine really has.
struct DisplayFont
{
    static constexpr double DefaultSize = 80;
    static constexpr int MinStepSize = 5;   // a size step never goes below this
    static constexpr int MaxStepSize = 350; // nor above this
    static QString defaultName();           // "宋体"

    bool bold = false;
    bool italic = false;
    QString name = defaultName();
    double size = DefaultSize; // points
    bool strikeout = false;
    bool underline = false;

    friend bool operator==(const DisplayFont&, const DisplayFont&) = default;

    // A font with the installed family for name (see resolveFamily) and the other values.
    QFont toQFont() const;

    // The values of a font chosen in the font dialog. When its family is the one the previous name
    // resolves to, the previous name is kept, so "宋体" is not replaced by the local family name.
    static DisplayFont fromQFont(const QFont& font, const QString& previousName);

    // The size after the "字号+5" (index 0) or "字号-5" (index 1) step: current ± 5 rounded to an
    // integer (halves to even). Nothing when the result would leave 5 to 350 or the index is neither.
    static std::optional<int> steppedSize(double current, int index);

    // The family to draw a font name with. Common Windows Chinese font names (宋体/SimSun, 新宋体,
    // 仿宋, 楷体, 黑体/SimHei, 微软雅黑/Microsoft YaHei, 等线 and a few more) map to an installed
    // CJK family of the same style; any other installed family is used as it is; a name that is not
    // installed falls back like 宋体. Last resort: any family that writes Simplified Chinese, then
    // the name itself. Needs a QGuiApplication.
    static QString resolveFamily(const QString& name);

    // The same decision over given lists: the installed families and those of them that write
    // Simplified Chinese. Names compare ignoring case.
    static QString resolveFamily(const QString& name, const QStringList& installed, const QStringList& chinese);
};
