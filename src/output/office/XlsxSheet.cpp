/*
 * Reads and edits one worksheet of an .xlsx workbook kept as a pugixml tree. load() indexes every
 * <row> and its <c> cells into m_rows, sorted by row and then by column, so findCell() and
 * ensureCell() can use binary search; every edit that adds a row or cell inserts it into the XML
 * and into this index at the same position. Cell text, values and HTML come from the cell's type
 * attribute and from the styles, shared strings and date system of the XlsxBookData the sheet
 * points to. Writers clear a cell's old content first and keep the dimension element and shared
 * formulas consistent; xml() serialises the result.
 */
#include "output/office/XlsxSheet.h"

#include "output/office/OfficeXml.h"
#include "output/office/XlsxBookData.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using OfficeXml::ChildNamed;
using OfficeXml::IsNamed;

// The element name to use for new children: with the prefix the sheet's own elements carry.
std::string prefixedName(pugi::xml_node sibling, const char* local)
{
    // Everything before the local part of the sibling's name is its prefix: with "x:row" as
    // sibling and "c" asked, the result is "x:c", and with no prefix just "c".
    const char* name = sibling.name();
    const char* localPart = OfficeXml::LocalName(name);
    return std::string(name, size_t(localPart - name)) + local;
}

// Text of an <si> or <is>: its <t>, or the <t> of its runs joined; phonetic runs left out.
QString stringItemText(pugi::xml_node item)
{
    QString out;
    // Only direct <t> children and the <t> inside each <r> run are taken; other children are
    // skipped. Escapes are decoded once over the joined text.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const char* n = OfficeXml::LocalName(c.name());
        if (std::strcmp(n, "t") == 0) {
            out += QString::fromUtf8(c.child_value());
        } else if (std::strcmp(n, "r") == 0) {
            if (pugi::xml_node t = ChildNamed(c, "t"))
                out += QString::fromUtf8(t.child_value());
        }
    }
    return OfficeXml::DecodeEscapes(out);
}

QString escapeHtml(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // CR LF is replaced first so that it becomes one break; the single CR and LF replacements that
    // follow then catch only the remaining lone characters.
    out.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    out.replace(u'\n', QLatin1String("<br />"));
    out.replace(u'\r', QLatin1String("<br />"));
    return out;
}

QString span(const QString& css, const QString& text)
{
    // Without CSS the text is returned escaped but unwrapped, so unstyled text adds no empty span.
    if (css.isEmpty())
        return escapeHtml(text);
    return QStringLiteral("<span style=\"") + css + QStringLiteral("\">") + escapeHtml(text) +
           QStringLiteral("</span>");
}

QString runsHtml(pugi::xml_node item, const XlsxStyles& styles, const XlsxStyles::Font& base)
{
    QString out;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const char* n = OfficeXml::LocalName(c.name());
        // A bare <t> takes the cell's font; each <r> run takes its own rPr properties laid over
        // that font, giving one span per run.
        if (std::strcmp(n, "t") == 0) {
            out += span(XlsxStyles::css(base), OfficeXml::DecodeEscapes(QString::fromUtf8(c.child_value())));
        } else if (std::strcmp(n, "r") == 0) {
            const XlsxStyles::Font font = styles.runFont(ChildNamed(c, "rPr"), base);
            if (pugi::xml_node t = ChildNamed(c, "t"))
                out += span(XlsxStyles::css(font), OfficeXml::DecodeEscapes(QString::fromUtf8(t.child_value())));
        }
    }
    return out;
}

bool needsPreserve(const QString& text)
{
    // Leading or trailing whitespace, line breaks and tabs make setText() add xml:space="preserve"
    // so XML readers keep them; the empty string never needs it.
    return !text.isEmpty() &&
           (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n') || text.contains(u'\t'));
}

} // namespace

XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::itemText(pugi::xml_node item)
{
    return stringItemText(item);
}

bool XlsxSheet::parseReference(const char* ref, int* row, int* column)
{
    // An optional $ is allowed before the letters and before the digits; letters are
    // case-insensitive, since & ~0x20 upper-cases them. For "$AB$12": A gives 1, B gives 1*26+2 =
    // 28, so column 28, row 12. More than 3 letters or 7 digits, trailing characters, or a result
    // outside 1..1048576 rows or above 16384 columns returns false and leaves *row and *column
    // untouched.
    if (!ref)
        return false;
    const char* p = ref;
    if (*p == '$')
        ++p;
    long col = 0;
    int letters = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        col = col * 26 + ((*p & ~0x20) - 'A' + 1);
        ++p;
        if (++letters > 3)
            return false;
    }
    if (*p == '$')
        ++p;
    long r = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        ++p;
        if (++digits > 7)
            return false;
    }
    if (letters == 0 || digits == 0 || *p != 0 || r < 1 || r > 1048576 || col > 16384)
        return false;
    *row = int(r);
    *column = int(col);
    return true;
}

QString XlsxSheet::reference(int row, int column)
{
    QString letters;
    // Bijective base 26: column 28 gives rem 27 % 26 = 1, "B", then c = 27 / 26 = 1 gives "A", so
    // row 5 becomes "AB5". A column of 0 or less yields the row number alone.
    int c = column;
    while (c > 0) {
        const int rem = (c - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row);
}

std::unique_ptr<XlsxSheet> XlsxSheet::load(const QString& name, QByteArray xml, const XlsxBookData* book,
                                           QString* error)
{
    std::unique_ptr<XlsxSheet> sheet(new XlsxSheet());
    sheet->m_name = name;
    sheet->m_book = book;
    // m_doc is loaded from m_bytes, so the bytes are moved into the sheet first and kept for its
    // whole lifetime.
    sheet->m_bytes = std::move(xml);
    if (!OfficeXml::LoadInPlace(sheet->m_doc, sheet->m_bytes, error))
        return nullptr;
    pugi::xml_node root = sheet->m_doc.document_element();
    if (!IsNamed(root, "worksheet")) {
        if (error)
            *error = QStringLiteral("不是工作表：") + name;
        return nullptr;
    }
    sheet->m_sheetData = ChildNamed(root, "sheetData");
    if (!sheet->m_sheetData) {
        // A sheet without data: give it the element so that cells can be written.
        pugi::xml_node before = ChildNamed(root, "sheetCalcPr");
        // The listed elements follow sheetData in the worksheet's element order; the first of them
        // found, in this list order, becomes the insertion point, and with none present sheetData
        // is appended last.
        for (const char* next : {"sheetCalcPr",  "sheetProtection", "protectedRanges",       "scenarios",
                                 "autoFilter",   "sortState",       "dataConsolidate",       "customSheetViews",
                                 "mergeCells",   "phoneticPr",      "conditionalFormatting", "dataValidations",
                                 "hyperlinks",   "printOptions",    "pageMargins",           "pageSetup",
                                 "headerFooter", "drawing",         "legacyDrawing",         "tableParts",
                                 "extLst"}) {
            before = ChildNamed(root, next);
            if (before)
                break;
        }
        const std::string tag = prefixedName(root, "sheetData");
        sheet->m_sheetData = before ? root.insert_child_before(tag.c_str(), before) : root.append_child(tag.c_str());
    }

    std::vector<RowRef>& rows = sheet->m_rows;
    int previousRow = 0;
    bool sorted = true;
    for (pugi::xml_node r = sheet->m_sheetData.first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element || !IsNamed(r, "row"))
            continue;
        // A row without a usable r attribute (missing, below 1 or beyond 1048576) is numbered one
        // past the previous row; a number not above the previous one, duplicates included, marks
        // the rows as unsorted.
        int rowNumber = r.attribute("r").as_int(0);
        if (rowNumber < 1 || rowNumber > 1048576)
            rowNumber = previousRow + 1;
        if (rowNumber <= previousRow)
            sorted = false;
        previousRow = rowNumber;
        RowRef entry{rowNumber, r, {}};
        int previousColumn = 0;
        bool cellsSorted = true;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || !IsNamed(c, "c"))
                continue;
            int cr = 0;
            int cc = 0;
            // Cells are numbered the same way: an unparsable reference takes the column after the
            // previous cell. The enclosing <row>, not the reference, decides the cell's row.
            if (!parseReference(c.attribute("r").value(), &cr, &cc))
                cc = previousColumn + 1;
            if (cc <= previousColumn)
                cellsSorted = false;
            previousColumn = cc;
            entry.cells.push_back(CellRef{cc, c});
            sheet->m_lastColumn = std::max(sheet->m_lastColumn, cc);
        }
        // Sorting only when order was broken leaves the common case linear; the stable sort keeps
        // duplicates in document order, so lookups reach the first of them.
        if (!cellsSorted)
            std::stable_sort(entry.cells.begin(), entry.cells.end(),
                             [](const CellRef& a, const CellRef& b) { return a.column < b.column; });
        rows.push_back(std::move(entry));
    }
    if (!sorted)
        std::stable_sort(rows.begin(), rows.end(), [](const RowRef& a, const RowRef& b) { return a.row < b.row; });
    return sheet;
}

int XlsxSheet::lastRow() const
{
    // The last indexed row holding at least one <c> element; rows written without cells are
    // skipped, while a cell without content still counts. 0 for a sheet with no cells.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (!it->cells.empty())
            return it->row;
    }
    return 0;
}

pugi::xml_node XlsxSheet::findCell(int row, int column) const
{
    // Both searches rely on m_rows and each row's cells being sorted, which load() and
    // ensureCell() keep; a missing row or cell gives a null node.
    const auto r =
        std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const RowRef& a, int value) { return a.row < value; });
    if (r == m_rows.end() || r->row != row)
        return {};
    const auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                    [](const CellRef& a, int value) { return a.column < value; });
    if (c == r->cells.end() || c->column != column)
        return {};
    return c->node;
}

double XlsxSheet::serialOfIsoDate(const char* text) const
{
    const QString s = QString::fromUtf8(text);
    // A full ISO date-time is tried first; otherwise only the first 10 characters are read as a
    // date at midnight, and NaN is returned when that fails too.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    if (!dt.isValid())
        return std::nan("");
    const QDate base = m_book && m_book->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double serial = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    // In the 1900 system 1900-01-01 lies 2 days after the base, minus 1 gives serial 1; from
    // 1900-03-01 (61 days) on nothing is subtracted, which leaves serial 60 to the spreadsheet's
    // 29th of February.
    if (!(m_book && m_book->date1904) && serial < 61)
        serial -= 1; // before the spreadsheet's 29th of February 1900
    return serial;
}

QString XlsxSheet::text(int row, int column) const
{
    const pugi::xml_node cell = findCell(row, column);
    if (!cell)
        return QString();
    // The t attribute selects how <v> or <is> is read; a cell without t is numeric. Strings, dates
    // and numbers go through the number format of style index s (0 when absent); booleans and
    // errors bypass it.
    const char* type = cell.attribute("t").value();
    const int style = cell.attribute("s").as_int(0);
    const XlsxStyles& styles = m_book->styles;
    switch (type[0]) {
    case 's':
        if (type[1] == 0) { // shared string
            const pugi::xml_node v = ChildNamed(cell, "v");
            const char* value = v.child_value();
            char* end = nullptr;
            // strtol reads a decimal index, and end == value catches a <v> with no digits at all.
            const long index = std::strtol(value, &end, 10);
            if (end == value || index < 0 || size_t(index) >= m_book->sharedTexts.size())
                return QString(); // an index out of range shows nothing
            return styles.numberFormat(style).formatText(m_book->sharedTexts[size_t(index)]);
        }
        // "str": a formula's text result
        return styles.numberFormat(style).formatText(
            OfficeXml::DecodeEscapes(QString::fromUtf8(ChildNamed(cell, "v").child_value())));
    case 'i': // inlineStr
        return styles.numberFormat(style).formatText(stringItemText(ChildNamed(cell, "is")));
    case 'b':
        // Only "1" shows TRUE; any other content, empty included, shows FALSE.
        return std::strcmp(ChildNamed(cell, "v").child_value(), "1") == 0 ? QStringLiteral("TRUE")
                                                                          : QStringLiteral("FALSE");
    case 'e':
        return QString::fromUtf8(ChildNamed(cell, "v").child_value());
    case 'd': {
        const double serial = serialOfIsoDate(ChildNamed(cell, "v").child_value());
        if (std::isnan(serial))
            return QString::fromUtf8(ChildNamed(cell, "v").child_value());
        return styles.numberFormat(style).format(serial, m_book->date1904);
    }
    default: {
        const char* value = ChildNamed(cell, "v").child_value();
        // An empty or missing <v> shows nothing; content that is not a number is shown as written.
        if (!value[0])
            return QString();
        double number = 0;
        if (!OfficeXml::ParseDouble(value, &number))
            return QString::fromUtf8(value);
        return styles.numberFormat(style).format(number, m_book->date1904);
    }
    }
}

QVariant XlsxSheet::value(int row, int column) const
{
    const pugi::xml_node cell = findCell(row, column);
    if (!cell)
        return QVariant();
    const char* type = cell.attribute("t").value();
    const int style = cell.attribute("s").as_int(0);
    const char* v = ChildNamed(cell, "v").child_value();
    double number = 0;
    // Returns QString for every string kind and for errors, bool for booleans, and double for
    // numbers; numbers and ISO dates become QDateTime when the style is a date style and the
    // serial lies in [0, 2958466). An empty cell or an invalid shared index gives an invalid
    // QVariant.
    if (type[0] == 's' && type[1] == 0) {
        char* end = nullptr;
        const long index = std::strtol(v, &end, 10);
        if (end == v || index < 0 || size_t(index) >= m_book->sharedTexts.size())
            return QVariant();
        return m_book->sharedTexts[size_t(index)];
    } else if (type[0] == 's') {
        return OfficeXml::DecodeEscapes(QString::fromUtf8(v));
    } else if (type[0] == 'i') {
        return stringItemText(ChildNamed(cell, "is"));
    } else if (type[0] == 'b') {
        return QVariant(std::strcmp(v, "1") == 0);
    } else if (type[0] == 'e') {
        return QString::fromUtf8(v);
    } else if (type[0] == 'd') {
        number = serialOfIsoDate(v);
        if (std::isnan(number))
            return QString::fromUtf8(v);
    } else {
        if (!v[0])
            return QVariant();
        if (!OfficeXml::ParseDouble(v, &number))
            return QString::fromUtf8(v);
    }
    if (m_book->styles.isDateStyle(style) && number >= 0 && number < 2958466) {
        QDate base = m_book->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        qint64 days = qint64(std::floor(number));
        // The fraction of the day is rounded to milliseconds; a rounding that reaches a full day,
        // as with 1.9999999999, moves to the next day at midnight.
        qint64 ms = std::llround((number - double(days)) * 86400000.0);
        if (ms >= 86400000) {
            ms -= 86400000;
            ++days;
        }
        if (!m_book->date1904 && days < 61)
            days += 1; // the serials before the 29th of February 1900 count from the 31st of December 1899
        // In the 1900 system serial 1 becomes day 2 after the base, 1900-01-01, serial 0 becomes
        // 1899-12-31, and serials 60 and 61 both give 1900-03-01.
        return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    return number;
}

QString XlsxSheet::html(int row, int column) const
{
    const pugi::xml_node cell = findCell(row, column);
    if (!cell)
        return QString();
    const int style = cell.attribute("s").as_int(0);
    const XlsxStyles& styles = m_book->styles;
    const XlsxStyles::Font font = styles.cellFont(style);
    const char* type = cell.attribute("t").value();
    // Shared and inline strings keep their rich runs, styled over the cell's font; every other
    // type is shown through text() in one span with the cell font.
    if (type[0] == 's' && type[1] == 0) {
        char* end = nullptr;
        const char* v = ChildNamed(cell, "v").child_value();
        const long index = std::strtol(v, &end, 10);
        // Bounded by sharedItems here, since the <si> node is needed rather than its plain text.
        if (end == v || index < 0 || size_t(index) >= m_book->sharedItems.size())
            return QString();
        return runsHtml(m_book->sharedItems[size_t(index)], styles, font);
    }
    if (type[0] == 'i')
        return runsHtml(ChildNamed(cell, "is"), styles, font);
    const QString shown = text(row, column);
    return shown.isEmpty() ? QString() : span(XlsxStyles::css(font), shown);
}

pugi::xml_node XlsxSheet::ensureCell(int row, int column)
{
    // A missing row is created with the tag of the existing rows, or with the sheet's prefix when
    // there are none, and inserted in the XML before the row that follows it, so document order
    // and m_rows stay sorted alike.
    auto r =
        std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const RowRef& a, int value) { return a.row < value; });
    if (r == m_rows.end() || r->row != row) {
        const std::string tag =
            m_rows.empty() ? prefixedName(m_sheetData, "row") : std::string(m_rows.front().node.name());
        pugi::xml_node node = r == m_rows.end() ? m_sheetData.append_child(tag.c_str())
                                                : m_sheetData.insert_child_before(tag.c_str(), r->node);
        node.append_attribute("r").set_value(row);
        r = m_rows.insert(r, RowRef{row, node, {}});
    }
    // The cell is placed the same way, before the next higher column, with its r reference written
    // out, e.g. row 3, column 2 as "B3".
    auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                              [](const CellRef& a, int value) { return a.column < value; });
    if (c != r->cells.end() && c->column == column)
        return c->node;
    const std::string tag = prefixedName(m_sheetData, "c");
    pugi::xml_node node =
        c == r->cells.end() ? r->node.append_child(tag.c_str()) : r->node.insert_child_before(tag.c_str(), c->node);
    node.append_attribute("r").set_value(reference(row, column).toLatin1().constData());
    // A new cell takes the row's style when the row has one.
    if (r->node.attribute("customFormat").as_bool() && r->node.attribute("s"))
        node.append_attribute("s").set_value(r->node.attribute("s").value());
    r->cells.insert(c, CellRef{column, node});
    // Row spans no longer tell the truth once a cell lies outside them.
    if (pugi::xml_attribute spans = r->node.attribute("spans"))
        r->node.remove_attribute(spans);
    // m_lastColumn and the dimension element are widened only when a cell is created; existing
    // cells return earlier.
    m_lastColumn = std::max(m_lastColumn, column);
    updateDimension(row, column);
    return node;
}

pugi::xml_node XlsxSheet::clearContent(pugi::xml_node cell)
{
    QByteArray sharedMaster; // the group id when the cell holds the text of a shared formula
    for (pugi::xml_node c = cell.first_child(); c;) {
        // The next sibling is taken before the child may be removed, so the walk continues past
        // it.
        pugi::xml_node next = c.next_sibling();
        const char* n = OfficeXml::LocalName(c.name());
        // Any formula sets m_removedFormulas; only a shared formula's master, the one carrying
        // ref, records its si so that the group's other cells lose their formulas too.
        if (std::strcmp(n, "f") == 0) {
            m_removedFormulas = true;
            if (std::strcmp(c.attribute("t").value(), "shared") == 0 && c.attribute("ref"))
                sharedMaster = c.attribute("si").value();
        }
        if (std::strcmp(n, "f") == 0 || std::strcmp(n, "v") == 0 || std::strcmp(n, "is") == 0)
            cell.remove_child(c);
        c = next;
    }
    // The t attribute goes with the content, so an emptied cell reads as numeric and empty; the
    // style s and other children stay.
    cell.remove_attribute("t");
    m_modified = true;
    if (!sharedMaster.isEmpty())
        dropSharedFormula(sharedMaster);
    return cell;
}

// The cells of a shared formula refer to the text held by its first cell. Once that cell is
// overwritten the others would refer to nothing, which the spreadsheet reports as damage: they
// keep their last values as constants instead.
void XlsxSheet::dropSharedFormula(const QByteArray& groupId)
{
    for (const RowRef& row : m_rows) {
        for (const CellRef& cell : row.cells) {
            for (pugi::xml_node f = cell.node.first_child(); f; f = f.next_sibling()) {
                // Only the first matching <f> of a cell is removed; the break also keeps the loop
                // from stepping on from a removed node.
                if (std::strcmp(OfficeXml::LocalName(f.name()), "f") == 0 &&
                    std::strcmp(f.attribute("t").value(), "shared") == 0 && groupId == f.attribute("si").value()) {
                    pugi::xml_node owner = cell.node;
                    owner.remove_child(f);
                    break;
                }
            }
        }
    }
}

void XlsxSheet::updateDimension(int row, int column)
{
    // Without a dimension element there is nothing to keep up to date.
    pugi::xml_node dimension = ChildNamed(m_doc.document_element(), "dimension");
    if (!dimension)
        return;
    const QString ref = QString::fromUtf8(dimension.attribute("ref").value());
    const QStringList corners = ref.split(u':');
    int r1 = row;
    int c1 = column;
    int r2 = row;
    int c2 = column;
    // With a readable first corner the range grows to include the cell: "A1:C5" and cell (7, 2)
    // give "A1:C7". An unreadable ref is replaced by the cell's own reference, an unreadable
    // second corner counts as the first, and a one-cell range is written without a colon.
    if (!corners.isEmpty() && parseReference(corners.first().toLatin1().constData(), &r1, &c1)) {
        r2 = r1;
        c2 = c1;
        if (corners.size() > 1)
            parseReference(corners.at(1).toLatin1().constData(), &r2, &c2);
        // An empty sheet says "A1"; it then holds nothing yet.
        r1 = std::min(r1, row);
        c1 = std::min(c1, column);
        r2 = std::max(r2, row);
        c2 = std::max(c2, column);
    }
    const QString updated = (r1 == r2 && c1 == c2) ? reference(r1, c1) : reference(r1, c1) + u':' + reference(r2, c2);
    // The attribute is written only when its text changes.
    if (updated != ref) {
        if (pugi::xml_attribute a = dimension.attribute("ref"))
            a.set_value(updated.toLatin1().constData());
        else
            dimension.append_attribute("ref").set_value(updated.toLatin1().constData());
    }
}

void XlsxSheet::setNumber(int row, int column, double number)
{
    // NaN and infinities cannot be stored as numbers; the cell gets the text #NUM! as an inline
    // string instead.
    if (!std::isfinite(number)) {
        setText(row, column, QStringLiteral("#NUM!"));
        return;
    }
    pugi::xml_node cell = clearContent(ensureCell(row, column));
    // No t attribute is written, so the <v> reads back as a number; the v element takes the cell's
    // prefix.
    const std::string tag = prefixedName(cell, "v");
    cell.append_child(tag.c_str()).text().set(OfficeXml::FormatDouble(number).constData());
}

void XlsxSheet::setText(int row, int column, const QString& text)
{
    pugi::xml_node cell = clearContent(ensureCell(row, column));
    // Empty text leaves the cell present, with its style, but without content.
    if (text.isEmpty())
        return;
    cell.append_attribute("t").set_value("inlineStr");
    const std::string isTag = prefixedName(cell, "is");
    const std::string tTag = prefixedName(cell, "t");
    pugi::xml_node t = cell.append_child(isTag.c_str()).append_child(tTag.c_str());
    if (needsPreserve(text))
        t.append_attribute("xml:space").set_value("preserve");
    // The text is passed through EncodeEscapes, mirroring the DecodeEscapes applied on reading.
    t.text().set(OfficeXml::EncodeEscapes(text).toUtf8().constData());
}

void XlsxSheet::setBool(int row, int column, bool value)
{
    pugi::xml_node cell = clearContent(ensureCell(row, column));
    cell.append_attribute("t").set_value("b");
    const std::string tag = prefixedName(cell, "v");
    cell.append_child(tag.c_str()).text().set(value ? "1" : "0");
}

void XlsxSheet::setValue(int row, int column, const QVariant& value)
{
    // An invalid QVariant clears the cell; Bool becomes a boolean cell, every integer and floating
    // type a number, QDate and QDateTime a date serial, and anything else its toString() text.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        clear(row, column);
        return;
    case QMetaType::Bool:
        setBool(row, column, value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        setNumber(row, column, value.toDouble());
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        // The inverse of value(): QDate(1900, 1, 1) is 2 days after 1899-12-30, minus 1 gives 1,
        // and noon adds 0.5. A 1904 workbook counts from 1904-01-01 without correction.
        const QDate base = m_book && m_book->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        double serial = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        if (!(m_book && m_book->date1904) && serial < 61)
            serial -= 1;
        setNumber(row, column, serial);
        return;
    }
    default:
        setText(row, column, value.toString());
        return;
    }
}

void XlsxSheet::clear(int row, int column)
{
    // Only an existing cell is cleared; clearing never creates one.
    pugi::xml_node cell = findCell(row, column);
    if (cell)
        clearContent(cell);
}

void XlsxSheet::setStyle(int row, int column, int style)
{
    // The cell is created if needed; the style is an index into the workbook's styles, stored as
    // given.
    pugi::xml_node cell = ensureCell(row, column);
    pugi::xml_attribute s = cell.attribute("s");
    if (!s)
        s = cell.append_attribute("s");
    s.set_value(style);
    m_modified = true;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node cols = ChildNamed(root, "cols");
    // A missing <cols> is placed right before sheetData.
    if (!cols)
        cols = root.insert_child_before(prefixedName(root, "cols").c_str(), m_sheetData);
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        // Only a <col> covering exactly this one column is updated; a range that includes the
        // column is left alone and a new single-column entry is appended.
        if (col.attribute("min").as_int() == column && col.attribute("max").as_int() == column) {
            col.attribute("width").set_value(OfficeXml::FormatDouble(width).constData());
            m_modified = true;
            return;
        }
    }
    pugi::xml_node col = cols.append_child(prefixedName(root, "col").c_str());
    col.append_attribute("min").set_value(column);
    col.append_attribute("max").set_value(column);
    col.append_attribute("width").set_value(OfficeXml::FormatDouble(width).constData());
    col.append_attribute("customWidth").set_value(1);
    m_modified = true;
}

QByteArray XlsxSheet::xml() const
{
    // Serialises the current tree, edits included.
    return OfficeXml::Save(m_doc);
}
