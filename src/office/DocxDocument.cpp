/*
 * Reads and edits a Word package held in memory. open or create fill Impl with the package, the
 * main part parsed into a pugixml tree and the main part's relationship table, and the getters and
 * edits then work on that tree. Table grids, styles, list numbering and picture sources are worked
 * out only when first asked for. Every edit of the body calls changed(), which marks the main part
 * for saving and drops the cached grids, list labels and found text. Header and footer parts are
 * parsed when first used and kept in extraParts; save writes back only the parts marked changed,
 * then the package.
 */
#include "office/DocxDocument.h"

#include "office/DocxNumbering.h"
#include "office/DocxParagraphText.h"
#include "office/DocxParts.h"
#include "office/DocxRichText.h"
#include "office/DocxStyles.h"
#include "office/DocxTableWriter.h"
#include "office/DocxText.h"
#include "office/DocxXml.h"
#include "office/OfficeXml.h"
#include "office/OoxmlPackage.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <future>
#include <map>
#include <string>
#include <vector>

using DocxXml::Is;

namespace {

// Returns the UTF-8 text as it stands; no translation is looked up.
QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

// Wrappers (content controls, custom XML) are followed this deep at most.
constexpr int MaxWrapperDepth = 32;
// Grid columns stop at 63: gridBefore and spans are clamped to it, and a cell that would start at
// or past it is left out of the grid.
constexpr int MaxColumns = 63;

// One cell of a row, covering grid columns start to start + span - 1.
struct GridCell
{
    int start = 0; // first grid column, from 0
    int span = 1;
    pugi::xml_node tc; // for a vertically merged cell: the cell where the merge starts
};

// One table as rows of cells; columns is the widest row's end, so shorter rows leave gaps.
struct TableGrid
{
    pugi::xml_node table;
    int columns = 0;
    std::vector<std::vector<GridCell>> rows;
};

// Linear search for the cell covering the 0-based column; null in a gap left by gridBefore or past
// the row's last cell. With cells {start 0, span 2} and {start 2, span 1}, column 1 gives the
// first cell and column 3 gives null.
const GridCell* cellAt(const std::vector<GridCell>& row, int column)
{
    for (const GridCell& c : row) {
        if (column >= c.start && column < c.start + c.span)
            return &c;
    }
    return nullptr;
}

// Calls visit for the children of container, looking through content controls and custom XML.
template <typename Visit> void forEachBlock(pugi::xml_node container, Visit&& visit, int depth = 0)
{
    if (depth > MaxWrapperDepth)
        return;
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        // A content control is followed only into its content, custom XML as a whole; text,
        // comments and other non-element nodes are skipped.
        if (Is(child, "w:sdt"))
            forEachBlock(child.child("w:sdtContent"), visit, depth + 1);
        else if (Is(child, "w:customXml"))
            forEachBlock(child, visit, depth + 1);
        else if (child.type() == pugi::node_element)
            visit(child);
    }
}

// Lays each row out from the left: it starts at its gridBefore column and each cell takes its
// gridSpan columns. gridBefore 1 with spans 2 and 1 puts the cells at columns 1 to 2 and 3, and
// the grid is then at least 4 columns wide.
TableGrid buildGrid(pugi::xml_node table)
{
    TableGrid grid;
    grid.table = table;
    forEachBlock(table, [&grid](pugi::xml_node tr) {
        if (!Is(tr, "w:tr"))
            return;
        std::vector<GridCell> row;
        int column = std::clamp(DocxXml::IntValue(tr.child("w:trPr").child("w:gridBefore").attribute("w:val"), 0), 0,
                                MaxColumns);
        // Taken before this row is pushed and used only inside the cell loop, ahead of the
        // push_back that may move grid.rows.
        const std::vector<GridCell>* above = grid.rows.empty() ? nullptr : &grid.rows.back();
        forEachBlock(tr, [&](pugi::xml_node tc) {
            if (!Is(tc, "w:tc") || column >= MaxColumns)
                return;
            pugi::xml_node tcPr = tc.child("w:tcPr");
            // Clamped to what is left of the grid: at column 60 a gridSpan of 10 becomes 3, and a
            // value under 1 becomes 1.
            const int span =
                std::clamp(DocxXml::IntValue(tcPr.child("w:gridSpan").attribute("w:val"), 1), 1, MaxColumns - column);
            GridCell cell{column, span, tc};
            pugi::xml_node vMerge = tcPr.child("w:vMerge");
            // A vMerge without val="restart" continues a merge: the cell takes the tc of whatever
            // covers its start column in the row above, which already holds the merge's first
            // cell, so every row of the merge points at the top one. In the first row, or with
            // nothing above that column, the cell keeps its own tc.
            if (vMerge && std::strcmp(vMerge.attribute("w:val").value(), "restart") != 0 && above) {
                if (const GridCell* origin = cellAt(*above, column))
                    cell.tc = origin->tc;
            }
            row.push_back(cell);
            column += span;
        });
        grid.columns = std::max(grid.columns, column);
        grid.rows.push_back(std::move(row));
    });
    return grid;
}

// WordprocessingML calls justified text "both"; Left, and any value not listed, gives "left".
const char* alignmentValue(DocxAlignment alignment)
{
    switch (alignment) {
    case DocxAlignment::Center:
        return "center";
    case DocxAlignment::Right:
        return "right";
    case DocxAlignment::Justify:
        return "both";
    case DocxAlignment::Left:
        break;
    }
    return "left";
}

// Chooses the MIME type by the part name's extension, ignoring case; a name without a dot is taken
// whole as its extension, and anything unknown gets octet-stream.
QString mimeTypeFor(const QString& partName)
{
    const QString ext = partName.section(u'.', -1).toLower();
    if (ext == u"png")
        return QStringLiteral("image/png");
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe")
        return QStringLiteral("image/jpeg");
    if (ext == u"gif")
        return QStringLiteral("image/gif");
    if (ext == u"bmp" || ext == u"dib")
        return QStringLiteral("image/bmp");
    if (ext == u"tif" || ext == u"tiff")
        return QStringLiteral("image/tiff");
    if (ext == u"svg")
        return QStringLiteral("image/svg+xml");
    if (ext == u"webp")
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

// Escapes the characters that would end or break a double-quoted attribute. It works on the UTF-8
// bytes, which is enough because no byte of a multibyte UTF-8 sequence is an ASCII character.
std::string attributeEscaped(const QString& text)
{
    std::string out;
    for (char c : text.toStdString()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends one run. Run properties are written only for bold or for a size over 0, the size going
// to both w:sz and w:szCs. Tabs become w:tab elements between the w:t pieces and empty pieces get
// no w:t, so "a\t\tb" yields t, tab, tab, t.
void appendTextRun(pugi::xml_node paragraph, const QString& text, bool bold, int halfPoints)
{
    pugi::xml_node run = paragraph.append_child("w:r");
    if (bold || halfPoints > 0) {
        pugi::xml_node rPr = run.append_child("w:rPr");
        if (bold) {
            rPr.append_child("w:b");
            rPr.append_child("w:bCs");
        }
        if (halfPoints > 0) {
            const std::string v = std::to_string(halfPoints);
            rPr.append_child("w:sz").append_attribute("w:val") = v.c_str();
            rPr.append_child("w:szCs").append_attribute("w:val") = v.c_str();
        }
    }
    const QStringList pieces = text.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            run.append_child("w:tab");
        if (!pieces.at(i).isEmpty())
            DocxXml::SetText(run.append_child("w:t"), pieces.at(i));
    }
}

// Appends a complex field as five runs: begin, the instruction, separate, the shown result and
// end; the shown result is "1" until the reader updates the fields.
void appendField(pugi::xml_node paragraph, const char* instruction)
{
    paragraph.append_child("w:r").append_child("w:fldChar").append_attribute("w:fldCharType") = "begin";
    pugi::xml_node instr = paragraph.append_child("w:r").append_child("w:instrText");
    instr.append_attribute("xml:space") = "preserve";
    instr.text().set(instruction);
    paragraph.append_child("w:r").append_child("w:fldChar").append_attribute("w:fldCharType") = "separate";
    paragraph.append_child("w:r").append_child("w:t").text().set("1");
    paragraph.append_child("w:r").append_child("w:fldChar").append_attribute("w:fldCharType") = "end";
}

} // namespace

struct DocxDocument::Impl
{
    struct Relationship
    {
        QString type;
        QString target; // part name, resolved
        bool external = false;
    };

    OoxmlPackage package;
    QString mainPart;
    QByteArray documentBytes; // the main part's text, which the tree below is parsed in place of
    pugi::xml_document document;
    pugi::xml_node body;
    // Set by create and by every body edit through changed(); save writes the main part only when
    // it is set.
    bool documentChanged = false;

    QString relsPart;
    pugi::xml_document rels;
    bool relsChanged = false;
    // Keyed by relationship Id; where an Id appears twice, the last one read wins.
    QHash<QString, Relationship> relationships;

    pugi::xml_document contentTypes;
    bool contentTypesLoaded = false;
    bool contentTypesChanged = false;

    std::unique_ptr<DocxStyles> styles;
    std::future<std::unique_ptr<DocxStyles>> stylesLoading; // a large styles part, read on a second thread
    std::unique_ptr<DocxNumbering> numbering;
    bool numbered = false; // list labels worked out for the current body
    // Data URIs already built, by relationship Id, for HTML made without a picture list.
    QHash<QString, std::string> pictureSources;

    // Header and footer parts, loaded when first needed.
    std::map<QString, std::unique_ptr<pugi::xml_document>> extraParts;
    // Names in extraParts that save must write back.
    QSet<QString> changedParts;

    // Cleared by every body edit; tableGrids then builds the grids again from the body.
    bool gridsValid = false;
    std::vector<TableGrid> grids;

    bool bold = false;
    // Run size for typed text in half points; 0 writes no size.
    int halfPoints = 0;
    DocxAlignment alignment = DocxAlignment::Left;
    // Once set, the paragraphs that typingParagraph and appendTable create get the chosen
    // alignment.
    bool alignmentSet = false;

    // The paragraph findText matched, with the match's start and length in its text; changed()
    // clears it, so an edit in between leaves insertTable without a selection.
    pugi::xml_node selection;
    int selectionStart = 0;
    int selectionLength = 0;

    bool loadRelationships(QString* error);
    const std::vector<TableGrid>& tableGrids();
    const GridCell* cell(int table, int row, int column);
    const DocxStyles& stylesOf();
    void startLoadingStyles();
    const DocxNumbering& numberingOf();
    QString partOfType(const char* type) const;
    std::string pictureSource(const char* id, QList<DocxPicture>* pictures);

    void changed();
    pugi::xml_node sectionEnd();
    pugi::xml_node lastBlock();
    pugi::xml_node typingParagraph();
    std::vector<pugi::xml_node> sections();
    pugi::xml_node partRoot(const QString& partName);
    QString partFor(pugi::xml_node sectPr, const char* referenceName);
    QString addPart(const char* kind, const QByteArray& bytes, const char* relationshipType, const char* contentType);
    QString addRelationship(const char* type, const QString& target);
    void ensureParagraphAfterTables();
    std::vector<pugi::xml_node> headerFooterRoots();
};

// Finds the relationship part beside the main part (word/document.xml gives
// word/_rels/document.xml.rels) and loads it. With no such part an empty Relationships document is
// used and loading succeeds, so added relationships still have a root to go under.
bool DocxDocument::Impl::loadRelationships(QString* error)
{
    const int slash = mainPart.lastIndexOf(u'/');
    relsPart = mainPart.left(slash + 1) + QLatin1String("_rels/") + mainPart.mid(slash + 1) + QLatin1String(".rels");
    relationships.clear();
    if (!package.hasPart(relsPart)) {
        rels.reset();
        rels.append_child("Relationships").append_attribute("xmlns") =
            "http://schemas.openxmlformats.org/package/2006/relationships";
        return true;
    }
    const std::optional<QByteArray> bytes = package.readPart(relsPart, error);
    if (!bytes)
        return false;
    QString why;
    if (!OfficeXml::Load(rels, *bytes, &why)) {
        if (error)
            *error = tr("文档的关系表无法读取：") + why;
        return false;
    }
    // Children are matched by local name, whatever their prefix; internal targets are resolved
    // against the main part, external ones kept as written.
    for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling()) {
        if (std::strcmp(OfficeXml::LocalName(r.name()), "Relationship") != 0)
            continue;
        Relationship rel;
        rel.type = QString::fromUtf8(r.attribute("Type").value());
        rel.external = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
        const QString target = QString::fromUtf8(r.attribute("Target").value());
        rel.target = rel.external ? target : OoxmlPackage::resolveTarget(mainPart, target);
        relationships.insert(QString::fromUtf8(r.attribute("Id").value()), rel);
    }
    return true;
}

// Only tables at the body's top level, looking through wrappers, get a grid: a table nested in a
// cell is not counted. The grids last until the next changed().
const std::vector<TableGrid>& DocxDocument::Impl::tableGrids()
{
    if (!gridsValid) {
        grids.clear();
        forEachBlock(body, [this](pugi::xml_node block) {
            if (Is(block, "w:tbl"))
                grids.push_back(buildGrid(block));
        });
        gridsValid = true;
    }
    return grids;
}

// Table, row and column are 1-based; null when any is out of range or the column falls in a gap of
// that row.
const GridCell* DocxDocument::Impl::cell(int table, int row, int column)
{
    const std::vector<TableGrid>& all = tableGrids();
    if (table < 1 || size_t(table) > all.size())
        return nullptr;
    const TableGrid& grid = all[size_t(table - 1)];
    if (row < 1 || size_t(row) > grid.rows.size() || column < 1)
        return nullptr;
    return cellAt(grid.rows[size_t(row - 1)], column - 1);
}

// The first internal target of that type met while walking the hash; where there are several,
// which comes first does not follow the order they were read in.
QString DocxDocument::Impl::partOfType(const char* type) const
{
    for (const Relationship& rel : std::as_const(relationships)) {
        if (rel.type == QLatin1String(type) && !rel.external)
            return rel.target;
    }
    return {};
}

// Reads the numbering part once; when it is absent or cannot be parsed, the numbering is built
// from an empty document. The labels of the body's lists are worked out again after every
// changed().
const DocxNumbering& DocxDocument::Impl::numberingOf()
{
    if (!numbering) {
        QByteArray bytes; // parsed in place: it outlives doc
        pugi::xml_document doc;
        const QString name = partOfType(DocxParts::NumberingType);
        if (!name.isEmpty()) {
            bytes = package.readPart(name).value_or(QByteArray());
            if (!bytes.isEmpty() && OfficeXml::LoadInPlace(doc, bytes))
                DocxXml::NormalisePrefixes(doc);
        }
        numbering = std::make_unique<DocxNumbering>(doc);
    }
    if (!numbered) {
        numbering->number(body);
        numbered = true;
    }
    return *numbering;
}

namespace {

// Styles parts this large are parsed on a second thread while the body is being read (those of
// Word's own templates hold hundreds of KB of latent styles).
constexpr qsizetype StylesOnAThreadFrom = 64 * 1024;

// Takes the bytes by value, so a second thread parses a copy it owns; empty bytes give styles
// built from an empty document.
std::unique_ptr<DocxStyles> parseStyles(QByteArray bytes)
{
    pugi::xml_document doc; // parsed in place: bytes outlive it
    if (!bytes.isEmpty() && OfficeXml::LoadInPlace(doc, bytes))
        DocxXml::NormalisePrefixes(doc);
    return std::make_unique<DocxStyles>(doc);
}

} // namespace

// Takes the second thread's result when one was started: get waits for it, rethrows what the
// thread threw and leaves the future empty, so this happens once. Otherwise the styles part is
// parsed here, or an empty document when there is none.
const DocxStyles& DocxDocument::Impl::stylesOf()
{
    if (!styles && stylesLoading.valid())
        styles = stylesLoading.get();
    if (!styles) {
        const QString stylesPart = partOfType(DocxParts::StylesType);
        styles = parseStyles(stylesPart.isEmpty() ? QByteArray() : package.readPart(stylesPart).value_or(QByteArray()));
    }
    return *styles;
}

// Starts a second thread only for styles parts of 64 KiB or more; a smaller or unreadable part is
// left to stylesOf, which reads it again.
void DocxDocument::Impl::startLoadingStyles()
{
    const QString stylesPart = partOfType(DocxParts::StylesType);
    if (stylesPart.isEmpty())
        return;
    std::optional<QByteArray> bytes = package.readPart(stylesPart);
    if (!bytes || bytes->size() < StylesOnAThreadFrom)
        return; // read when first needed
    try {
        stylesLoading = std::async(std::launch::async, parseStyles, std::move(*bytes));
    } catch (const std::system_error&) {
        // No thread to be had: read when first needed.
    }
}

// Gives the src for a picture's relationship Id. With a picture list, each part is read into it
// once under "docx-media:" plus its part name, and that name, escaped for an attribute, is
// returned; without one, the part becomes a data URI cached by Id. An unknown Id, an external or
// empty target or an unreadable part gives an empty string.
std::string DocxDocument::Impl::pictureSource(const char* id, QList<DocxPicture>* pictures)
{
    const QString relId = QString::fromUtf8(id);
    auto rel = relationships.constFind(relId);
    if (rel == relationships.constEnd() || rel->external || rel->target.isEmpty())
        return {};
    if (pictures) {
        const QString name = QLatin1String("docx-media:") + rel->target;
        bool known = false;
        for (const DocxPicture& p : std::as_const(*pictures)) {
            if (p.name == name) {
                known = true;
                break;
            }
        }
        if (!known) {
            const std::optional<QByteArray> bytes = package.readPart(rel->target);
            if (!bytes)
                return {};
            pictures->append({name, *bytes});
        }
        return attributeEscaped(name);
    }
    auto cached = pictureSources.constFind(relId);
    if (cached != pictureSources.constEnd())
        return *cached;
    std::string src;
    if (const std::optional<QByteArray> bytes = package.readPart(rel->target)) {
        // word/media/a.png gives "data:image/png;base64," followed by the part's bytes in base64.
        src = "data:" + mimeTypeFor(rel->target).toStdString() + ";base64,";
        const QByteArray base64 = bytes->toBase64();
        src.append(base64.constData(), size_t(base64.size()));
    }
    // An unreadable part is cached as well, as an empty source, and is not read again.
    pictureSources.insert(relId, src);
    return src;
}

// Called after every edit of the body.
void DocxDocument::Impl::changed()
{
    documentChanged = true;
    gridsValid = false;
    numbered = false;
    selection = pugi::xml_node();
}

// The body's last element when it is the final w:sectPr, skipping trailing text and comments; null
// otherwise.
pugi::xml_node DocxDocument::Impl::sectionEnd()
{
    pugi::xml_node sectPr = body.last_child();
    while (sectPr && sectPr.type() != pugi::node_element)
        sectPr = sectPr.previous_sibling();
    if (Is(sectPr, "w:sectPr"))
        return sectPr;
    return pugi::xml_node();
}

// The last block before the final sectPr, counting content controls and custom XML as blocks; null
// for an empty body.
pugi::xml_node DocxDocument::Impl::lastBlock()
{
    pugi::xml_node end = sectionEnd();
    for (pugi::xml_node n = end ? end.previous_sibling() : body.last_child(); n; n = n.previous_sibling()) {
        if (Is(n, "w:p") || Is(n, "w:tbl") || Is(n, "w:sdt") || Is(n, "w:customXml"))
            return n;
    }
    return pugi::xml_node();
}

// Text is typed into the last paragraph when the body ends with one; after a table or wrapper, or
// in an empty body, a new paragraph goes before the final sectPr, with the chosen alignment if one
// was set.
pugi::xml_node DocxDocument::Impl::typingParagraph()
{
    pugi::xml_node last = lastBlock();
    if (Is(last, "w:p"))
        return last;
    pugi::xml_node end = sectionEnd();
    pugi::xml_node p = end ? body.insert_child_before("w:p", end) : body.append_child("w:p");
    if (alignmentSet) {
        DocxXml::SetValue(DocxXml::EnsureProperties(p, "w:pPr"), "w:jc", alignmentValue(alignment),
                          DocxXml::ParagraphPropertyOrder);
    }
    return p;
}

// Lists the sectPr that ends each section: those in top-level paragraphs' properties in order,
// then the body's final one. A body without a final one gets a copy of the template's appended, so
// even reading the header text can change the tree.
std::vector<pugi::xml_node> DocxDocument::Impl::sections()
{
    std::vector<pugi::xml_node> result;
    forEachBlock(body, [&result](pugi::xml_node block) {
        if (Is(block, "w:p")) {
            if (pugi::xml_node s = block.child("w:pPr").child("w:sectPr"))
                result.push_back(s);
        }
    });
    pugi::xml_node end = sectionEnd();
    if (!end) {
        pugi::xml_document defaults;
        OfficeXml::Load(defaults, DocxParts::Document());
        end = body.append_copy(defaults.document_element().child("w:body").child("w:sectPr"));
    }
    result.push_back(end);
    return result;
}

// Parses a header or footer part once and keeps it; a part that cannot be read or parsed gives
// null, is not kept and is tried again on the next call.
pugi::xml_node DocxDocument::Impl::partRoot(const QString& partName)
{
    auto it = extraParts.find(partName);
    if (it == extraParts.end()) {
        auto doc = std::make_unique<pugi::xml_document>();
        const std::optional<QByteArray> bytes = package.readPart(partName);
        if (!bytes || !OfficeXml::Load(*doc, *bytes))
            return pugi::xml_node();
        DocxXml::NormalisePrefixes(*doc);
        it = extraParts.emplace(partName, std::move(doc)).first;
    }
    return it->second->document_element();
}

// Only a default reference counts, one whose w:type is absent or "default"; first-page and
// even-page ones are skipped. Its target must be internal and present in the package.
QString DocxDocument::Impl::partFor(pugi::xml_node sectPr, const char* referenceName)
{
    for (pugi::xml_node ref = sectPr.child(referenceName); ref; ref = ref.next_sibling(referenceName)) {
        const char* type = ref.attribute("w:type").value();
        if (*type && std::strcmp(type, "default") != 0)
            continue;
        auto rel = relationships.constFind(QString::fromUtf8(ref.attribute("r:id").value()));
        if (rel != relationships.constEnd() && !rel->external && package.hasPart(rel->target))
            return rel->target;
    }
    return {};
}

// Picks the first free rIdN counting up from the number of relationships plus one: with rId1 to
// rId3 taken it gives rId4. The Target is written relative to the main part's folder by dropping
// as many leading characters as that folder's path has, which suits the parts addPart names there.
QString DocxDocument::Impl::addRelationship(const char* type, const QString& target)
{
    int n = relationships.size() + 1;
    QString id;
    do {
        id = QLatin1String("rId") + QString::number(n++);
    } while (relationships.contains(id));
    pugi::xml_node r = rels.document_element().append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = type;
    const int slash = mainPart.lastIndexOf(u'/');
    r.append_attribute("Target") = target.mid(slash + 1).toUtf8().constData();
    relationships.insert(id, {QString::fromUtf8(type), target, false});
    relsChanged = true;
    return id;
}

// Creates a part beside the main part under the first free name kind1.xml, kind2.xml and so on,
// free meaning neither in the package nor in extraParts. It registers the part's content type as
// an Override and returns the Id of a new relationship to it from the main part.
QString DocxDocument::Impl::addPart(const char* kind, const QByteArray& bytes, const char* relationshipType,
                                    const char* contentType)
{
    // The section will refer to the new part with r:id: make sure the prefix is declared.
    pugi::xml_node root = document.document_element();
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = DocxXml::RelationshipNamespace;

    const QString folder = mainPart.left(mainPart.lastIndexOf(u'/') + 1);
    QString name;
    for (int n = 1;; ++n) {
        name = folder + QLatin1String(kind) + QString::number(n) + QLatin1String(".xml");
        if (!package.hasPart(name) && extraParts.find(name) == extraParts.end())
            break;
    }
    auto doc = std::make_unique<pugi::xml_document>();
    OfficeXml::Load(*doc, bytes);
    extraParts.emplace(name, std::move(doc));
    changedParts.insert(name);

    // The content types are read once; when missing or unparseable the template's are used, so the
    // Override always has a Types root.
    if (!contentTypesLoaded) {
        const std::optional<QByteArray> types = package.readPart(QStringLiteral("[Content_Types].xml"));
        if (!types || !OfficeXml::Load(contentTypes, *types))
            OfficeXml::Load(contentTypes, DocxParts::ContentTypes());
        contentTypesLoaded = true;
    }
    pugi::xml_node o = contentTypes.document_element().append_child("Override");
    o.append_attribute("PartName") = (u'/' + name).toUtf8().constData();
    o.append_attribute("ContentType") = contentType;
    contentTypesChanged = true;

    return addRelationship(relationshipType, name);
}

// The header and footer parts the relationships name, each once and sorted by name, leaving out
// those that fail to load.
std::vector<pugi::xml_node> DocxDocument::Impl::headerFooterRoots()
{
    std::vector<pugi::xml_node> roots;
    QStringList names;
    for (const Relationship& rel : std::as_const(relationships)) {
        if ((rel.type == QLatin1String(DocxParts::HeaderType) || rel.type == QLatin1String(DocxParts::FooterType)) &&
            !rel.external && !names.contains(rel.target))
            names.append(rel.target);
    }
    names.sort();
    for (const QString& name : std::as_const(names)) {
        if (pugi::xml_node root = partRoot(name))
            roots.push_back(root);
    }
    return roots;
}

// Adds an empty paragraph after the body's last block when that block is a table or a wrapper,
// before the final sectPr if there is one; save calls it before writing the main part.
void DocxDocument::Impl::ensureParagraphAfterTables()
{
    pugi::xml_node last = lastBlock();
    if (last && !Is(last, "w:p")) {
        pugi::xml_node end = sectionEnd();
        if (end)
            body.insert_child_before("w:p", end);
        else
            body.append_child("w:p");
    }
}

DocxDocument::DocxDocument() : d(std::make_unique<Impl>()) {}

DocxDocument::DocxDocument(DocxDocument&&) noexcept = default;
DocxDocument& DocxDocument::operator=(DocxDocument&&) noexcept = default;
DocxDocument::~DocxDocument() = default;

// Rejects OLE compound files, then opens the package, finds the main part, checks its unpacked
// size before reading it and parses it in place into d.document.
std::optional<DocxDocument> DocxDocument::open(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<DocxDocument> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Legacy .doc files and password-protected documents are OLE compound files, not zip packages.
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return fail(tr("这是旧版 Word 文档（.doc）或设置了密码的文档，不能直接读取：") + path);
    }
    QString why;
    std::optional<OoxmlPackage> package = OoxmlPackage::open(path, &why);
    if (!package)
        return fail(why);

    DocxDocument doc;
    Impl& d = *doc.d;
    d.package = std::move(*package);

    // The main part is named by the package relationships; word/document.xml by convention.
    pugi::xml_document packageRels;
    // The first package relationship whose type ends in /officeDocument names the main part; with
    // no rels part, no such relationship or a target not in the package, word/document.xml is
    // used.
    if (const std::optional<QByteArray> bytes = d.package.readPart(QStringLiteral("_rels/.rels"))) {
        if (OfficeXml::Load(packageRels, *bytes)) {
            for (pugi::xml_node r = packageRels.document_element().first_child(); r; r = r.next_sibling()) {
                const QString type = QString::fromUtf8(r.attribute("Type").value());
                if (type.endsWith(QLatin1String("/officeDocument"))) {
                    d.mainPart =
                        OoxmlPackage::resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
                    break;
                }
            }
        }
    }
    if (d.mainPart.isEmpty() || !d.package.hasPart(d.mainPart))
        d.mainPart = QStringLiteral("word/document.xml");
    if (!d.package.hasPart(d.mainPart))
        return fail(tr("不是有效的 Word 文档：缺少正文部分 word/document.xml：") + path);

    {
        const std::unique_ptr<OoxmlPartReader> body = d.package.openPart(d.mainPart, &why);
        if (!body)
            return fail(why);
        // Checked on the part's reported size before any of it is unpacked; the message gives
        // whole MB, rounded down by the shift.
        if (body->size() > MaxBodySize)
            return fail(tr("Word 文档的正文太大（解压后 %1 MB，最多 %2 MB），不能读取：")
                            .arg(body->size() >> 20)
                            .arg(MaxBodySize >> 20) +
                        path);
    }
    // The relationships first: they name the styles part, which is then parsed on a second thread
    // while this one parses the body. A fault in them is reported after those of the body.
    QString relationshipsError;
    const bool relationshipsRead = d.loadRelationships(&relationshipsError);
    // The styles part is found through the relationships, so the thread starts only when they were
    // read.
    if (relationshipsRead)
        d.startLoadingStyles();
    std::optional<QByteArray> bytes = d.package.readPart(d.mainPart, &why);
    if (!bytes)
        return fail(why);
    d.documentBytes = std::move(*bytes);
    if (!OfficeXml::LoadInPlace(d.document, d.documentBytes, &why))
        return fail(tr("Word 文档的正文无法读取：") + path + u' ' + why);
    DocxXml::NormalisePrefixes(d.document);
    pugi::xml_node root = d.document.document_element();
    d.body = root.child("w:body");
    if (!Is(root, "w:document") || !d.body)
        return fail(tr("不是有效的 Word 文档：正文部分没有 w:body：") + path);
    if (!relationshipsRead)
        return fail(relationshipsError + u' ' + path);
    return doc;
}

// Builds a new package from the template parts. The main part is only parsed here and reaches the
// package at save, as documentChanged is set; the relationships are then read from the rels part
// just written.
DocxDocument DocxDocument::create()
{
    DocxDocument doc;
    Impl& d = *doc.d;
    d.package = OoxmlPackage::create();
    d.package.writePart(QStringLiteral("[Content_Types].xml"), DocxParts::ContentTypes());
    d.package.writePart(QStringLiteral("_rels/.rels"), DocxParts::PackageRelationships());
    d.package.writePart(QStringLiteral("docProps/core.xml"), DocxParts::CoreProperties());
    d.package.writePart(QStringLiteral("docProps/app.xml"), DocxParts::AppProperties());
    d.package.writePart(QStringLiteral("word/styles.xml"), DocxParts::Styles());
    d.package.writePart(QStringLiteral("word/settings.xml"), DocxParts::Settings());
    d.package.writePart(QStringLiteral("word/_rels/document.xml.rels"), DocxParts::DocumentRelationships());
    d.mainPart = QStringLiteral("word/document.xml");
    OfficeXml::Load(d.document, DocxParts::Document());
    d.body = d.document.document_element().child("w:body");
    d.documentChanged = true;
    d.loadRelationships(nullptr);
    return doc;
}

int DocxDocument::tableCount() const
{
    return int(d->tableGrids().size());
}

int DocxDocument::rowCount(int table) const
{
    const std::vector<TableGrid>& grids = d->tableGrids();
    if (table < 1 || size_t(table) > grids.size())
        return 0;
    return int(grids[size_t(table - 1)].rows.size());
}

int DocxDocument::columnCount(int table) const
{
    const std::vector<TableGrid>& grids = d->tableGrids();
    if (table < 1 || size_t(table) > grids.size())
        return 0;
    return grids[size_t(table - 1)].columns;
}

// False also for a column that falls in a gap of that row.
bool DocxDocument::hasCell(int table, int row, int column) const
{
    return d->cell(table, row, column) != nullptr;
}

// For a cell that continues a vertical merge, the text comes from the cell where the merge starts.
QString DocxDocument::cellFirstParagraphText(int table, int row, int column) const
{
    const GridCell* c = d->cell(table, row, column);
    if (!c)
        return {};
    return DocxText::paragraphText(DocxText::firstParagraph(c->tc));
}

QString DocxDocument::cellText(int table, int row, int column) const
{
    const GridCell* c = d->cell(table, row, column);
    return c ? DocxText::containerText(c->tc) : QString();
}

// Pictures are gathered into the list when one is given and inlined as data URIs otherwise; list
// labels are worked out only when the cell asks for numbering.
QString DocxDocument::cellHtml(int table, int row, int column, QList<DocxPicture>* pictures) const
{
    const GridCell* c = d->cell(table, row, column);
    if (!c)
        return {};
    Impl* impl = d.get();
    const DocxRichText rich(
        impl->stylesOf(), [impl, pictures](const char* id) { return impl->pictureSource(id, pictures); },
        [impl] { return &impl->numberingOf(); });
    return rich.containerHtml(c->tc);
}

// Paragraphs at the body's top level, including those inside wrappers; paragraphs in table cells
// are not listed.
QStringList DocxDocument::paragraphTexts() const
{
    QStringList texts;
    forEachBlock(d->body, [&texts](pugi::xml_node block) {
        if (Is(block, "w:p"))
            texts.append(DocxText::paragraphText(block));
    });
    return texts;
}

// The default header of the last section; empty when it has none.
QString DocxDocument::headerText() const
{
    const std::vector<pugi::xml_node> all = d->sections();
    const QString part = d->partFor(all.back(), "w:headerReference");
    return part.isEmpty() ? QString() : DocxText::containerText(d->partRoot(part));
}

QString DocxDocument::footerText() const
{
    const std::vector<pugi::xml_node> all = d->sections();
    const QString part = d->partFor(all.back(), "w:footerReference");
    return part.isEmpty() ? QString() : DocxText::containerText(d->partRoot(part));
}

void DocxDocument::setBold(bool bold)
{
    d->bold = bold;
}

// Rounds to half points: 10.5 gives 21 and 10.3 gives 21. Zero, a negative size or one of 1638 or
// more turns the size off.
void DocxDocument::setFontSize(double points)
{
    d->halfPoints = points > 0 && points < 1638 ? int(points * 2 + 0.5) : 0;
}

// Applies now to the paragraph being typed into, creating one after a table, and later to the
// paragraphs typingParagraph and appendTable create.
void DocxDocument::setAlignment(DocxAlignment alignment)
{
    d->alignment = alignment;
    d->alignmentSet = true;
    pugi::xml_node p = d->typingParagraph();
    DocxXml::SetValue(DocxXml::EnsureProperties(p, "w:pPr"), "w:jc", alignmentValue(alignment),
                      DocxXml::ParagraphPropertyOrder);
    d->changed();
}

// Each line break starts a new paragraph, so "a\nb" puts a in the current paragraph and b in a new
// one; an empty line still makes its paragraph. The text goes through XmlSafe before it is split.
void DocxDocument::typeText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = DocxXml::XmlSafe(text).split(lineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            typeParagraph();
        if (!lines.at(i).isEmpty())
            appendTextRun(d->typingParagraph(), lines.at(i), d->bold, d->halfPoints);
    }
    d->changed();
}

// The new paragraph copies the current one's properties, but not a sectPr among them, so no extra
// section break is made.
void DocxDocument::typeParagraph()
{
    pugi::xml_node current = d->typingParagraph();
    pugi::xml_node next = d->body.insert_child_after("w:p", current);
    if (pugi::xml_node pPr = current.child("w:pPr")) {
        pugi::xml_node copy = next.append_copy(pPr);
        copy.remove_child("w:sectPr");
    }
    d->changed();
}

// Gives every section a default header: sections without one share a single new header part,
// referenced first in their sectPr. Each distinct part then gets the text as a new first paragraph
// in the Header style, with line breaks turned into spaces.
void DocxDocument::setHeaderText(const QString& text, DocxAlignment alignment)
{
    QString created;
    QString createdId;
    QSet<QString> done;
    for (pugi::xml_node sectPr : d->sections()) {
        QString part = d->partFor(sectPr, "w:headerReference");
        if (part.isEmpty()) {
            if (created.isEmpty()) {
                createdId =
                    d->addPart("header", DocxParts::EmptyHeader(), DocxParts::HeaderType, DocxParts::HeaderContentType);
                created = d->relationships.value(createdId).target;
            }
            pugi::xml_node ref = sectPr.prepend_child("w:headerReference");
            ref.append_attribute("w:type") = "default";
            ref.append_attribute("r:id") = createdId.toUtf8().constData();
            part = created;
        }
        // Sections sharing a part get the paragraph only once.
        if (done.contains(part))
            continue;
        done.insert(part);
        pugi::xml_node root = d->partRoot(part);
        if (!root)
            continue;
        pugi::xml_node p = root.prepend_child("w:p");
        pugi::xml_node pPr = p.append_child("w:pPr");
        DocxXml::SetValue(pPr, "w:pStyle", "Header", DocxXml::ParagraphPropertyOrder);
        DocxXml::SetValue(pPr, "w:jc", alignmentValue(alignment), DocxXml::ParagraphPropertyOrder);
        appendTextRun(p, DocxXml::XmlSafe(text).remove(u'\r').replace(u'\n', u' '), false, 0);
        d->changedParts.insert(part);
    }
    // The body's sectPr elements may have gained references.
    d->changed();
}

// Appends, to every section's default footer, a centred paragraph reading 第 PAGE 页 共 NUMPAGES 页
// with both numbers as fields; sections without a footer share one new footer part.
void DocxDocument::addPageNumberFooter()
{
    QString created;
    QString createdId;
    QSet<QString> done;
    for (pugi::xml_node sectPr : d->sections()) {
        QString part = d->partFor(sectPr, "w:footerReference");
        if (part.isEmpty()) {
            if (created.isEmpty()) {
                createdId =
                    d->addPart("footer", DocxParts::EmptyFooter(), DocxParts::FooterType, DocxParts::FooterContentType);
                created = d->relationships.value(createdId).target;
            }
            // Header and footer references come first in a section, in any order among themselves.
            pugi::xml_node after;
            // The new reference goes after the last header or footer reference, or first when
            // there is none.
            for (pugi::xml_node n = sectPr.first_child(); n; n = n.next_sibling()) {
                if (Is(n, "w:headerReference") || Is(n, "w:footerReference"))
                    after = n;
            }
            pugi::xml_node ref = after ? sectPr.insert_child_after("w:footerReference", after)
                                       : sectPr.prepend_child("w:footerReference");
            ref.append_attribute("w:type") = "default";
            ref.append_attribute("r:id") = createdId.toUtf8().constData();
            part = created;
        }
        if (done.contains(part))
            continue;
        done.insert(part);
        pugi::xml_node root = d->partRoot(part);
        if (!root)
            continue;
        pugi::xml_node p = root.append_child("w:p");
        pugi::xml_node pPr = p.append_child("w:pPr");
        DocxXml::SetValue(pPr, "w:pStyle", "Footer", DocxXml::ParagraphPropertyOrder);
        DocxXml::SetValue(pPr, "w:jc", "center", DocxXml::ParagraphPropertyOrder);
        appendTextRun(p, QStringLiteral("第 "), false, 0);
        appendField(p, " PAGE ");
        appendTextRun(p, QStringLiteral(" 页 共 "), false, 0);
        appendField(p, " NUMPAGES ");
        appendTextRun(p, QStringLiteral(" 页"), false, 0);
        d->changedParts.insert(part);
    }
    d->changed();
}

// Sets the alignment of every paragraph in each distinct default footer; the body is untouched, so
// changed() is not called.
void DocxDocument::setFooterAlignment(DocxAlignment alignment)
{
    QSet<QString> done;
    for (pugi::xml_node sectPr : d->sections()) {
        const QString part = d->partFor(sectPr, "w:footerReference");
        if (part.isEmpty() || done.contains(part))
            continue;
        done.insert(part);
        DocxText::forEachParagraph(d->partRoot(part), [alignment](pugi::xml_node p) {
            DocxXml::SetValue(DocxXml::EnsureProperties(p, "w:pPr"), "w:jc", alignmentValue(alignment),
                              DocxXml::ParagraphPropertyOrder);
            return true;
        });
        d->changedParts.insert(part);
    }
}

// Selects the first case-insensitive match in the first body paragraph, in forEachParagraph's
// order, that contains the text. The previous selection is dropped even when nothing is found, and
// empty text finds nothing.
bool DocxDocument::findText(const QString& text)
{
    d->selection = pugi::xml_node();
    if (text.isEmpty())
        return false;
    DocxText::forEachParagraph(d->body, [this, &text](pugi::xml_node p) {
        const DocxParagraphText paragraph(p);
        const qsizetype at = paragraph.text().indexOf(text, 0, Qt::CaseInsensitive);
        if (at < 0)
            return true;
        d->selection = p;
        d->selectionStart = int(at);
        d->selectionLength = int(text.size());
        return false;
    });
    return bool(d->selection);
}

int DocxDocument::replaceAll(const QString& text, const QString& replacement)
{
    return replaceAll(QList<QPair<QString, QString>>{{text, replacement}});
}

// Replaces every listed text, ignoring case, in the body and then in every header and footer part,
// and returns the number of replacements; empty search texts are skipped.
int DocxDocument::replaceAll(const QList<QPair<QString, QString>>& replacements)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    struct Pattern
    {
        QString text;
        QString safe;
        int length; // of the replacement as the paragraph text shows it
    };
    QList<Pattern> patterns;
    for (const auto& [text, replacement] : replacements) {
        if (text.isEmpty())
            continue;
        // For a replacement "a\r\nb" the paragraph then shows "a b", a length of 3.
        const QString safe = DocxXml::XmlSafe(replacement);
        // Line breaks become one w:br each, which the paragraph text shows as one character.
        patterns.append({text, safe, int(QString(safe).replace(lineBreak, QStringLiteral(" ")).size())});
    }
    if (patterns.isEmpty())
        return 0;
    auto replaceIn = [&](pugi::xml_node container) {
        int count = 0;
        DocxText::forEachParagraph(container, [&](pugi::xml_node p) {
            DocxParagraphText paragraph(p);
            qsizetype from = 0;
            for (;;) {
                // The earliest occurrence of any text; the first listed where two start together.
                qsizetype at = -1;
                const Pattern* found = nullptr;
                for (const Pattern& pattern : std::as_const(patterns)) {
                    const qsizetype i = paragraph.text().indexOf(pattern.text, from, Qt::CaseInsensitive);
                    if (i >= 0 && (at < 0 || i < at)) {
                        at = i;
                        found = &pattern;
                    }
                }
                if (!found)
                    break;
                // Replacing "x" by "xx" in "x" matches at 0 and searches on from 2, so it counts
                // one replacement and stops.
                paragraph.replace(int(at), int(found->text.size()), found->safe);
                ++count;
                // What was put in is never searched again.
                from = at + found->length;
            }
            return true;
        });
        return count;
    };
    int total = replaceIn(d->body);
    // Only body replacements mark the main part; header and footer parts are marked in
    // changedParts one by one.
    if (total > 0)
        d->changed();
    for (const QString& name : [this] {
             QStringList names;
             for (const auto& rel : std::as_const(d->relationships)) {
                 if ((rel.type == QLatin1String(DocxParts::HeaderType) ||
                      rel.type == QLatin1String(DocxParts::FooterType)) &&
                     !rel.external && !names.contains(rel.target))
                     names.append(rel.target);
             }
             return names;
         }()) {
        pugi::xml_node root = d->partRoot(name);
        if (!root)
            continue;
        const int count = replaceIn(root);
        if (count > 0)
            d->changedParts.insert(name);
        total += count;
    }
    return total;
}

// With a selection from findText, the paragraph is split at the match, the matched text removed
// from the second half and the table put before that half. Without one, the table goes at the top
// of the body, before its first paragraph, which is added when the body starts with anything else.
void DocxDocument::insertTable(const QList<QStringList>& rows, const DocxTableOptions& options)
{
    if (d->selection) {
        pugi::xml_node first = d->selection;
        DocxParagraphText before(first);
        pugi::xml_node after = before.splitAt(d->selectionStart);
        DocxParagraphText(after).replace(0, d->selectionLength, QString());
        DocxTableWriter::insertTable(after.parent(), after, rows, options);
        // A placeholder standing alone in its paragraph leaves no empty line before the table.
        if (before.text().isEmpty())
            first.parent().remove_child(first);
    } else {
        pugi::xml_node start = d->body.first_child();
        while (start && start.type() != pugi::node_element)
            start = start.next_sibling();
        if (!Is(start, "w:p"))
            start = start ? d->body.insert_child_before("w:p", start) : d->body.prepend_child("w:p");
        DocxTableWriter::insertTable(d->body, start, rows, options);
    }
    d->changed();
}

// Puts the table before the final sectPr, then an empty paragraph after it, aligned as chosen, for
// later typing.
void DocxDocument::appendTable(const QList<QStringList>& rows, const DocxTableOptions& options)
{
    pugi::xml_node end = d->sectionEnd();
    DocxTableWriter::insertTable(d->body, end, rows, options);
    pugi::xml_node p = end ? d->body.insert_child_before("w:p", end) : d->body.append_child("w:p");
    if (d->alignmentSet) {
        DocxXml::SetValue(DocxXml::EnsureProperties(p, "w:pPr"), "w:jc", alignmentValue(d->alignment),
                          DocxXml::ParagraphPropertyOrder);
    }
    d->changed();
}

// Formats only the top-level tables that tableGrids lists.
void DocxDocument::formatTables(bool greyHeaderRow)
{
    for (const TableGrid& grid : d->tableGrids())
        DocxTableWriter::formatTable(grid.table, greyHeaderRow);
    d->changed();
}

// Writes back only what was marked: the main part, after making sure it ends in a paragraph, then
// the relationships, the content types and the changed header and footer parts, and finally the
// package to path.
bool DocxDocument::save(const QString& path, QString* error)
{
    if (d->documentChanged) {
        d->ensureParagraphAfterTables();
        d->package.writePart(d->mainPart, OfficeXml::Save(d->document));
    }
    if (d->relsChanged)
        d->package.writePart(d->relsPart, OfficeXml::Save(d->rels));
    if (d->contentTypesChanged)
        d->package.writePart(QStringLiteral("[Content_Types].xml"), OfficeXml::Save(d->contentTypes));
    for (const QString& name : std::as_const(d->changedParts)) {
        auto it = d->extraParts.find(name);
        if (it != d->extraParts.end())
            d->package.writePart(name, OfficeXml::Save(*it->second));
    }
    return d->package.save(path, error);
}
