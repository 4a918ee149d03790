/*
 * Opens, creates and saves .xlsx workbooks on top of OoxmlPackage. open() follows the package
 * relationships to the workbook part and reads its sheet list. It also reads the styles, the theme
 * and the shared strings into one XlsxBookData that every sheet is given, but it leaves the
 * worksheets themselves unread. sheet() loads each worksheet on its first request and keeps either
 * the sheet or its error for later calls. create() builds a small package from fixed XML parts,
 * with its empty sheets already loaded. save() writes back only the sheets that report changes,
 * drops the calculation chain when formulas were removed, and marks the sheets saved only after
 * the package was written.
 */
#include "office/XlsxWorkbook.h"

#include "office/OfficeXml.h"
#include "office/OoxmlPackage.h"
#include "office/XlsxBookData.h"
#include "office/XmlPullParser.h"

#include <cstring>
#include <vector>

namespace {

using OfficeXml::ChildNamed;
using OfficeXml::IsNamed;

// One <Relationship> of a .rels part, reduced to what open() and the sheet lookup need.
struct Relationship
{
    // The relationship id that <sheet r:id="..."> refers to.
    QString id;
    QString type; // the last segment of the type URI ("worksheet", "sharedStrings"...)
    // A part name inside the package, already resolved against the part that owns the
    // relationship.
    QString target;
};

// Names the .rels part of a part, for example "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". A name without a slash gives lastIndexOf -1, an empty prefix, and
// so "_rels/<name>.rels".
QString relsPartOf(const QString& part)
{
    const int slash = int(part.lastIndexOf(u'/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The relationships of a part, targets resolved to part names (external targets left out).
QList<Relationship> readRelationships(const OoxmlPackage& package, const QString& part, QString* error)
{
    QList<Relationship> out;
    // An empty part name stands for the package itself, whose relationships live at the root.
    const QString relsPart = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(part);
    const auto bytes = package.readPart(relsPart);
    // A part without a .rels part simply has no relationships, so an empty list and no error.
    if (!bytes)
        return out;
    pugi::xml_document doc;
    // When the XML does not parse, *error holds the reason and the list is empty, just as if there
    // were no relationships.
    if (!OfficeXml::Load(doc, *bytes, error))
        return out;
    for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
        if (!IsNamed(r, "Relationship"))
            continue;
        // External targets (TargetMode compared without case) name nothing inside the package, so
        // they are left out.
        if (QString::fromUtf8(r.attribute("TargetMode").value())
                .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        Relationship rel;
        rel.id = QString::fromUtf8(r.attribute("Id").value());
        const QString type = QString::fromUtf8(r.attribute("Type").value());
        // Keeps what follows the last slash, so ".../relationships/worksheet" becomes "worksheet".
        // A type without a slash is kept whole.
        rel.type = type.mid(type.lastIndexOf(u'/') + 1);
        rel.target = OoxmlPackage::resolveTarget(part, QString::fromUtf8(r.attribute("Target").value()));
        out.append(rel);
    }
    return out;
}

// The first sheet is unpacked ahead from this size on.
constexpr qint64 ReadAheadFrom = qint64(1) << 20;

// Shared-string tables up to this size unpacked are read whole, larger ones streamed.
constexpr qint64 SharedStringsWholeUpTo = qint64(16) << 20;

// The shared strings: the text of every <si> (its <t>, or the <t> of its runs joined;
// phonetic runs left out), and the XML of those with runs for their rich text.
bool readSharedStrings(const OoxmlPackage& package, const QString& part, XlsxBookData& book, QString* error)
{
    // The reader is opened first because its size() chooses between the two reading paths and
    // bounds the reservation further down.
    std::unique_ptr<OoxmlPartReader> reader = package.openPart(part, error);
    if (!reader)
        return false;
    // A table of usual size is unpacked whole (in one call), a larger one streamed.
    QByteArray whole;
    // The whole part is unpacked a second time through readPart(); the reader itself is used only
    // when the part is streamed.
    if (reader->size() <= SharedStringsWholeUpTo) {
        std::optional<QByteArray> bytes = package.readPart(part, error);
        if (!bytes)
            return false;
        whole = std::move(*bytes);
    }
    // Both parsers produce the same events, so the loop below does not care which one was chosen.
    // The streamed one pulls bytes through the reader as it needs them.
    XmlPullParser p = reader->size() <= SharedStringsWholeUpTo
                          ? XmlPullParser(whole.constData(), whole.constData() + whole.size())
                          : XmlPullParser([&reader](char* buffer, qint64 max) { return reader->read(buffer, max); });
    // An error from the reader (unpacking) takes precedence over the parser's message, because a
    // failed read shows up in the parser only as a generic failure.
    auto fail = [&] {
        if (error)
            *error = reader->error().isEmpty() ? p.errorText() : reader->error();
        return false;
    };
    // Skips any text before the root element, so that the root <sst> start tag is the first event
    // that is checked.
    XmlPullParser::Event e = p.next();
    while (e == XmlPullParser::Text)
        e = p.next();
    if (e != XmlPullParser::StartElement)
        return fail();
    bool ok = false;
    // uniqueCount is only a hint. It is trusted only when the part is large enough to hold that
    // many items at 8 bytes each, so an inflated count cannot reserve more than the part could
    // fill. For example, a 1 MiB part allows at most 131072 reserved items.
    const qint64 count = QByteArrayView(p.attribute("uniqueCount")).toLongLong(&ok);
    if (ok && count > 0 && count < reader->size() / 8)
        book.sharedTexts.reserve(size_t(count));
    QByteArray text;
    // Levels: 1 sst, 2 si, 3 t/r/rPh, 4 t of a run.
    while ((e = p.next()) != XmlPullParser::EndOfDocument) {
        if (e == XmlPullParser::Error)
            return fail();
        if (e != XmlPullParser::StartElement)
            continue;
        // Anything at depth 2 other than <si> (for example an extension list) is skipped whole,
        // together with its children.
        if (p.depth() != 2 || p.localName() != "si") {
            if (!p.skipElement())
                return fail();
            continue;
        }
        // The capture keeps the raw bytes of this item, even across refills of a streamed window,
        // so that the XML of a rich-text item can be stored.
        p.beginCapture();
        text.resize(0); // keeps its memory (clear() would free it)
        bool runs = false;
        bool inText = false; // within a <t> of the item or of one of its runs
        // Runs until the EndElement that takes the depth below 2, which is the </si>. Deeper end
        // tags have already decremented the depth and still leave it at 2 or more.
        while ((e = p.next()) != XmlPullParser::EndElement || p.depth() >= 2) {
            if (e == XmlPullParser::Error || e == XmlPullParser::EndOfDocument)
                return fail();
            if (e == XmlPullParser::StartElement) {
                const std::string_view name = p.localName();
                // An <r> directly under <si> marks the item as rich text. Its <t> is then met at
                // depth 4 and its text is joined to the item's text.
                if (p.depth() == 3 && name == "r") {
                    runs = true;
                } else if (name == "t" && (p.depth() == 3 || p.depth() == 4)) {
                    std::string_view raw;
                    // The fast path reads the text and consumes the end tag in one step. It
                    // refuses, leaving nothing consumed, when the text holds CDATA, comments or a
                    // tag, or when the end tag lies beyond the bytes at hand. The text then
                    // arrives as Text events while inText is set.
                    if (p.readTextOnly(&raw)) // the usual <t>text</t>
                        AppendXmlText(raw, text);
                    else
                        inText = true;
                } else if (p.depth() == 4 && name == "rPr") {
                    if (!p.skipElement())
                        return fail();
                } else if (!p.skipElement()) {
                    return fail();
                }
            } else if (e == XmlPullParser::EndElement) {
                // Any end tag closes a <t>, because a <t> holds no child elements that are kept.
                inText = false;
            } else if (e == XmlPullParser::Text && inText) {
                // CDATA content is taken literally; ordinary text still has entities and line ends
                // to decode.
                if (p.isCData())
                    text.append(p.text().data(), qsizetype(p.text().size()));
                else
                    AppendXmlText(p.text(), text);
            }
        }
        // The bytes from the capture start up to the end of </si>.
        const std::string_view xml = p.endCapture();
        book.sharedTexts.push_back(OfficeXml::DecodeEscapes(QString::fromUtf8(text)));
        if (runs) {
            // sharedRuns is filled lazily: it grows with zeros (meaning "no runs") up to the
            // current item, so it only exists once a rich item is found.
            book.sharedRuns.resize(book.sharedTexts.size(), 0);
            // Packs the offset into sharedRunsXml (low 32 bits) and the length (high 32 bits). For
            // example, an item of 80 bytes stored at offset 120 is 120 | (80 << 32).
            book.sharedRuns.back() = quint64(book.sharedRunsXml.size()) | (quint64(xml.size()) << 32);
            book.sharedRunsXml.append(xml.data(), qsizetype(xml.size()));
        }
    }
    // Pads the entries for the plain items after the last rich one, so that sharedRuns can be
    // indexed by every shared-string index. Without any rich item it stays empty.
    if (!book.sharedRuns.empty())
        book.sharedRuns.resize(book.sharedTexts.size(), 0);
    return true;
}

// Escapes <, >, & and double quotes. That is enough for the double-quoted name attribute that
// create() writes.
QString xmlEscaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    return out;
}

} // namespace

// Private state behind XlsxWorkbook. Because it sits behind a unique_ptr, moving a workbook never
// moves the package, the book data or the sheets.
struct XlsxWorkbook::Impl
{
    OoxmlPackage package;
    QString path; // the file it was opened from
    // Every loaded sheet is given this raw pointer, so the book data must outlive the sheets in
    // SheetEntry. They are destroyed with the same Impl.
    std::unique_ptr<XlsxBookData> book = std::make_unique<XlsxBookData>();
    qint64 cellsRead = 0; // cells of the sheets read so far, against XlsxSheet::MaxCells
    // The part that holds <workbook>; dropCalcChain() derives the workbook's .rels part from it.
    QString workbookPart;

    // A worksheet in workbook order. Its sheet and its error stay empty until sheet() first asks
    // for it, and at most one of them is set afterwards.
    struct SheetEntry
    {
        QString name;
        QString part;
        std::unique_ptr<XlsxSheet> sheet;
        // A load failure is kept here, so a broken sheet is not parsed again on every request.
        QString error;
    };
    std::vector<SheetEntry> sheets;

    // Removes the calculation chain part and every reference to it; save() calls it only when
    // formulas were removed.
    bool dropCalcChain(QString* error);
};

// Private: workbooks come only from open() or create(), and d is always allocated.
XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Impl>()) {}

// The move operations and the destructor are defaulted here, where Impl is a complete type, as
// std::unique_ptr<Impl> requires.
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook& XlsxWorkbook::operator=(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook::~XlsxWorkbook() = default;

std::optional<XlsxWorkbook> XlsxWorkbook::open(const QString& path, QString* error)
{
    // The only failure path of open(). Errors from the steps below are collected in why first, and
    // are wrapped with the path where that helps.
    auto fail = [error](const QString& why) -> std::optional<XlsxWorkbook> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString why;
    // A failure to open the package (not a zip, unreadable file) is passed on with the package's
    // own reason.
    auto package = OoxmlPackage::open(path, &why);
    if (!package)
        return fail(why);

    XlsxWorkbook wb;
    Impl& d = *wb.d;
    d.package = std::move(*package);
    d.path = path;

    // The package relationships name the main document. The first officeDocument relationship
    // wins.
    for (const Relationship& rel : readRelationships(d.package, QString(), &why)) {
        if (rel.type == u"officeDocument") {
            d.workbookPart = rel.target;
            break;
        }
    }
    // Falls back to the usual location when the package relationships are missing or point at a
    // part that does not exist.
    if (d.workbookPart.isEmpty() || !d.package.hasPart(d.workbookPart))
        d.workbookPart = QStringLiteral("xl/workbook.xml");
    const auto workbookXml = d.package.readPart(d.workbookPart, &why);
    if (!workbookXml)
        return fail(QStringLiteral("不是 Excel 工作簿（缺少 workbook.xml）：") + path);
    pugi::xml_document workbook;
    if (!OfficeXml::Load(workbook, *workbookXml, &why))
        return fail(QStringLiteral("工作簿已损坏：") + path + u' ' + why);
    const pugi::xml_node root = workbook.document_element();
    if (!IsNamed(root, "workbook"))
        return fail(QStringLiteral("不是 Excel 工作簿：") + path);
    // date1904 selects the epoch for date serials. A missing <workbookPr> or attribute means
    // false.
    const pugi::xml_attribute date1904 = ChildNamed(root, "workbookPr").attribute("date1904");
    d.book->date1904 = date1904.as_bool(false);

    const QList<Relationship> rels = readRelationships(d.package, d.workbookPart, &why);
    QString stylesPart;
    QString themePart;
    QString sharedPart;
    for (const Relationship& rel : rels) {
        if (rel.type == u"styles")
            stylesPart = rel.target;
        else if (rel.type == u"theme")
            themePart = rel.target;
        else if (rel.type == u"sharedStrings")
            sharedPart = rel.target;
    }

    // Sheets follow the order of <sheets>, which is the tab order. Entries that are not <sheet>
    // elements are ignored.
    for (pugi::xml_node s = ChildNamed(root, "sheets").first_child(); s; s = s.next_sibling()) {
        if (!IsNamed(s, "sheet"))
            continue;
        QString id;
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
            // The relationship id attribute is found by its local name under any prefix, because
            // the namespace prefix is not fixed to "r". Unprefixed attributes such as sheetId are
            // never taken.
            if (std::strchr(a.name(), ':') && std::strcmp(OfficeXml::LocalName(a.name()), "id") == 0)
                id = QString::fromUtf8(a.value());
        }
        // A sheet whose id names no worksheet relationship (for example a chart sheet) gets no
        // entry, so sheet indexes count only worksheets.
        for (const Relationship& rel : rels) {
            if (rel.id == id && rel.type == u"worksheet") {
                Impl::SheetEntry entry;
                entry.name = QString::fromUtf8(s.attribute("name").value());
                entry.part = rel.target;
                d.sheets.push_back(std::move(entry));
                break;
            }
        }
    }
    // A workbook without any readable worksheet is refused here rather than failing later in
    // sheet().
    if (d.sheets.empty())
        return fail(QStringLiteral("工作簿中没有工作表：") + path);
    // The first sheet is the one read next most often: a large one is unpacked on a second thread
    // while this one reads the styles and the shared strings.
    d.package.readAhead(d.sheets.front().part, ReadAheadFrom, XlsxSheet::StreamedFrom);

    // A missing styles or theme part, or one that cannot be read, is passed as empty bytes, which
    // load() accepts.
    const QByteArray stylesXml =
        stylesPart.isEmpty() ? QByteArray() : d.package.readPart(stylesPart).value_or(QByteArray());
    const QByteArray themeXml =
        themePart.isEmpty() ? QByteArray() : d.package.readPart(themePart).value_or(QByteArray());
    // Only XML that does not parse fails here. An absent part only leaves the defaults of
    // XlsxStyles.
    if (!d.book->styles.load(stylesXml, themeXml, &why))
        return fail(QStringLiteral("工作簿的样式已损坏：") + path + u' ' + why);

    // Shared strings are optional: a relationship without its part is tolerated, but a part that
    // does not parse makes the whole open fail.
    if (!sharedPart.isEmpty() && d.package.hasPart(sharedPart) &&
        !readSharedStrings(d.package, sharedPart, *d.book, &why))
        return fail(QStringLiteral("工作簿的共享字符串已损坏：") + path + u' ' + why);
    return wb;
}

// A name the spreadsheet accepts for a worksheet: no []:*?/\ characters, at most 31 characters,
// not empty and not used twice (compared without case).
static QString acceptableSheetName(const QString& wanted, const QStringList& taken, int position)
{
    QString name = wanted;
    for (QChar& c : name) {
        // Replaces the characters the spreadsheet forbids in sheet names, as well as control
        // characters below U+0020.
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    // The 31-character limit is applied before the duplicate check, so the suffix below must also
    // fit within 31.
    name = name.left(31);
    // A name that is empty or only blanks becomes "Sheet" plus its 1-based position, for example
    // "Sheet3" for the third name.
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet") + QString::number(position);
    const QString base = name;
    // Tries "(2)", "(3)" and so on until the name is free, comparing without case. For example,
    // "Data" with "data" taken becomes "Data(2)", and a 31-character name becomes its first 28
    // characters plus "(2)".
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        name = base.left(31 - int(suffix.size())) + suffix;
    }
    return name;
}

XlsxWorkbook XlsxWorkbook::create(const QStringList& names)
{
    // Each name is mended against the names already accepted, so two wanted names that collide
    // after mending still end up distinct.
    QStringList sheetNames;
    for (const QString& name : names)
        sheetNames << acceptableSheetName(name, sheetNames, int(sheetNames.size()) + 1);
    if (sheetNames.isEmpty())
        sheetNames << QStringLiteral("Sheet1");

    XlsxWorkbook wb;
    Impl& d = *wb.d;
    // d.path stays empty, which is how sheet() knows that there is no file to name in its errors.
    d.workbookPart = QStringLiteral("xl/workbook.xml");

    // The content types list the fixed parts now. A worksheet Override is appended per sheet in
    // the loop, and the closing tag after it.
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
    QString workbook = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                      "<bookViews><workbookView/></bookViews><sheets>");
    QString workbookRels =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    const QByteArray emptySheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"14.25\"/><sheetData/>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "</worksheet>";
    // Sheet i gets the part sheet{i+1}.xml, the sheetId i+1 and the relationship id rId{i+1}, so
    // these three stay in step.
    for (int i = 0; i < sheetNames.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString part = QStringLiteral("xl/worksheets/sheet") + n + QStringLiteral(".xml");
        types += QStringLiteral("<Override PartName=\"/") + part +
                 QStringLiteral(
                     "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>");
        // Sheet names are the only user text in the generated XML, so they are the only values
        // escaped.
        workbook += QStringLiteral("<sheet name=\"") + xmlEscaped(sheetNames.at(i)) + QStringLiteral("\" sheetId=\"") +
                    n + QStringLiteral("\" r:id=\"rId") + n + QStringLiteral("\"/>");
        workbookRels +=
            QStringLiteral("<Relationship Id=\"rId") + n +
            QStringLiteral("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                           "Target=\"worksheets/sheet") +
            n + QStringLiteral(".xml\"/>");
        Impl::SheetEntry entry;
        entry.name = sheetNames.at(i);
        entry.part = part;
        // Each sheet is loaded from the same empty XML in memory, so sheet() returns it at once
        // and never reads it from the package.
        entry.sheet = XlsxSheet::load(entry.name, emptySheet, d.book.get());
        d.sheets.push_back(std::move(entry));
    }
    types += QStringLiteral("</Types>");
    workbook += QStringLiteral("</sheets></workbook>");
    // The styles relationship takes the id after the last sheet, so it cannot collide with a
    // sheet's id. With two sheets it is rId3.
    workbookRels +=
        QStringLiteral("<Relationship Id=\"rId") + QString::number(sheetNames.size() + 1) +
        QStringLiteral("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                       "Target=\"styles.xml\"/></Relationships>");

    // The order of the cellXfs entries gives the cell styles NormalStyle (0), BoldStyle (1, the
    // bold font) and WrapStyle (2, wrapped text aligned to the top).
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"2\">"
        "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>"
        "<font><b/><sz val=\"11\"/><color theme=\"1\"/><name val=\"宋体\"/><family val=\"3\"/><charset "
        "val=\"134\"/></font>"
        "</fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
        "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
    const QByteArray packageRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "extended-properties\" Target=\"docProps/app.xml\"/>"
        "</Relationships>";
    const QByteArray app =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
        "<Application>sortilo</Application></Properties>";
    const QByteArray core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>sortilo</dc:creator></cp:coreProperties>";

    d.package.writePart(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    d.package.writePart(QStringLiteral("_rels/.rels"), packageRels);
    d.package.writePart(QStringLiteral("docProps/app.xml"), app);
    d.package.writePart(QStringLiteral("docProps/core.xml"), core);
    d.package.writePart(d.workbookPart, workbook.toUtf8());
    d.package.writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels.toUtf8());
    d.package.writePart(QStringLiteral("xl/styles.xml"), styles);
    // The empty sheets are written as well, so a workbook saved unchanged is still complete.
    for (const Impl::SheetEntry& entry : d.sheets)
        d.package.writePart(entry.part, emptySheet);
    // The result is not checked, because the styles are fixed XML and there is no theme.
    d.book->styles.load(styles, QByteArray());
    return wb;
}

int XlsxWorkbook::sheetCount() const
{
    return int(d->sheets.size());
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList out;
    for (const Impl::SheetEntry& s : d->sheets)
        out << s.name;
    return out;
}

// An exact match is tried first, so that of two names differing only in case the exact one is
// found. Otherwise the first match without case is taken.
int XlsxWorkbook::sheetIndex(const QString& name) const
{
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        if (d->sheets[i].name == name)
            return int(i);
    }
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        if (d->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

XlsxSheet* XlsxWorkbook::sheet(int index, QString* error)
{
    // The index in the message is 1-based, the form in which sheets are numbered to the user.
    if (index < 0 || size_t(index) >= d->sheets.size()) {
        if (error)
            *error = QStringLiteral("不存在这个工作表：") + QString::number(index + 1);
        return nullptr;
    }
    Impl::SheetEntry& entry = d->sheets[size_t(index)];
    // Loads only once. A sheet that failed keeps its error and is not retried.
    if (!entry.sheet && entry.error.isEmpty()) {
        QString why;
        // The cell budget passed on is what remains of MaxCells after the sheets already read, so
        // the limit holds for the workbook as a whole.
        entry.sheet = XlsxSheet::load(entry.name, d->package, entry.part, d->book.get(), &why,
                                      XlsxSheet::MaxCells - d->cellsRead);
        // Only a successful load uses up the budget.
        if (entry.sheet)
            d->cellsRead += entry.sheet->cellCount();
        else if (d->path.isEmpty())
            entry.error = QStringLiteral("无法读取工作表 ") + entry.name + QStringLiteral("：") + why;
        else
            entry.error = QStringLiteral("无法读取 ") + d->path + QStringLiteral(" 的工作表 ") + entry.name +
                          QStringLiteral("：") + why;
    }
    // A missing sheet always has a stored error here, either from this call or from an earlier
    // one.
    if (!entry.sheet && error)
        *error = entry.error;
    return entry.sheet.get();
}

// The name lookup follows sheetIndex(): an exact match first, then a match without case.
XlsxSheet* XlsxWorkbook::sheet(const QString& name, QString* error)
{
    const int index = sheetIndex(name);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("不存在这个工作表：") + name;
        return nullptr;
    }
    return sheet(index, error);
}

bool XlsxWorkbook::isDate1904() const
{
    return d->book->date1904;
}

// Sheets that were never loaded cannot have changed, so only the loaded ones are asked.
bool XlsxWorkbook::isModified() const
{
    for (const Impl::SheetEntry& s : d->sheets) {
        if (s.sheet && s.sheet->isModified())
            return true;
    }
    return false;
}

// The calculation chain lists the cells that hold formulas; once a formula has been overwritten
// it would point at a cell without one, which the spreadsheet reports as damage. It is rebuilt
// by the spreadsheet when missing, so it goes.
bool XlsxWorkbook::Impl::dropCalcChain(QString* error)
{
    // The workbook's relationships point at the calculation chain, so it is found through them.
    const QString relsPart = relsPartOf(workbookPart);
    const auto relsBytes = package.readPart(relsPart);
    // No .rels part means no calculation chain and nothing to do.
    if (!relsBytes)
        return true;
    pugi::xml_document rels;
    if (!OfficeXml::Load(rels, *relsBytes, error))
        return false;
    QString calcPart;
    // The next sibling is taken before a node may be removed, because a removed node can no longer
    // lead to the next one.
    for (pugi::xml_node r = rels.document_element().first_child(); r;) {
        pugi::xml_node next = r.next_sibling();
        const QString type = QString::fromUtf8(r.attribute("Type").value());
        if (type.endsWith(QLatin1String("/calcChain"))) {
            calcPart = OoxmlPackage::resolveTarget(workbookPart, QString::fromUtf8(r.attribute("Target").value()));
            // Every calcChain relationship is removed; if several exist, the last one's target is
            // the part that is deleted.
            rels.document_element().remove_child(r);
        }
        r = next;
    }
    // Without a calculation chain nothing is rewritten, so the .rels part stays byte for byte as
    // it was.
    if (calcPart.isEmpty())
        return true;
    package.writePart(relsPart, OfficeXml::Save(rels));
    package.removePart(calcPart);
    // The content types are cleaned up on a best-effort basis: a missing or unparsable part is
    // left alone and does not fail the save.
    if (const auto typesBytes = package.readPart(QStringLiteral("[Content_Types].xml"))) {
        pugi::xml_document types;
        if (OfficeXml::Load(types, *typesBytes)) {
            bool changed = false;
            for (pugi::xml_node o = types.document_element().first_child(); o;) {
                pugi::xml_node next = o.next_sibling();
                // PartName values start with "/" while package part names do not, hence the added
                // slash.
                if (QString::fromUtf8(o.attribute("PartName").value()) == u'/' + calcPart) {
                    types.document_element().remove_child(o);
                    changed = true;
                }
                o = next;
            }
            if (changed)
                package.writePart(QStringLiteral("[Content_Types].xml"), OfficeXml::Save(types));
        }
    }
    return true;
}

bool XlsxWorkbook::save(const QString& path, QString* error)
{
    // This is set if any modified sheet lost a formula, because only then can the calculation
    // chain point at a cell without one.
    bool formulasRemoved = false;
    for (Impl::SheetEntry& s : d->sheets) {
        if (s.sheet && s.sheet->isModified()) {
            // A changed sheet replaces its part whole. Unchanged sheets, and sheets never loaded,
            // keep their original bytes.
            d->package.writePart(s.part, s.sheet->xml());
            formulasRemoved = formulasRemoved || s.sheet->removedFormulas();
        }
    }
    // The chain is dropped before the package is saved, so the saved file never holds a chain that
    // no longer matches.
    if (formulasRemoved && !d->dropCalcChain(error))
        return false;
    // On failure no sheet is marked saved, so isModified() still reports the changes and a later
    // save() writes them again.
    if (!d->package.save(path, error))
        return false;
    // The saved state is set only after the package was written successfully.
    for (Impl::SheetEntry& s : d->sheets) {
        if (s.sheet)
            s.sheet->setSaved();
    }
    return true;
}
