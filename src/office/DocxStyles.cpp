/*
 * Reads the paragraph and character styles of a styles part into a table keyed by style id, then
 * resolves a style's run formatting and alignment on request by walking its basedOn chain from the
 * root down. DocxRunFormat carries each property as "unset" or a value, so apply() can layer a
 * derived style's settings over its base and css() can turn the result into span declarations. Run
 * formats are cached per id after the first lookup; alignments are resolved afresh on each call.
 */
#include "office/DocxStyles.h"

#include "office/DocxXml.h"

#include <cstring>

using DocxXml::Is;

namespace {

// Bounds the basedOn recursion, so a chain that loops back on itself ends with an empty result.
constexpr int MaxStyleDepth = 16;

// Accepts exactly six hex digits and lowercases them, e.g. "1F4E79" gives "#1f4e79"; "auto" or any
// other length gives an empty string, which callers treat as "not set".
QString hexColour(const char* value)
{
    if (std::strlen(value) != 6)
        return {};
    for (int i = 0; i < 6; ++i) {
        const char c = value[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return {};
    }
    char css[7] = {'#'};
    for (int i = 0; i < 6; ++i)
        css[i + 1] = (value[i] >= 'A' && value[i] <= 'F') ? char(value[i] - 'A' + 'a') : value[i];
    return QString::fromLatin1(css, 7);
}

// Maps a w:highlight name to its CSS colour; an unknown name gives an empty string.
QString highlightColour(const char* name)
{
    static const struct
    {
        const char* name;
        const char* css;
    } colours[] = {
        {"yellow", "#ffff00"},    {"green", "#00ff00"},       {"cyan", "#00ffff"},     {"magenta", "#ff00ff"},
        {"blue", "#0000ff"},      {"red", "#ff0000"},         {"darkBlue", "#000080"}, {"darkCyan", "#008080"},
        {"darkGreen", "#008000"}, {"darkMagenta", "#800080"}, {"darkRed", "#800000"},  {"darkYellow", "#808000"},
        {"darkGray", "#808080"},  {"lightGray", "#c0c0c0"},   {"black", "#000000"},    {"white", "#ffffff"}};
    for (const auto& c : colours) {
        if (std::strcmp(c.name, name) == 0)
            return QString::fromLatin1(c.css);
    }
    return {};
}

} // namespace

// The optionals are tested for presence, not truth, so an explicit "off" in other (say bold =
// false) still clears a "true" inherited from the base.
void DocxRunFormat::apply(const DocxRunFormat& other)
{
    if (other.bold)
        bold = other.bold;
    if (other.italic)
        italic = other.italic;
    if (other.underline)
        underline = other.underline;
    if (other.strike)
        strike = other.strike;
    if (!other.color.isEmpty())
        color = other.color;
    if (!other.background.isEmpty())
        background = other.background;
    if (other.halfPoints > 0)
        halfPoints = other.halfPoints;
    if (other.verticalAlign)
        verticalAlign = other.verticalAlign;
}

DocxRunFormat DocxRunFormat::fromProperties(pugi::xml_node rPr)
{
    DocxRunFormat f;
    for (pugi::xml_node p = rPr.first_child(); p; p = p.next_sibling()) {
        const char* name = p.name();
        // Only elements in the w: namespace count; anything else inside w:rPr is passed over.
        if (std::strncmp(name, "w:", 2) != 0)
            continue;
        name += 2;
        if (std::strcmp(name, "b") == 0) {
            f.bold = DocxXml::IsOn(p);
        } else if (std::strcmp(name, "i") == 0) {
            f.italic = DocxXml::IsOn(p);
        } else if (std::strcmp(name, "u") == 0) {
            f.underline = DocxXml::IsOn(p);
        } else if (std::strcmp(name, "strike") == 0 || std::strcmp(name, "dstrike") == 0) {
            // Double strike-through is shown as a single line-through.
            f.strike = DocxXml::IsOn(p);
        } else if (std::strcmp(name, "color") == 0) {
            f.color = hexColour(p.attribute("w:val").value());
        } else if (std::strcmp(name, "highlight") == 0) {
            // A highlight is assigned unconditionally and so replaces any shading fill read
            // earlier; the w:shd branch below only fills a background still empty.
            f.background = highlightColour(p.attribute("w:val").value());
        } else if (std::strcmp(name, "shd") == 0) {
            if (f.background.isEmpty())
                f.background = hexColour(p.attribute("w:fill").value());
        } else if (std::strcmp(name, "sz") == 0) {
            // Sizes are in half points, so 24 means 12 pt; zero, negative and values above 3276
            // are ignored and leave the size unset.
            const int v = DocxXml::IntValue(p.attribute("w:val"), 0);
            if (v > 0 && v <= 3276)
                f.halfPoints = v;
        } else if (std::strcmp(name, "vertAlign") == 0) {
            const char* v = p.attribute("w:val").value();
            // Any value other than superscript or subscript, e.g. "baseline", maps to 3, which
            // css() emits nothing for but which still overrides an inherited super- or subscript
            // in apply().
            f.verticalAlign = std::strcmp(v, "superscript") == 0 ? 1 : std::strcmp(v, "subscript") == 0 ? 2 : 3;
        }
    }
    return f;
}

QString DocxRunFormat::css() const
{
    QString s;
    if (bold.value_or(false))
        s += QLatin1String("font-weight:700;");
    if (italic.value_or(false))
        s += QLatin1String("font-style:italic;");
    const bool u = underline.value_or(false);
    const bool st = strike.value_or(false);
    if (u || st) {
        // Both decorations share one declaration, e.g. "text-decoration: underline line-through;".
        s += QLatin1String("text-decoration:");
        if (u)
            s += QLatin1String(" underline");
        if (st)
            s += QLatin1String(" line-through");
        s += u';';
    }
    if (!color.isEmpty())
        s += QLatin1String("color:") + color + u';';
    if (!background.isEmpty())
        s += QLatin1String("background-color:") + background + u';';
    if (halfPoints > 0) {
        // Converts half points to points, e.g. 21 gives "font-size:10.5pt;".
        s += QLatin1String("font-size:") + QString::number(halfPoints / 2.0) + QLatin1String("pt;");
    }
    if (verticalAlign == 1)
        s += QLatin1String("vertical-align:super;");
    else if (verticalAlign == 2)
        s += QLatin1String("vertical-align:sub;");
    return s;
}

DocxStyles::DocxStyles(const pugi::xml_document& styles)
{
    pugi::xml_node root = styles.document_element();
    for (pugi::xml_node style = root.first_child(); style; style = style.next_sibling()) {
        if (!Is(style, "w:style"))
            continue;
        const char* type = style.attribute("w:type").value();
        // Table and numbering styles are not kept; only paragraph and character styles are.
        if (std::strcmp(type, "paragraph") != 0 && std::strcmp(type, "character") != 0)
            continue;
        Style s;
        s.isDefault = std::strcmp(style.attribute("w:default").value(), "1") == 0 ||
                      std::strcmp(style.attribute("w:default").value(), "true") == 0;
        s.basedOn = QString::fromUtf8(style.child("w:basedOn").attribute("w:val").value());
        if (pugi::xml_node rPr = style.child("w:rPr"))
            s.run = DocxRunFormat::fromProperties(rPr);
        if (pugi::xml_node jc = style.child("w:pPr").child("w:jc"))
            s.alignment = QString::fromUtf8(jc.attribute("w:val").value());
        // A later style with the same id replaces the earlier one.
        m_styles.insert(QString::fromUtf8(style.attribute("w:styleId").value()), s);
    }
}

DocxRunFormat DocxStyles::resolveRun(const QString& id, int depth) const
{
    auto it = m_styles.constFind(id);
    // An unknown id, a chain deeper than MaxStyleDepth, or a default style all end the chain with
    // nothing, so a default base contributes no formatting to styles derived from it.
    if (it == m_styles.constEnd() || depth > MaxStyleDepth || it->isDefault)
        return {};
    DocxRunFormat f;
    // The base is resolved first so that this style's own properties, applied after, win over
    // inherited ones.
    if (!it->basedOn.isEmpty())
        f = resolveRun(it->basedOn, depth + 1);
    f.apply(it->run);
    return f;
}

QString DocxStyles::resolveAlignment(const QString& id, int depth) const
{
    auto it = m_styles.constFind(id);
    if (it == m_styles.constEnd() || depth > MaxStyleDepth || it->isDefault)
        return {};
    // The nearest style in the chain that sets an alignment decides it.
    if (!it->alignment.isEmpty())
        return it->alignment;
    return it->basedOn.isEmpty() ? QString() : resolveAlignment(it->basedOn, depth + 1);
}

DocxRunFormat DocxStyles::runFormat(const char* styleId) const
{
    // A null or empty id, or no styles at all, returns an empty format without touching the cache.
    if (!styleId || !*styleId || m_styles.isEmpty())
        return {};
    const QString id = QString::fromUtf8(styleId);
    auto cached = m_runCache.constFind(id);
    if (cached != m_runCache.constEnd())
        return *cached;
    const DocxRunFormat f = resolveRun(id, 0);
    // The cache is mutable so this const lookup can store results; every resolved id, even one
    // with no formatting, is stored.
    m_runCache.insert(id, f);
    return f;
}

QString DocxStyles::alignment(const char* styleId) const
{
    if (!styleId || !*styleId || m_styles.isEmpty())
        return {};
    return resolveAlignment(QString::fromUtf8(styleId), 0);
}
