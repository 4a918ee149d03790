/*
 * Builds the fixed XML parts of a new, empty .docx package as UTF-8 byte arrays, each prefixed
 * with the same XML declaration through part(). The content types, package relationships and
 * document relationships name one another's parts by path, so together they form a consistent
 * minimal package. Any part added beyond these needs its own content type, by extension or
 * override, and a relationship that points at it.
 */
#include "office/DocxParts.h"

namespace DocxParts {

namespace {

// Declares UTF-8 and standalone, matching the UTF-8 bytes these functions return.
constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Namespaces for the w: parts; r: is declared so that relationship ids can be used in their
// content.
constexpr const char* WordNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QByteArray part(const char* body)
{
    return QByteArray(Declaration) + body;
}

} // namespace

QByteArray ContentTypes()
{
    // png and jpeg are mapped by extension, so picture parts with those extensions need no
    // override. Each of the five fixed XML parts gets an override; header and footer parts are not
    // listed here, and DocxParts.h provides their content types.
    return part("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
                "vnd.openxmlformats-package.core-properties+xml\"/>"
                "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                "</Types>");
}

QByteArray PackageRelationships()
{
    // Relationship ids rId1..rId3 are taken here, for the main document, the core properties and
    // the app properties.
    return part("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/officeDocument\" Target=\"word/document.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                "</Relationships>");
}

QByteArray DocumentRelationships()
{
    // rId1 (styles) and rId2 (settings) are taken in the document's relationships, so any
    // relationship added to this part needs another id.
    return part("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/settings\" Target=\"settings.xml\"/>"
                "</Relationships>");
}

QByteArray Document()
{
    // One empty paragraph, then the final w:sectPr with page size, margins, header and footer
    // distances, column spacing and document grid, all in twentieths of a point as OOXML uses.
    return part(QByteArray("<w:document") + WordNamespaces +
                "><w:body><w:p/>"
                "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" "
                "w:footer=\"992\" w:gutter=\"0\"/><w:cols w:space=\"425\"/>"
                "<w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>"
                "</w:body></w:document>");
}

QByteArray Styles()
{
    // Document defaults set fonts per script, w:sz in half-points (21 gives 10.5 pt), w:szCs for
    // complex script, the languages, and justified paragraphs (w:jc both). Then come the default
    // styles Normal, DefaultParagraphFont and TableNormal, whose cells get 108-twip left and right
    // margins; Header has a bottom border, while Header and Footer both have centre and right tab
    // stops and 9 pt text.
    return part(QByteArray("<w:styles") + WordNamespaces +
                "><w:docDefaults><w:rPrDefault><w:rPr>"
                "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" "
                "w:cs=\"Times New Roman\"/>"
                "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"24\"/>"
                "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/>"
                "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:pPrDefault>"
                "</w:docDefaults>"
                "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                "<w:qFormat/><w:pPr><w:widowControl w:val=\"0\"/></w:pPr></w:style>"
                "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>"
                "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
                "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
                "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
                "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
                "w:color=\"auto\"/></w:pBdr><w:tabs><w:tab w:val=\"center\" w:pos=\"4153\"/>"
                "<w:tab w:val=\"right\" w:pos=\"8306\"/></w:tabs></w:pPr><w:rPr><w:sz w:val=\"18\"/>"
                "</w:rPr></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4153\"/>"
                "<w:tab w:val=\"right\" w:pos=\"8306\"/></w:tabs></w:pPr><w:rPr><w:sz w:val=\"18\"/>"
                "</w:rPr></w:style>"
                "</w:styles>");
}

QByteArray Settings()
{
    // Default tab stop, punctuation compression and compatibility flags for East Asian layout.
    return part(QByteArray("<w:settings") + WordNamespaces +
                "><w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
                "<w:compat><w:spaceForUL/><w:balanceSingleByteDoubleByteWidth/><w:doNotLeaveBackslashAlone/>"
                "<w:ulTrailSpace/><w:doNotExpandShiftReturn/><w:adjustLineHeightInTable/>"
                "<w:useFELayout/></w:compat></w:settings>");
}

QByteArray CoreProperties()
{
    // Only the creator is set; no title or timestamps are written.
    return part("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<dc:creator>sortilo</dc:creator></cp:coreProperties>");
}

QByteArray AppProperties()
{
    return part("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                "<Application>sortilo</Application></Properties>");
}

QByteArray EmptyHeader()
{
    // A self-closing root: a header part with no paragraphs.
    return part(QByteArray("<w:hdr") + WordNamespaces + "/>");
}

QByteArray EmptyFooter()
{
    return part(QByteArray("<w:ftr") + WordNamespaces + "/>");
}

} // namespace DocxParts
