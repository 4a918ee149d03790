/*
 * Reads a workbook's theme and styles parts into lookup tables and turns fonts into CSS. load()
 * reads the theme colours first, because readFont() resolves theme colours through colorOf() while
 * it reads the fonts of the styles part. Each cell format (xf) then keeps a number-format id and a
 * font index, and each distinct id is turned into one NumberFormat that every xf using it points
 * to. numberFormat() and cellFont() fall back to General and font 0 for indexes out of range, and
 * css() turns a Font into a style string for rich text.
 */
#include "office/XlsxStyles.h"

#include "office/OfficeXml.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace {

using OfficeXml::ChildNamed;
using OfficeXml::IsNamed;

// A boolean property element such as <b/>, <b val="1"/>, <b val="false"/>.
bool flagOf(pugi::xml_node node)
{
    // A missing val means the property is on, so <b/> is bold.
    const pugi::xml_attribute val = node.attribute("val");
    if (!val)
        return true;
    const char* v = val.value();
    // Only "0", "false" and "none" turn the flag off; any other value, such as "1", "true" or
    // "single" on <u>, turns it on.
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "none") == 0);
}

// The default indexed colours of the spreadsheet palette.
const unsigned int IndexedColors[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// A tint lightens (positive) or darkens (negative) a colour in HSL space, as the spreadsheet does.
QString applyTint(const QString& rgb, double tint)
{
    // Only "#rrggbb" strings are tinted; a zero tint or a colour of any other shape comes back
    // unchanged.
    if (tint == 0 || rgb.size() != 7)
        return rgb;
    bool ok = false;
    const unsigned int v = rgb.mid(1).toUInt(&ok, 16);
    if (!ok)
        return rgb;
    // The colour is converted to HSL with h, sat and l each in 0..1; only the lightness is
    // changed, then it is converted back.
    const double r = ((v >> 16) & 0xff) / 255.0;
    const double g = ((v >> 8) & 0xff) / 255.0;
    const double b = (v & 0xff) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    double h = 0;
    double sat = 0;
    double l = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        sat = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // A positive tint moves toward white by that share of the remaining distance, a negative one
    // scales toward black: with l 0.5, tint 0.4 gives 0.5*0.6+0.4 = 0.7 and tint -0.25 gives
    // 0.375.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    l = std::clamp(l, 0.0, 1.0);
    // Gives one RGB channel from the HSL helpers p and q, with t first wrapped into 0..1.
    auto hue = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r2 = l;
    double g2 = l;
    double b2 = l;
    // A grey (saturation 0) keeps all three channels equal to the new lightness.
    if (sat != 0) {
        const double q = l < 0.5 ? l * (1 + sat) : l + sat - l * sat;
        const double p = 2 * l - q;
        r2 = hue(p, q, h + 1.0 / 3);
        g2 = hue(p, q, h);
        b2 = hue(p, q, h - 1.0 / 3);
    }
    // Each channel is clamped, rounded to 0..255 and written as two lowercase hex digits, so the
    // result has the same "#rrggbb" form as the input.
    auto byte = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return QStringLiteral("#%1%2%3")
        .arg(byte(r2), 2, 16, QLatin1Char('0'))
        .arg(byte(g2), 2, 16, QLatin1Char('0'))
        .arg(byte(b2), 2, 16, QLatin1Char('0'));
}

} // namespace

XlsxStyles::XlsxStyles()
{
    // One default font, so cellFont() has a font 0 even before load() or when the styles part is
    // empty.
    m_fonts.push_back(Font());
}

bool XlsxStyles::load(const QByteArray& stylesXml, const QByteArray& themeXml, QString* error)
{
    // The theme is read before the fonts so that their theme colours resolve against it.
    if (!themeXml.isEmpty()) {
        pugi::xml_document theme;
        if (OfficeXml::Load(theme, themeXml, error)) {
            // a:clrScheme children: dk1 lt1 dk2 lt2 accent1..6 hlink folHlink. Colour indexes swap the
            // first two pairs (0 = lt1, 1 = dk1, 2 = lt2, 3 = dk2).
            pugi::xml_node scheme = theme.select_node("//*[local-name()='clrScheme']").node();
            QList<QString> colors;
            for (pugi::xml_node c = scheme.first_child(); c; c = c.next_sibling()) {
                pugi::xml_node value = c.first_child();
                QString rgb;
                if (IsNamed(value, "srgbClr"))
                    rgb = QString::fromUtf8(value.attribute("val").value());
                else if (IsNamed(value, "sysClr"))
                    rgb = QString::fromUtf8(value.attribute("lastClr").value());
                // Entries with neither srgbClr nor sysClr still take a slot, as an empty string,
                // so the later indexes keep their positions.
                colors.append(rgb.isEmpty() ? QString() : u'#' + rgb.toLower());
            }
            // After the swaps, theme="0" resolves to lt1 and theme="1" to dk1.
            if (colors.size() >= 4) {
                std::swap(colors[0], colors[1]);
                std::swap(colors[2], colors[3]);
            }
            m_theme = colors;
        }
    }
    // Without a styles part, the fonts and formats stay as they were; on a new object every xf
    // then gets General and the default font.
    if (stylesXml.isEmpty())
        return true;
    pugi::xml_document doc;
    if (!OfficeXml::Load(doc, stylesXml, error))
        return false;
    const pugi::xml_node root = doc.document_element();

    // Custom format codes by numFmtId; a missing id is kept under -1, and for a repeated id the
    // last code wins.
    std::map<int, QString> codes;
    for (pugi::xml_node f = ChildNamed(root, "numFmts").first_child(); f; f = f.next_sibling()) {
        if (IsNamed(f, "numFmt"))
            codes[f.attribute("numFmtId").as_int(-1)] = QString::fromUtf8(f.attribute("formatCode").value());
    }

    // Fonts keep document order, so a fontId is an index into this list; each one is read from a
    // default Font, so no font inherits from another.
    m_fonts.clear();
    for (pugi::xml_node f = ChildNamed(root, "fonts").first_child(); f; f = f.next_sibling()) {
        if (IsNamed(f, "font"))
            m_fonts.push_back(readFont(f, Font()));
    }
    // Keeps at least one font, which cellFont()'s fallback to index 0 needs.
    if (m_fonts.empty())
        m_fonts.push_back(Font());

    m_xfNumFmt.clear();
    m_xfFont.clear();
    for (pugi::xml_node xf = ChildNamed(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
        if (!IsNamed(xf, "xf"))
            continue;
        // Missing attributes count as 0: General format and the first font.
        m_xfNumFmt.push_back(xf.attribute("numFmtId").as_int(0));
        m_xfFont.push_back(xf.attribute("fontId").as_int(0));
    }

    m_xfFormats.clear();
    m_xfFormats.reserve(m_xfNumFmt.size());
    // Each distinct id is parsed once; a custom code from numFmts is preferred over the built-in
    // one.
    for (const int id : m_xfNumFmt) {
        auto it = m_formats.find(id);
        if (it == m_formats.end()) {
            const auto custom = codes.find(id);
            QString code = custom != codes.end() ? custom->second : NumberFormat::builtinCode(id);
            it = m_formats.emplace(id, NumberFormat(code)).first;
        }
        m_xfFormats.push_back(&it->second);
    }
    return true;
}

const NumberFormat& XlsxStyles::numberFormat(int xf) const
{
    // An xf out of range, e.g. -1 or a style past cellXfs, gives General.
    if (xf >= 0 && size_t(xf) < m_xfFormats.size())
        return *m_xfFormats[size_t(xf)];
    return m_general;
}

XlsxStyles::Font XlsxStyles::cellFont(int xf) const
{
    int font = 0;
    if (xf >= 0 && size_t(xf) < m_xfFont.size())
        font = m_xfFont[size_t(xf)];
    // A fontId past the font list also falls back to font 0.
    if (font < 0 || size_t(font) >= m_fonts.size())
        font = 0;
    return m_fonts[size_t(font)];
}

XlsxStyles::Font XlsxStyles::runFont(pugi::xml_node rPr, const Font& base) const
{
    // Without run properties, the run keeps the cell's font; with them, each property they hold
    // overrides the one in base.
    return rPr ? readFont(rPr, base) : base;
}

XlsxStyles::Font XlsxStyles::readFont(pugi::xml_node node, Font f) const
{
    for (pugi::xml_node p = node.first_child(); p; p = p.next_sibling()) {
        // The local name is compared, so prefixed elements match as well.
        const char* n = OfficeXml::LocalName(p.name());
        if (std::strcmp(n, "b") == 0)
            f.bold = flagOf(p);
        else if (std::strcmp(n, "i") == 0)
            f.italic = flagOf(p);
        else if (std::strcmp(n, "u") == 0)
            f.underline = flagOf(p);
        else if (std::strcmp(n, "strike") == 0)
            f.strike = flagOf(p);
        else if (std::strcmp(n, "sz") == 0)
            OfficeXml::ParseDouble(p.attribute("val").value(), &f.size);
        else if (std::strcmp(n, "color") == 0)
            f.color = colorOf(p);
        else if (std::strcmp(n, "name") == 0 || std::strcmp(n, "rFont") == 0)
            f.family = QString::fromUtf8(p.attribute("val").value());
    }
    return f;
}

QString XlsxStyles::colorOf(pugi::xml_node color) const
{
    QString rgb;
    if (pugi::xml_attribute a = color.attribute("rgb")) {
        QString v = QString::fromUtf8(a.value());
        // Eight digits are ARGB: the alpha is dropped, e.g. FF1F497D becomes #1f497d.
        if (v.size() == 8)
            v = v.mid(2); // ARGB
        if (v.size() == 6)
            rgb = u'#' + v.toLower();
    } else if (pugi::xml_attribute t = color.attribute("theme")) {
        const int i = t.as_int(-1);
        // An index past the theme list, or an empty slot, leaves the colour empty.
        if (i >= 0 && i < m_theme.size())
            rgb = m_theme.at(i);
    } else if (pugi::xml_attribute x = color.attribute("indexed")) {
        const int i = x.as_int(-1);
        if (i >= 0 && size_t(i) < std::size(IndexedColors))
            rgb = QStringLiteral("#%1").arg(IndexedColors[i], 6, 16, QLatin1Char('0'));
        // 64 and 65 are the system foreground and background: automatic
    }
    // An empty colour means automatic: it stays "" and css() writes no colour for it.
    if (!rgb.isEmpty()) {
        double tint = 0;
        OfficeXml::ParseDouble(color.attribute("tint").value(), &tint);
        rgb = applyTint(rgb, tint);
    }
    return rgb;
}

QString XlsxStyles::css(const Font& font)
{
    QStringList parts;
    if (!font.family.isEmpty())
        parts << QStringLiteral("font-family:'%1'").arg(QString(font.family).remove(u'\'').remove(u'<').remove(u'>'));
    if (font.size > 0)
        parts << QStringLiteral("font-size:%1pt").arg(font.size);
    if (font.bold)
        parts << QStringLiteral("font-weight:bold");
    if (font.italic)
        parts << QStringLiteral("font-style:italic");
    // Both lines go into one text-decoration property, since a second one would replace the first.
    if (font.underline || font.strike) {
        QStringList lines;
        if (font.underline)
            lines << QStringLiteral("underline");
        if (font.strike)
            lines << QStringLiteral("line-through");
        parts << QStringLiteral("text-decoration:") + lines.join(u' ');
    }
    if (!font.color.isEmpty())
        parts << QStringLiteral("color:") + font.color;
    // A default Font with no family, size, flags or colour gives "".
    return parts.join(QStringLiteral("; "));
}
