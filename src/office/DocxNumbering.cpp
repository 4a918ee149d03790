/*
 * Turns word/numbering.xml into list labels. The constructor reads, by id, each abstract
 * definition's nine levels (start, number format, label pattern) and each list instance's abstract
 * id and start overrides. number() walks a body's paragraphs in reading order with one counter
 * array per abstract definition, so instances sharing a definition count on together, and stores
 * one label per paragraph node. label() only looks these up: it returns "" until number() has run,
 * and each call of number() replaces all earlier labels. formatNumber renders one counter value
 * and falls back to plain decimal for any value or format it cannot render.
 */
#include "office/DocxNumbering.h"

#include "office/DocxText.h"
#include "office/DocxXml.h"

#include <QSet>

#include <cstring>

using DocxXml::Is;

namespace {

// The nine list levels, w:ilvl 0 to 8; level indices outside this range are skipped when reading
// and clamped when numbering.
constexpr int Levels = 9;
// Sentinel for a level not counted yet: its next paragraph takes the level's start value instead
// of incrementing, and a placeholder pointing at such a level shows that start value.
constexpr int Unset = -2147483647;

QString letters(int value, char16_t first)
{
    // A..Z, then AA..ZZ, AAA..: the letter repeats, like word processors write them.
    if (value < 1)
        return QString::number(value);
    // For example 28 gives index 1 and repeat 2, so "BB"; 26 gives "Z". Zero and negatives fall
    // back to decimal, and the repeat is capped at 50 letters.
    const int index = (value - 1) % 26;
    const int repeat = (value - 1) / 26 + 1;
    return QString(std::min(repeat, 50), QChar(char16_t(first + index)));
}

QString roman(int value, bool upper)
{
    // Outside 1..3999 the value is written in decimal.
    if (value < 1 || value > 3999)
        return QString::number(value);
    static const struct
    {
        int value;
        const char* text;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    // Greedy subtraction, largest entry first: 1994 takes m, cm, xc, iv and gives "mcmxciv".
    for (const auto& t : table) {
        while (value >= t.value) {
            out += QLatin1String(t.text);
            value -= t.value;
        }
    }
    return upper ? out.toUpper() : out;
}

QString chineseCounting(int value)
{
    static const char16_t digits[] = u"零一二三四五六七八九";
    // Only 0..99999 is written with the digit table; anything else falls back to decimal.
    if (value < 0 || value > 99999)
        return QString::number(value);
    if (value < 10)
        return QString(QChar(digits[value]));
    // units[power - 1] is the unit character of a place, for places up to the fifth digit.
    static const char16_t units[] = {u'十', u'百', u'千', u'万'};
    QString out;
    const QString decimal = QString::number(value);
    const int n = int(decimal.size());
    bool zero = false;
    for (int i = 0; i < n; ++i) {
        const int d = decimal.at(i).digitValue();
        const int power = n - 1 - i;
        // A zero digit writes nothing at once; it is remembered so that one zero digit goes before
        // the next nonzero digit. For 105 that gives one, the hundreds unit, one zero and five;
        // for 100 trailing zeros write nothing.
        if (d == 0) {
            zero = true;
            continue;
        }
        if (zero && !out.isEmpty())
            out += QChar(digits[0]);
        zero = false;
        // The leading one is dropped only for two-digit numbers 10..19; 110 keeps it.
        if (!(d == 1 && power == 1 && i == 0)) // 十一, not 一十一
            out += QChar(digits[d]);
        if (power > 0)
            out += QChar(units[power - 1]);
    }
    return out;
}

// One character per value, counted from 1; values outside 1..size fall back to decimal.
QString fromTable(int value, const char16_t* table, int size)
{
    if (value >= 1 && value <= size)
        return QString(QChar(table[value - 1]));
    return QString::number(value);
}

} // namespace

QString DocxNumbering::formatNumber(int value, const char* format)
{
    // An empty format behaves like "decimal", and any format not listed below falls through to
    // decimal at the end.
    if (std::strcmp(format, "decimal") == 0 || !*format)
        return QString::number(value);
    if (std::strcmp(format, "decimalZero") == 0)
        return value >= 0 && value < 10 ? u'0' + QString::number(value) : QString::number(value);
    if (std::strcmp(format, "upperLetter") == 0)
        return letters(value, u'A');
    if (std::strcmp(format, "lowerLetter") == 0)
        return letters(value, u'a');
    if (std::strcmp(format, "upperRoman") == 0)
        return roman(value, true);
    if (std::strcmp(format, "lowerRoman") == 0)
        return roman(value, false);
    // All of these counting formats share the one renderer above.
    if (std::strcmp(format, "chineseCounting") == 0 || std::strcmp(format, "chineseCountingThousand") == 0 ||
        std::strcmp(format, "japaneseCounting") == 0 || std::strcmp(format, "taiwaneseCounting") == 0 ||
        std::strcmp(format, "taiwaneseCountingThousand") == 0 || std::strcmp(format, "ideographDigital") == 0)
        return chineseCounting(value);
    if (std::strcmp(format, "ideographTraditional") == 0)
        return fromTable(value, u"甲乙丙丁戊己庚辛壬癸", 10);
    if (std::strcmp(format, "ideographZodiac") == 0)
        return fromTable(value, u"子丑寅卯辰巳午未申酉戌亥", 12);
    if (std::strcmp(format, "decimalEnclosedCircle") == 0 || std::strcmp(format, "decimalEnclosedCircleChinese") == 0)
        return fromTable(value, u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳", 20);
    if (std::strcmp(format, "decimalEnclosedParen") == 0)
        return fromTable(value, u"⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⑾⑿⒀⒁⒂⒃⒄⒅⒆⒇", 20);
    if (std::strcmp(format, "decimalEnclosedFullstop") == 0)
        return fromTable(value, u"⒈⒉⒊⒋⒌⒍⒎⒏⒐⒑⒒⒓⒔⒕⒖⒗⒘⒙⒚⒛", 20);
    if (std::strcmp(format, "decimalFullWidth") == 0 || std::strcmp(format, "decimalFullWidth2") == 0) {
        QString out = QString::number(value);
        // Moves each ASCII digit into the full-width block starting at U+FF10, so 12 becomes
        // U+FF11 U+FF12; a minus sign is left as it is.
        for (QChar& c : out) {
            if (c.isDigit())
                c = QChar(char16_t(c.unicode() - u'0' + 0xFF10));
        }
        return out;
    }
    // "none" gives an empty number, so a label keeps only the literal text of its pattern.
    if (std::strcmp(format, "none") == 0)
        return {};
    return QString::number(value);
}

DocxNumbering::DocxNumbering(const pugi::xml_document& numbering)
{
    const pugi::xml_node root = numbering.document_element();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (Is(n, "w:abstractNum")) {
            Abstract a;
            for (pugi::xml_node lvl = n.child("w:lvl"); lvl; lvl = lvl.next_sibling("w:lvl")) {
                const int i = DocxXml::IntValue(lvl.attribute("w:ilvl"), -1);
                if (i < 0 || i >= Levels)
                    continue;
                Level& level = a.levels[size_t(i)];
                // A missing start means 1; clamping keeps start values clear of the Unset sentinel
                // and of overflow when incremented.
                level.start = std::clamp(DocxXml::IntValue(lvl.child("w:start").attribute("w:val"), 1), 0, 1000000);
                if (pugi::xml_node f = lvl.child("w:numFmt"))
                    level.format = QString::fromUtf8(f.attribute("w:val").value());
                // hasText separates an empty w:lvlText, which yields a label with no number, from
                // a missing one, which gets the default "%N." pattern.
                if (pugi::xml_node t = lvl.child("w:lvlText")) {
                    level.text = QString::fromUtf8(t.attribute("w:val").value());
                    level.hasText = true;
                }
            }
            // QHash::insert replaces, so with duplicate ids the later definition wins; the same
            // holds for instances below.
            m_abstracts.insert(QString::fromUtf8(n.attribute("w:abstractNumId").value()), a);
        } else if (Is(n, "w:num")) {
            Instance instance;
            instance.abstractId = QString::fromUtf8(n.child("w:abstractNumId").attribute("w:val").value());
            for (pugi::xml_node o = n.child("w:lvlOverride"); o; o = o.next_sibling("w:lvlOverride")) {
                const int i = DocxXml::IntValue(o.attribute("w:ilvl"), -1);
                pugi::xml_node start = o.child("w:startOverride");
                // An override without w:startOverride is ignored.
                if (i < 0 || i >= Levels || !start)
                    continue;
                instance.hasOverride[size_t(i)] = true;
                instance.startOverride[size_t(i)] =
                    std::clamp(DocxXml::IntValue(start.attribute("w:val"), 1), 0, 1000000);
            }
            m_instances.insert(QString::fromUtf8(n.attribute("w:numId").value()), instance);
        }
    }
}

void DocxNumbering::number(pugi::xml_node body)
{
    m_labels.clear();
    // With no list instances no paragraph can get a label, so the walk is skipped.
    if (m_instances.isEmpty())
        return;
    QHash<QString, std::array<int, Levels>> counters; // by abstract definition
    QSet<QString> restarted;                          // list instances whose overrides were applied
    DocxText::forEachParagraph(body, [&](pugi::xml_node p) {
        pugi::xml_node numPr = p.child("w:pPr").child("w:numPr");
        if (!numPr)
            return true;
        const QString numId = QString::fromUtf8(numPr.child("w:numId").attribute("w:val").value());
        auto instance = m_instances.constFind(numId);
        if (instance == m_instances.constEnd())
            return true;
        auto abstract = m_abstracts.constFind(instance->abstractId);
        if (abstract == m_abstracts.constEnd())
            return true;
        // A missing w:ilvl means level 0.
        const int ilvl = std::clamp(DocxXml::IntValue(numPr.child("w:ilvl").attribute("w:val"), 0), 0, Levels - 1);
        auto it = counters.find(instance->abstractId);
        if (it == counters.end()) {
            std::array<int, Levels> fresh;
            fresh.fill(Unset);
            it = counters.insert(instance->abstractId, fresh);
        }
        std::array<int, Levels>& c = *it;
        // Overrides apply once, at the first paragraph of this numId. The counter is set one below
        // the override value, so the increment below turns it into that value.
        if (!restarted.contains(numId)) {
            restarted.insert(numId);
            for (int i = 0; i < Levels; ++i) {
                if (instance->hasOverride[size_t(i)])
                    c[size_t(i)] = instance->startOverride[size_t(i)] - 1;
            }
        }
        const Level& level = abstract->levels[size_t(ilvl)];
        // Deeper levels are reset so that a sublist under a new parent item starts again: 1, 1.1,
        // 1.2, 2, 2.1.
        c[size_t(ilvl)] = c[size_t(ilvl)] == Unset ? level.start : c[size_t(ilvl)] + 1;
        for (int i = ilvl + 1; i < Levels; ++i)
            c[size_t(i)] = Unset;

        QString label;
        // A bullet level shows its w:lvlText literally, with no number substituted.
        if (level.format == u"bullet") {
            label = level.text;
            // Bullets of symbol fonts sit in the private use area; show a plain bullet instead.
            for (QChar& ch : label) {
                if (ch.unicode() >= 0xE000 && ch.unicode() <= 0xF8FF)
                    ch = QChar(u'•');
            }
        } else {
            // Without w:lvlText the pattern is "%N." for level N = ilvl + 1, so level 0 gives
            // "1.".
            const QString text = level.hasText ? level.text : QStringLiteral("%") + QString::number(ilvl + 1) + u'.';
            for (qsizetype i = 0; i < text.size(); ++i) {
                // %1..%9 refer to levels 0..8, each rendered in that level's own format: pattern
                // "%1.%2" with counters 2 and 3 gives "2.3". A "%" not followed by 1..9 is copied
                // literally.
                if (text.at(i) == u'%' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
                    const int k = text.at(i + 1).unicode() - u'1';
                    const Level& shown = abstract->levels[size_t(k)];
                    const int value = c[size_t(k)] == Unset ? shown.start : c[size_t(k)];
                    label += formatNumber(value, shown.format.toUtf8().constData());
                    ++i;
                } else {
                    label += text.at(i);
                }
            }
        }
        // Empty labels are not stored; label() returns "" for them just as for non-list
        // paragraphs.
        if (!label.isEmpty())
            m_labels.insert(p.hash_value(), label);
        return true;
    });
}

// Paragraphs are looked up by their pugixml node hash, so this only finds nodes of the body last
// passed to number().
QString DocxNumbering::label(pugi::xml_node paragraph) const
{
    return m_labels.value(paragraph.hash_value());
}
