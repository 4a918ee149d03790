#include "office/XlsxSheet.h"

#include "office/FirstTouch.h"
#include "office/OfficeXml.h"
#include "office/OoxmlPackage.h"
#include "office/PartPrefetch.h"
#include "office/XlsxBookData.h"
#include "office/XmlPullParser.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// Parts held in memory at least this large are read in two halves at once, on two threads.
constexpr qint64 TwoHalvesFrom = qint64(1) << 20;
// Parts at least this large unpacked are read ahead on a second thread.
constexpr qint64 PrefetchFrom = qint64(1) << 20;
// The memory reserved for cells is mapped this many bytes ahead of the cells written into it.
constexpr size_t CellsMappedAhead = size_t(256) << 10;

using OfficeXml::ChildNamed;
using OfficeXml::IsNamed;

// The element name to use for new children: with the prefix the sheet's own elements carry.
std::string prefixedName(pugi::xml_node sibling, const char* local)
{
    const char* name = sibling.name();
    const char* localPart = OfficeXml::LocalName(name);
    return std::string(name, size_t(localPart - name)) + local;
}

// Text of an <si> or <is>: its <t>, or the <t> of its runs joined; phonetic runs left out.
QString stringItemText(pugi::xml_node item)
{
    QString out;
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
    out.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    out.replace(u'\n', QLatin1String("<br />"));
    out.replace(u'\r', QLatin1String("<br />"));
    return out;
}

QString span(const QString& css, const QString& text)
{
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
    return ref && parseReference(std::string_view(ref), row, column);
}

bool XlsxSheet::parseReference(std::string_view ref, int* row, int* column)
{
    size_t i = 0;
    const size_t n = ref.size();
    if (i < n && ref[i] == '$')
        ++i;
    long col = 0;
    int letters = 0;
    while (i < n && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        col = col * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        ++i;
        if (++letters > 3)
            return false;
    }
    if (i < n && ref[i] == '$')
        ++i;
    long r = 0;
    int digits = 0;
    while (i < n && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + (ref[i] - '0');
        ++i;
        if (++digits > 7)
            return false;
    }
    if (letters == 0 || digits == 0 || i != n || r < 1 || r > MaxRow || col > MaxColumn)
        return false;
    *row = int(r);
    *column = int(col);
    return true;
}

QString XlsxSheet::reference(int row, int column)
{
    QString letters;
    int c = column;
    while (c > 0) {
        const int rem = (c - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row);
}

std::unique_ptr<XlsxSheet> XlsxSheet::load(const QString& name, QByteArray xml, const XlsxBookData* book,
                                           QString* error, qint64 maxCells)
{
    std::unique_ptr<XlsxSheet> sheet(new XlsxSheet());
    sheet->m_name = name;
    sheet->m_book = book;
    // Parts in UTF-16 (rare, but allowed) are read as UTF-8.
    const uchar* head = reinterpret_cast<const uchar*>(xml.constData());
    if (xml.size() >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
        QStringDecoder decode(QStringConverter::Utf16);
        const QString text = decode(xml);
        xml = text.toUtf8();
    }
    sheet->m_bytes = std::move(xml);
    if (!sheet->readCellsOf(sheet->m_bytes.constData(), sheet->m_bytes.size(), error, maxCells))
        return nullptr;
    return sheet;
}

std::unique_ptr<XlsxSheet> XlsxSheet::load(const QString& name, const OoxmlPackage& package, const QString& part,
                                           const XlsxBookData* book, QString* error, qint64 maxCells)
{
    std::unique_ptr<OoxmlPartReader> reader = package.openPart(part, error);
    if (!reader)
        return nullptr;
    // A part of usual size is unpacked whole in one call (several times faster than piece by piece,
    // and no second thread is needed) and parsed in place.
    if (reader->size() < StreamedFrom) {
        reader.reset();
        std::optional<OoxmlPartBlock> whole = package.readLargePart(part, error);
        if (!whole)
            return nullptr;
        const uchar* head = reinterpret_cast<const uchar*>(whole->data());
        if (whole->size >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
            return load(name, QByteArray(whole->data(), qsizetype(whole->size)), book, error, maxCells);
        std::unique_ptr<XlsxSheet> sheet(new XlsxSheet());
        sheet->m_name = name;
        sheet->m_book = book;
        sheet->m_package = &package;
        sheet->m_part = part;
        if (!sheet->readCellsOf(whole->data(), whole->size, error, maxCells))
            return nullptr;
        return sheet;
    }
    // A part in UTF-16 is read whole and converted.
    char head[2] = {0, 0};
    const qint64 got = reader->read(head, 2);
    if (got == 2 &&
        ((uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE) || (uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF))) {
        std::optional<QByteArray> whole = package.readPart(part, error);
        return whole ? load(name, std::move(*whole), book, error, maxCells) : nullptr;
    }
    std::unique_ptr<XlsxSheet> sheet(new XlsxSheet());
    sheet->m_name = name;
    sheet->m_book = book;
    sheet->m_package = &package;
    sheet->m_part = part;
    qint64 headLeft = std::max<qint64>(got, 0);
    // A large sheet is unpacked on a second thread while this one parses it.
    std::optional<PartPrefetch> prefetch;
    if (got == 2 && reader->size() >= PrefetchFrom)
        prefetch.emplace(*reader);
    XmlPullParser parser([&](char* buffer, qint64 max) -> qint64 {
        if (got < 0)
            return -1;
        if (headLeft > 0) { // the two bytes looked at first
            const qint64 n = std::min(headLeft, max);
            std::memcpy(buffer, head + (got - headLeft), size_t(n));
            headLeft -= n;
            return n;
        }
        return prefetch ? prefetch->read(buffer, max) : reader->read(buffer, max);
    });
    const bool read = sheet->readCells(parser, reader->size(), error, maxCells);
    prefetch.reset(); // the reader is this thread's again
    if (!read) {
        if (error && !reader->error().isEmpty())
            *error = reader->error();
        return nullptr;
    }
    return sheet;
}

namespace {

// Text that needs no decoding: no entity, no CR.
bool plain(std::string_view text)
{
    for (const char c : text) {
        if (c == '&' || c == '\r')
            return false;
    }
    return true;
}

int parseInt(std::string_view text, bool* ok)
{
    long long v = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    const std::from_chars_result r = std::from_chars(p, end, v);
    *ok = r.ec == std::errc() && r.ptr != p && v >= INT_MIN && v <= INT_MAX;
    return *ok ? int(v) : 0;
}

} // namespace

// The second half of a large part held in memory, read on a second thread from a row tag near its
// middle while this thread reads the first half. That row tag is a guess, taken for the real one
// only when the first half's reading arrives exactly there, between rows of sheetData: the second
// reading then started as the first would have gone on. Otherwise (the guess lay in a comment, a
// row there has no number, either reading met something wrong) its work is dropped and the first
// reading goes on alone, so that results and messages are those of one reading.
struct XlsxSheet::Tail
{
    const char* at = nullptr; // where its first row tag begins
    const char* end = nullptr;
    qint64 offset = 0;             // of at in the part
    std::vector<std::string> open; // the elements open there (the root and sheetData)
    XlsxSheet sheet;               // the rows and cells it found
    bool started = false;
    bool read = false;      // it reached the end of the part without a fault
    bool rowsSorted = true; // its rows came in order
    std::atomic<bool> stop = false;
    std::thread thread;

    ~Tail() { finish(true); }
    void start(const XlsxSheet& owner, std::vector<std::string> openThere, qint64 maxCells)
    {
        sheet.m_name = owner.m_name;
        sheet.m_book = owner.m_book;
        open = std::move(openThere);
        try {
            thread = std::thread([this, maxCells] {
                XmlPullParser parser(at, end, open, offset);
                read = sheet.readCells(parser, end - at, nullptr, maxCells, this);
            });
            started = true;
        } catch (const std::system_error&) {
            // No second thread to be had: one reading does it all.
        }
    }
    // Waits for the second thread; stopped, it ends at its next row.
    void finish(bool stopped)
    {
        if (thread.joinable()) {
            stop = stopped;
            thread.join();
        }
    }
};

// A part held in memory: a large one in two halves at once, where there is a second processor.
bool XlsxSheet::readCellsOf(const char* text, qint64 size, QString* error, qint64 maxCells)
{
    XmlPullParser parser(text, text + size);
    std::optional<Tail> tail;
    if (size >= TwoHalvesFrom && std::thread::hardware_concurrency() >= 2) {
        const std::string_view all(text, size_t(size));
        const size_t at = all.find("<row ", size_t(size / 2));
        if (at != std::string_view::npos) {
            tail.emplace();
            tail->at = text + at;
            tail->end = text + size;
            tail->offset = qint64(at);
        }
    }
    return readCells(parser, size, error, maxCells, tail ? &*tail : nullptr);
}

// One pass over the part: rows, their cells and what each holds, nothing else. With a tail: the
// part's second half is read on a second thread (see Tail); a reading of the tail itself (this the
// tail's sheet) begins at its first row, inside the root and sheetData.
bool XlsxSheet::readCells(XmlPullParser& p, qint64 size, QString* error, qint64 maxCells, Tail* tail)
{
    const bool isTail = tail && &tail->sheet == this;
    // Rows take some 300 bytes in the sheets spreadsheets write, cells at least 16 with a value.
    m_cellRows.reserve(size_t(std::min<qint64>(size / 300, MaxRow)));
    // Room for more cells than there will be costs address space only, not memory.
    m_cells.reserve(size_t(std::min<qint64>(size / 16, maxCells)));
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    XmlPullParser::Event e = XmlPullParser::StartElement;
    if (!isTail) {
        e = p.next();
        while (e == XmlPullParser::Text)
            e = p.next();
        if (e == XmlPullParser::Error)
            return fail(p.errorText());
        if (e != XmlPullParser::StartElement || p.localName() != "worksheet")
            return fail(QStringLiteral("不是工作表：") + m_name);
    }

    std::string scratch;   // the value of a cell
    std::string inlineXml; // the XML of its inline string
    // Raw text of a value as it stands (CDATA, or nothing to decode), else decoded.
    auto appendValue = [&scratch](std::string_view raw, bool asItStands) {
        if (asItStands || plain(raw)) {
            scratch += raw;
            return;
        }
        QByteArray decoded;
        AppendXmlText(raw, decoded);
        scratch.append(decoded.constData(), size_t(decoded.size()));
    };
    qint64 count = 0;
    // The cells' memory is mapped a block ahead of them (see FirstTouch), again after it moved.
    const Cell* mappedBase = nullptr;
    size_t mappedCells = 0;
    auto mapCellsAhead = [this, &mappedBase, &mappedCells] {
        if (m_cells.data() != mappedBase) {
            mappedBase = m_cells.data();
            mappedCells = m_cells.size();
        }
        if (m_cells.size() < mappedCells || !mappedBase)
            return;
        const size_t more = std::min(m_cells.capacity() - mappedCells, CellsMappedAhead / sizeof(Cell));
        FirstTouch::mapForWriting(m_cells.data() + mappedCells, qint64(more * sizeof(Cell)));
        mappedCells += more;
    };
    bool rowSorted = true;
    // Cells out of order in a row are sorted once the row is read (the first of two equal ones wins).
    auto finishRow = [this, &rowSorted] {
        if (!rowSorted && !m_cellRows.empty()) {
            const Row& row = m_cellRows.back();
            std::stable_sort(m_cells.begin() + row.first, m_cells.begin() + row.first + row.count,
                             [](const Cell& a, const Cell& b) { return a.column < b.column; });
        }
        rowSorted = true;
    };
    int previousRow = 0;
    bool rowsSorted = true;
    // Levels: 1 worksheet, 2 sheetData, 3 row, 4 c, 5 v/is/f.
    while ((e = p.next()) != XmlPullParser::EndOfDocument) {
        if (e == XmlPullParser::Error)
            return fail(p.errorText());
        if (e != XmlPullParser::StartElement)
            continue;
        const int depth = p.depth();
        const std::string_view local = p.localName();
        if (depth == 2 && local == "sheetData") {
            if (tail && !isTail && !tail->started && p.tagBegin() < tail->at)
                tail->start(*this, p.openElements(), maxCells);
            continue;
        }
        if (depth == 3 && local == "row") {
            if (isTail && tail->stop)
                return false;
            bool present = false;
            const std::string_view r = p.attribute("r", &present);
            if (isTail && !present && m_cellRows.empty())
                return false; // its number follows from the rows before
            if (tail && !isTail && tail->started && p.tagBegin() == tail->at) {
                tail->finish(false);
                std::vector<std::string> here = p.openElements();
                here.pop_back(); // the row
                if (tail->read && here == tail->open && count + tail->sheet.m_cellCount <= maxCells) {
                    finishRow();
                    const XlsxSheet& t = tail->sheet;
                    rowsSorted = rowsSorted && tail->rowsSorted && t.m_cellRows.front().row > previousRow;
                    const quint32 firstCell = quint32(m_cells.size());
                    const quint64 firstText = quint64(m_texts.size());
                    for (Row row : t.m_cellRows) {
                        row.first += firstCell;
                        m_cellRows.push_back(row);
                    }
                    m_cells.reserve(m_cells.size() + t.m_cells.size());
                    for (Cell cell : t.m_cells) {
                        if (cell.kind == Kind::Str || cell.kind == Kind::Inline || cell.kind == Kind::Error ||
                            cell.kind == Kind::IsoDate || cell.kind == Kind::Raw)
                            cell.payload += firstText; // the offset of its text
                        m_cells.push_back(cell);
                    }
                    m_texts.append(t.m_texts);
                    m_lastColumn = std::max(m_lastColumn, t.m_lastColumn);
                    count += t.m_cellCount;
                    break;
                }
            }
            int rowNumber = previousRow + 1;
            if (present) {
                bool ok = false;
                rowNumber = parseInt(r, &ok);
                if (!ok || rowNumber < 1 || rowNumber > MaxRow)
                    return fail(QStringLiteral("行号无效（最大为 %1）：").arg(MaxRow) + QString::fromUtf8(r));
            } else if (rowNumber > MaxRow) {
                return fail(QStringLiteral("行数超过 %1").arg(MaxRow));
            }
            if (rowNumber <= previousRow)
                rowsSorted = false;
            previousRow = rowNumber;
            finishRow();
            m_cellRows.push_back(Row{rowNumber, quint32(m_cells.size()), 0});
            continue;
        }
        if (depth == 4 && local == "c" && !m_cellRows.empty()) {
            Row& row = m_cellRows.back();
            if (++count > maxCells)
                return fail(QStringLiteral("单元格太多：一个工作簿最多读取 %1 个单元格").arg(maxCells));
            // r, s and t in one pass over the attributes (the first of each counts).
            std::string_view ref;
            std::string_view styleText;
            std::string_view type;
            bool hasRef = false;
            bool hasStyle = false;
            bool hasType = false;
            for (const XmlPullParser::Attribute& a : p.attributes()) {
                if (a.name.size() != 1)
                    continue;
                if (a.name[0] == 'r' && !hasRef) {
                    ref = a.value;
                    hasRef = true;
                } else if (a.name[0] == 's' && !hasStyle) {
                    styleText = a.value;
                    hasStyle = true;
                } else if (a.name[0] == 't' && !hasType) {
                    type = a.value;
                    hasType = true;
                }
            }
            int column = row.count == 0 ? 1 : m_cells.back().column + 1;
            if (hasRef) {
                int refRow = 0;
                if (!parseReference(ref, &refRow, &column))
                    return fail(QStringLiteral("单元格位置无效（最远为 XFD1048576）：") + QString::fromUtf8(ref));
            } else if (column > MaxColumn) {
                return fail(QStringLiteral("第 %1 行的单元格超过 %2 列").arg(row.row).arg(MaxColumn));
            }
            bool styleOk = false;
            const int style = hasStyle ? parseInt(styleText, &styleOk) : 0;
            // Views into the parser's bytes last until its next step: what is needed is copied.
            const char t0 = type.empty() ? 0 : type[0];
            const bool sharedString = t0 == 's' && type.size() == 1;
            Cell cell{0, quint32(std::max(style, 0)), quint16(column), Kind::Empty};
            bool hasValue = false;
            // clear() keeps the buffers' memory.
            scratch.clear();
            inlineXml.clear();
            std::string_view plainValue;
            if (p.readTextChild("v", &plainValue)) { // the usual <c ...><v>123</v></c>
                hasValue = true;
                appendValue(plainValue, false);
            }
            while ((e = p.next()) != XmlPullParser::EndElement || p.depth() >= 4) {
                if (e == XmlPullParser::Error || e == XmlPullParser::EndOfDocument)
                    return fail(p.errorText());
                if (e != XmlPullParser::StartElement)
                    continue;
                const std::string_view child = p.localName();
                if (child == "v" && p.depth() == 5) {
                    hasValue = true;
                    std::string_view text;
                    if (p.readTextOnly(&text)) { // the usual <v>123</v>
                        appendValue(text, false);
                        continue;
                    }
                    while ((e = p.next()) != XmlPullParser::EndElement) {
                        if (e == XmlPullParser::Text) {
                            appendValue(p.text(), p.isCData());
                        } else if (e == XmlPullParser::StartElement && !p.skipElement()) {
                            return fail(p.errorText());
                        } else if (e == XmlPullParser::Error || e == XmlPullParser::EndOfDocument) {
                            return fail(p.errorText());
                        }
                    }
                } else if (child == "is" && p.depth() == 5) {
                    p.beginCapture();
                    if (!p.skipElement())
                        return fail(p.errorText());
                    inlineXml += p.endCapture();
                } else if (!p.skipElement()) {
                    return fail(p.errorText());
                }
            }
            auto keepText = [this, &cell](std::string_view text, Kind kind) {
                cell.kind = kind;
                cell.payload = quint64(m_texts.size()) | (quint64(text.size()) << 32);
                m_texts.append(text.data(), qsizetype(text.size()));
            };
            const std::string_view v(scratch);
            if (sharedString) {
                bool ok = false;
                const int index = parseInt(v, &ok);
                if (hasValue) {
                    cell.kind = Kind::Shared;
                    cell.payload = ok && index >= 0 ? quint64(index) : quint64(UINT32_MAX);
                }
            } else if (t0 == 's') { // "str": a formula's text result
                keepText(v, Kind::Str);
            } else if (t0 == 'i') {
                keepText(inlineXml, Kind::Inline);
            } else if (t0 == 'b') {
                cell.kind = Kind::Bool;
                cell.payload = v == "1" ? 1 : 0;
            } else if (t0 == 'e') {
                keepText(v, Kind::Error);
            } else if (t0 == 'd') {
                keepText(v, Kind::IsoDate);
            } else if (!v.empty()) {
                double number = 0;
                if (OfficeXml::ParseDouble(v, &number)) {
                    cell.kind = Kind::Number;
                    cell.payload = std::bit_cast<quint64>(number);
                } else {
                    keepText(v, Kind::Raw);
                }
            }
            if (row.count > 0 && column <= m_cells.back().column)
                rowSorted = false;
            mapCellsAhead();
            m_cells.push_back(cell);
            ++row.count;
            m_lastColumn = std::max(m_lastColumn, column);
            continue;
        }
        if (depth >= 2 && !p.skipElement())
            return fail(p.errorText());
    }
    finishRow();
    m_cellCount = count;
    if (isTail) { // sorted with the rows before it
        tail->rowsSorted = rowsSorted;
        return true;
    }
    if (!rowsSorted)
        std::stable_sort(m_cellRows.begin(), m_cellRows.end(),
                         [](const Row& a, const Row& b) { return a.row < b.row; });
    return true;
}

// The tree of the part, for writing: built at the first change, after which it holds the cells.
void XlsxSheet::makeEditable()
{
    if (m_editable)
        return;
    m_editable = true;
    m_cellRows = {};
    m_cells = {};
    m_texts = QByteArray();
    QString why;
    if (m_package) // streamed: the text again
        m_bytes = m_package->readPart(m_part, &why).value_or(QByteArray());
    if (!why.isEmpty() || !OfficeXml::LoadInPlace(m_doc, m_bytes, &why)) {
        // The part streamed well but is no tree for the loader: start the sheet over, and say so.
        qWarning("%s", qUtf8Printable(QStringLiteral("工作表 ") + m_name + QStringLiteral(" 无法编辑：") + why));
        m_bytes = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>"
                  "</worksheet>";
        OfficeXml::LoadInPlace(m_doc, m_bytes);
        m_modified = true;
    }
    pugi::xml_node root = m_doc.document_element();
    m_sheetData = ChildNamed(root, "sheetData");
    if (!m_sheetData) {
        // A sheet without data: give it the element so that cells can be written.
        pugi::xml_node before = ChildNamed(root, "sheetCalcPr");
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
        m_sheetData = before ? root.insert_child_before(tag.c_str(), before) : root.append_child(tag.c_str());
    }

    // The same rows and columns as the streaming read found (its checks have passed).
    int previousRow = 0;
    bool sorted = true;
    for (pugi::xml_node r = m_sheetData.first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element || !IsNamed(r, "row"))
            continue;
        int rowNumber = r.attribute("r").as_int(0);
        if (rowNumber < 1 || rowNumber > MaxRow)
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
            if (!parseReference(c.attribute("r").value(), &cr, &cc))
                cc = previousColumn + 1;
            if (cc <= previousColumn)
                cellsSorted = false;
            previousColumn = cc;
            entry.cells.push_back(CellRef{cc, c});
        }
        if (!cellsSorted)
            std::stable_sort(entry.cells.begin(), entry.cells.end(),
                             [](const CellRef& a, const CellRef& b) { return a.column < b.column; });
        m_rows.push_back(std::move(entry));
    }
    if (!sorted)
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const RowRef& a, const RowRef& b) { return a.row < b.row; });
}

int XlsxSheet::lastRow() const
{
    if (m_editable) {
        for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
            if (!it->cells.empty())
                return it->row;
        }
        return 0;
    }
    for (auto it = m_cellRows.rbegin(); it != m_cellRows.rend(); ++it) {
        if (it->count > 0)
            return it->row;
    }
    return 0;
}

pugi::xml_node XlsxSheet::findCell(int row, int column) const
{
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

// What a cell holds, from the cells as read or, once edited, from the tree.
struct XlsxSheet::Content
{
    Kind kind = Kind::Empty;
    int style = 0;
    double number = 0;
    quint32 index = 0;   // Shared: the string's index; Bool: 1 for TRUE
    QByteArrayView text; // Str, Error, IsoDate, Raw: decoded UTF-8
    pugi::xml_node item; // Inline: the <is> element
};

bool XlsxSheet::content(int row, int column, Content& out) const
{
    if (m_editable) {
        const pugi::xml_node cell = findCell(row, column);
        if (!cell)
            return false;
        const char* type = cell.attribute("t").value();
        out.style = cell.attribute("s").as_int(0);
        const char* v = ChildNamed(cell, "v").child_value();
        out.text = QByteArrayView(v, qsizetype(std::strlen(v)));
        if (type[0] == 's' && type[1] == 0) {
            char* end = nullptr;
            const long index = std::strtol(v, &end, 10);
            out.kind = Kind::Shared;
            out.index = (end == v || index < 0 || index > long(UINT32_MAX)) ? UINT32_MAX : quint32(index);
        } else if (type[0] == 's') {
            out.kind = Kind::Str;
        } else if (type[0] == 'i') {
            out.kind = Kind::Inline;
            out.item = ChildNamed(cell, "is");
        } else if (type[0] == 'b') {
            out.kind = Kind::Bool;
            out.index = std::strcmp(v, "1") == 0 ? 1 : 0;
        } else if (type[0] == 'e') {
            out.kind = Kind::Error;
        } else if (type[0] == 'd') {
            out.kind = Kind::IsoDate;
        } else if (!v[0]) {
            out.kind = Kind::Empty;
        } else if (OfficeXml::ParseDouble(v, &out.number)) {
            out.kind = Kind::Number;
        } else {
            out.kind = Kind::Raw;
        }
        return true;
    }
    // Rows and cells without gaps (the usual sheet) are found where they would be without gaps; a
    // binary search finds the others, and the first of two with the same number.
    if (m_cellRows.empty())
        return false;
    const qint64 rowAt = qint64(row) - m_cellRows.front().row;
    auto r = m_cellRows.begin() + std::clamp<qint64>(rowAt, 0, qint64(m_cellRows.size()) - 1);
    if (rowAt != r - m_cellRows.begin() || r->row != row || (r != m_cellRows.begin() && (r - 1)->row == row)) {
        r = std::lower_bound(m_cellRows.begin(), m_cellRows.end(), row,
                             [](const Row& a, int value) { return a.row < value; });
        if (r == m_cellRows.end() || r->row != row)
            return false;
    }
    if (r->count == 0)
        return false;
    const auto rowBegin = m_cells.begin() + r->first;
    const auto rowEnd = rowBegin + r->count;
    const qint64 columnAt = qint64(column) - rowBegin->column;
    auto c = rowBegin + std::clamp<qint64>(columnAt, 0, qint64(r->count) - 1);
    if (columnAt != c - rowBegin || c->column != column || (c != rowBegin && (c - 1)->column == column)) {
        c = std::lower_bound(rowBegin, rowEnd, column, [](const Cell& a, int value) { return a.column < value; });
        if (c == rowEnd || c->column != column)
            return false;
    }
    out.kind = c->kind;
    out.style = int(c->style);
    switch (c->kind) {
    case Kind::Number:
        out.number = std::bit_cast<double>(c->payload);
        break;
    case Kind::Shared:
    case Kind::Bool:
        out.index = quint32(c->payload);
        break;
    case Kind::Empty:
        break;
    default:
        out.text =
            QByteArrayView(m_texts.constData() + qsizetype(c->payload & 0xFFFFFFFFu), qsizetype(c->payload >> 32));
        break;
    }
    return true;
}

// The <is> element of an inline string: in the tree once edited, else parsed from the XML kept.
pugi::xml_node XlsxSheet::inlineItem(const Content& c, pugi::xml_document& scratch)
{
    if (c.item || c.text.isEmpty())
        return c.item;
    return OfficeXml::Load(scratch, c.text.toByteArray()) ? scratch.document_element() : pugi::xml_node();
}

double XlsxSheet::serialOfIsoDate(const char* text) const
{
    const QString s = QString::fromUtf8(text);
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    if (!dt.isValid())
        return std::nan("");
    const QDate base = m_book && m_book->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double serial = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    if (!(m_book && m_book->date1904) && serial < 61)
        serial -= 1; // before the spreadsheet's 29th of February 1900
    return serial;
}

QString XlsxSheet::text(int row, int column) const
{
    Content c;
    if (!content(row, column, c))
        return QString();
    const XlsxStyles& styles = m_book->styles;
    switch (c.kind) {
    case Kind::Empty:
        return QString();
    case Kind::Shared:
        if (c.index >= m_book->sharedTexts.size())
            return QString(); // an index out of range shows nothing
        return styles.numberFormat(c.style).formatText(m_book->sharedTexts[c.index]);
    case Kind::Str: // a formula's text result
        return styles.numberFormat(c.style).formatText(OfficeXml::DecodeEscapes(QString::fromUtf8(c.text)));
    case Kind::Inline: {
        pugi::xml_document scratch;
        return styles.numberFormat(c.style).formatText(stringItemText(inlineItem(c, scratch)));
    }
    case Kind::Bool:
        return c.index ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Error:
    case Kind::Raw:
        return QString::fromUtf8(c.text);
    case Kind::IsoDate: {
        const QByteArray iso = c.text.toByteArray();
        const double serial = serialOfIsoDate(iso.constData());
        if (std::isnan(serial))
            return QString::fromUtf8(iso);
        return styles.numberFormat(c.style).format(serial, m_book->date1904);
    }
    case Kind::Number:
        return styles.numberFormat(c.style).format(c.number, m_book->date1904);
    }
    return QString();
}

QVariant XlsxSheet::value(int row, int column) const
{
    Content c;
    if (!content(row, column, c))
        return QVariant();
    double number = 0;
    switch (c.kind) {
    case Kind::Empty:
        return QVariant();
    case Kind::Shared:
        if (c.index >= m_book->sharedTexts.size())
            return QVariant();
        return m_book->sharedTexts[c.index];
    case Kind::Str:
        return OfficeXml::DecodeEscapes(QString::fromUtf8(c.text));
    case Kind::Inline: {
        pugi::xml_document scratch;
        return stringItemText(inlineItem(c, scratch));
    }
    case Kind::Bool:
        return QVariant(c.index == 1);
    case Kind::Error:
    case Kind::Raw:
        return QString::fromUtf8(c.text);
    case Kind::IsoDate: {
        const QByteArray iso = c.text.toByteArray();
        number = serialOfIsoDate(iso.constData());
        if (std::isnan(number))
            return QString::fromUtf8(iso);
        break;
    }
    case Kind::Number:
        number = c.number;
        break;
    }
    if (m_book->styles.isDateStyle(c.style) && number >= 0 && number < 2958466) {
        QDate base = m_book->date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        qint64 days = qint64(std::floor(number));
        qint64 ms = std::llround((number - double(days)) * 86400000.0);
        if (ms >= 86400000) {
            ms -= 86400000;
            ++days;
        }
        if (!m_book->date1904 && days < 61)
            days += 1; // the serials before the 29th of February 1900 count from the 31st of December 1899
        return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    return number;
}

QString XlsxSheet::html(int row, int column) const
{
    Content c;
    if (!content(row, column, c))
        return QString();
    const XlsxStyles& styles = m_book->styles;
    const XlsxStyles::Font font = styles.cellFont(c.style);
    if (c.kind == Kind::Shared) {
        if (c.index >= m_book->sharedTexts.size())
            return QString();
        const quint64 runs = c.index < m_book->sharedRuns.size() ? m_book->sharedRuns[c.index] : 0;
        if (runs == 0)
            return span(XlsxStyles::css(font), m_book->sharedTexts[c.index]);
        pugi::xml_document item;
        if (!OfficeXml::Load(item, m_book->sharedRunsXml.mid(qsizetype(runs & 0xFFFFFFFFu), qsizetype(runs >> 32))))
            return QString();
        return runsHtml(item.document_element(), styles, font);
    }
    if (c.kind == Kind::Inline) {
        pugi::xml_document scratch;
        return runsHtml(inlineItem(c, scratch), styles, font);
    }
    const QString shown = text(row, column);
    return shown.isEmpty() ? QString() : span(XlsxStyles::css(font), shown);
}

pugi::xml_node XlsxSheet::ensureCell(int row, int column)
{
    makeEditable();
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
    m_lastColumn = std::max(m_lastColumn, column);
    updateDimension(row, column);
    return node;
}

pugi::xml_node XlsxSheet::clearContent(pugi::xml_node cell)
{
    QByteArray sharedMaster; // the group id when the cell holds the text of a shared formula
    for (pugi::xml_node c = cell.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        const char* n = OfficeXml::LocalName(c.name());
        if (std::strcmp(n, "f") == 0) {
            m_removedFormulas = true;
            if (std::strcmp(c.attribute("t").value(), "shared") == 0 && c.attribute("ref"))
                sharedMaster = c.attribute("si").value();
        }
        if (std::strcmp(n, "f") == 0 || std::strcmp(n, "v") == 0 || std::strcmp(n, "is") == 0)
            cell.remove_child(c);
        c = next;
    }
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
    pugi::xml_node dimension = ChildNamed(m_doc.document_element(), "dimension");
    if (!dimension)
        return;
    const QString ref = QString::fromUtf8(dimension.attribute("ref").value());
    const QStringList corners = ref.split(u':');
    int r1 = row;
    int c1 = column;
    int r2 = row;
    int c2 = column;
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
    if (updated != ref) {
        if (pugi::xml_attribute a = dimension.attribute("ref"))
            a.set_value(updated.toLatin1().constData());
        else
            dimension.append_attribute("ref").set_value(updated.toLatin1().constData());
    }
}

void XlsxSheet::setNumber(int row, int column, double number)
{
    if (!std::isfinite(number)) {
        setText(row, column, QStringLiteral("#NUM!"));
        return;
    }
    pugi::xml_node cell = clearContent(ensureCell(row, column));
    const std::string tag = prefixedName(cell, "v");
    cell.append_child(tag.c_str()).text().set(OfficeXml::FormatDouble(number).constData());
}

void XlsxSheet::setText(int row, int column, const QString& text)
{
    pugi::xml_node cell = clearContent(ensureCell(row, column));
    if (text.isEmpty())
        return;
    cell.append_attribute("t").set_value("inlineStr");
    const std::string isTag = prefixedName(cell, "is");
    const std::string tTag = prefixedName(cell, "t");
    pugi::xml_node t = cell.append_child(isTag.c_str()).append_child(tTag.c_str());
    if (needsPreserve(text))
        t.append_attribute("xml:space").set_value("preserve");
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
    makeEditable();
    pugi::xml_node cell = findCell(row, column);
    if (cell)
        clearContent(cell);
}

void XlsxSheet::setStyle(int row, int column, int style)
{
    pugi::xml_node cell = ensureCell(row, column);
    pugi::xml_attribute s = cell.attribute("s");
    if (!s)
        s = cell.append_attribute("s");
    s.set_value(style);
    m_modified = true;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    makeEditable();
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node cols = ChildNamed(root, "cols");
    if (!cols)
        cols = root.insert_child_before(prefixedName(root, "cols").c_str(), m_sheetData);
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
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
    if (!m_editable) // unchanged
        return m_package ? m_package->readPart(m_part).value_or(QByteArray()) : m_bytes;
    return OfficeXml::Save(m_doc);
}
