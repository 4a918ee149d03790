/*
 * Maps a stored font name to a family this machine has, and converts between DisplayFont and
 * QFont. Known Windows names fall into three styles: Kai, sans and serif. resolveFamily takes the
 * first installed family from that style's preference list, then falls back through the other
 * lists and finally to any Simplified Chinese family. toQFont and fromQFont both call
 * resolveFamily, so a name read from the file survives a trip through the font dialog when the
 * dialog returns the family that name resolved to.
 */
#include "display/DisplayFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>
#include <initializer_list>

namespace {

using Names = std::initializer_list<const char16_t*>;

// Windows names of serif (Song/Ming style) Chinese fonts, and the families that look like them.
constexpr Names SerifNames = {u"宋体",     u"SimSun",      u"新宋体",   u"NSimSun",     u"宋体-PUA",
                              u"华文宋体", u"STSong",      u"华文中宋", u"STZhongsong", u"仿宋",
                              u"FangSong", u"仿宋_GB2312", u"华文仿宋", u"STFangsong",  u"Songti SC"};
constexpr Names SerifFamilies = {u"AR PL UMing CN",      u"Noto Serif CJK SC", u"Source Han Serif SC",
                                 u"Source Han Serif CN", u"AR PL UMing TW",    u"AR PL UMing HK"};

// Kai (brush) style: its own families first, then the serif ones.
constexpr Names KaiNames = {u"楷体", u"KaiTi", u"楷体_GB2312", u"华文楷体", u"STKaiti", u"Kaiti SC"};
constexpr Names KaiFamilies = {u"AR PL UKai CN", u"AR PL KaitiM GB", u"AR PL UKai TW"};

// Sans (Hei) style.
constexpr Names SansNames = {
    u"黑体", u"SimHei",   u"微软雅黑",   u"Microsoft YaHei", u"微软雅黑 Light", u"Microsoft YaHei UI",
    u"等线", u"DengXian", u"华文黑体",   u"STHeiti",         u"华文细黑",       u"STXihei",
    u"幼圆", u"YouYuan",  u"PingFang SC"};
constexpr Names SansFamilies = {u"WenQuanYi Micro Hei", u"Noto Sans CJK SC",  u"Source Han Sans SC",
                                u"Source Han Sans CN",  u"WenQuanYi Zen Hei", u"Droid Sans Fallback"};

// The comparison ignores case but not spaces; resolveFamily trims the name before calling this.
bool listed(const QString& name, Names names)
{
    for (const char16_t* n : names) {
        if (name.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first of the wanted families that is installed, spelled as installed.
QString firstInstalled(Names wanted, const QStringList& installed)
{
    // Priority follows the order of the wanted list, not the order of the installed list.
    for (const char16_t* w : wanted) {
        const QString want = QString::fromUtf16(w);
        for (const QString& family : installed) {
            if (family.compare(want, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return {};
}

// Returns the installed spelling, so the QFont gets the family name exactly as the database lists
// it.
QString installedSpelling(const QString& name, const QStringList& installed)
{
    for (const QString& family : installed) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    return {};
}

} // namespace

QString DisplayFont::defaultName()
{
    return QStringLiteral("宋体");
}

QFont DisplayFont::toQFont() const
{
    // A blank or whitespace-only name uses the default name.
    QFont font(resolveFamily(name.trimmed().isEmpty() ? defaultName() : name));
    // A size that is zero, negative, NaN or infinite falls back to DefaultSize.
    font.setPointSizeF(size > 0 && std::isfinite(size) ? size : DefaultSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStrikeOut(strikeout);
    font.setUnderline(underline);
    return font;
}

DisplayFont DisplayFont::fromQFont(const QFont& font, const QString& previousName)
{
    DisplayFont result;
    const QString family = font.family();
    // The previous name's resolution is compared, not the name itself. If "宋体" resolves to "AR PL
    // UMing CN" and the dialog returns that family, the name stays "宋体".
    const bool sameFamily =
        !previousName.isEmpty() && resolveFamily(previousName).compare(family, Qt::CaseInsensitive) == 0;
    result.name = sameFamily || family.isEmpty() ? (previousName.isEmpty() ? defaultName() : previousName) : family;
    // QFont reports a point size of -1 when its size was set in pixels; QFontInfo then gives the
    // point size of the font that was actually matched.
    result.size = font.pointSizeF() > 0 ? font.pointSizeF() : double(QFontInfo(font).pointSize());
    result.bold = font.bold();
    result.italic = font.italic();
    result.strikeout = font.strikeOut();
    result.underline = font.underline();
    return result;
}

std::optional<int> DisplayFont::steppedSize(double current, int index)
{
    if ((index != 0 && index != 1) || !std::isfinite(current))
        return std::nullopt;
    // Rounds to nearest with halves to even: 12.5 with index 0 gives 17.5, which becomes 18; with
    // index 1 it gives 7.5, which becomes 8.
    const double stepped = std::nearbyint(current + (index == 0 ? 5.0 : -5.0));
    // stepped is a whole number here, so this admits 5 to 350 inclusive. For example, 8 with index
    // 1 gives 3, which is refused.
    if (!(stepped > MinStepSize - 1 && stepped < MaxStepSize + 1))
        return std::nullopt;
    return int(stepped);
}

QString DisplayFont::resolveFamily(const QString& name)
{
    // The font database is queried on every call; the three-argument overload holds the decision
    // itself.
    const QStringList installed = QFontDatabase::families();
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return resolveFamily(name, installed, chinese);
}

QString DisplayFont::resolveFamily(const QString& name, const QStringList& installed, const QStringList& chinese)
{
    const QString trimmed = name.trimmed();
    QString found;
    // Kai names try the Kai families first, then the serif ones, before the general fallback
    // below.
    if (listed(trimmed, KaiNames)) {
        found = firstInstalled(KaiFamilies, installed);
        if (found.isEmpty())
            found = firstInstalled(SerifFamilies, installed);
    } else if (listed(trimmed, SansNames)) {
        found = firstInstalled(SansFamilies, installed);
    } else if (listed(trimmed, SerifNames)) {
        found = firstInstalled(SerifFamilies, installed);
    } else if (!trimmed.isEmpty()) {
        // An unlisted name is used only when it is installed; otherwise it falls back like an
        // empty name, to the serif families.
        found = installedSpelling(trimmed, installed);
        if (found.isEmpty())
            found = firstInstalled(SerifFamilies, installed);
    } else {
        found = firstInstalled(SerifFamilies, installed);
    }
    // Nothing of the same style: any other known Chinese family, then anything that writes Chinese.
    if (found.isEmpty())
        found = firstInstalled(SansFamilies, installed);
    if (found.isEmpty())
        found = firstInstalled(SerifFamilies, installed);
    if (found.isEmpty() && !chinese.isEmpty())
        found = chinese.first();
    // With no usable family installed, the trimmed name is returned, or the default name when it
    // is blank.
    return found.isEmpty() ? (trimmed.isEmpty() ? defaultName() : trimmed) : found;
}
