// The .docx reader: any document part ends with a clear result, every cell reads without a crash,
// and what our writer saves after editing opens again.
//
// Input starting with "PK" is taken as a whole package; anything else as word/document.xml of a
// package that also holds a styles part, a header, a picture and their relationships.
#include "office/DocxDocument.h"
#include "office/OoxmlPackage.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The process id in the name keeps parallel fuzzing processes from sharing scratch files.
QString scratch(const char* name)
{
    return QDir::tempPath() + QStringLiteral("/fuzz_docx_%1_%2").arg(::getpid()).arg(QString::fromUtf8(name));
}

// Wraps the input as word/document.xml in a package with fixed content types, relationships,
// numbering, styles, a header and a picture part. This lets any body reach the reader's paths
// through those parts. Style S is based on itself, so style resolution meets a cycle.
bool writePackage(const QByteArray& documentXml, const QString& path)
{
    OoxmlPackage package = OoxmlPackage::create();
    package.writePart(QStringLiteral("[Content_Types].xml"),
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    package.writePart(
        QStringLiteral("_rels/.rels"),
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
    package.writePart(
        QStringLiteral("word/_rels/document.xml.rels"),
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "image\" Target=\"media/image1.png\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "numbering\" Target=\"numbering.xml\"/></Relationships>");
    package.writePart(
        QStringLiteral("word/numbering.xml"),
        "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"2147483647\"/>"
        "<w:numFmt w:val=\"upperLetter\"/><w:lvlText w:val=\"%1.%2%9%\"/></w:lvl><w:lvl w:ilvl=\"1\">"
        "<w:numFmt w:val=\"chineseCounting\"/></w:lvl><w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"\xef\x82\xb7\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
        "</w:num><w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"1\">"
        "<w:startOverride w:val=\"-5\"/></w:lvlOverride></w:num></w:numbering>");
    package.writePart(
        QStringLiteral("word/styles.xml"),
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:style w:type=\"character\" w:styleId=\"S\"><w:basedOn w:val=\"S\"/><w:rPr><w:b/></w:rPr></w:style>"
        "</w:styles>");
    package.writePart(
        QStringLiteral("word/header1.xml"),
        "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>[DWL"
        "</w:t></w:r></w:p></w:hdr>");
    package.writePart(QStringLiteral("word/media/image1.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    package.writePart(QStringLiteral("word/document.xml"), documentXml);
    // Returns whether the package was saved. On false, the caller drops the input.
    return package.save(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = scratch("in.docx");
    const QString saved = scratch("out.docx");
    // Both scratch files go whatever way this input ends.
    struct Cleanup
    {
        // The two scratch paths, removed when the object goes out of scope.
        QString a, b;
        // Runs on every return below, including early ones, so no scratch file outlives its input.
        ~Cleanup()
        {
            QFile::remove(a);
            QFile::remove(b);
        }
    } cleanup{path, saved};
    // Inputs starting with "PK" are written exactly as given, so the zip and package layers are
    // fuzzed too. A short write drops the input.
    if (input.startsWith("PK")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            return 0;
    } else if (!writePackage(input, path)) {
        return 0;
    }

    QString error;
    // open fills error when it refuses.
    std::optional<DocxDocument> doc = DocxDocument::open(path, &error);
    if (!doc) {
        // An empty error on refusal becomes an abort, which the fuzzer records as a crash.
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    (void)doc->paragraphTexts();
    (void)doc->headerText();
    (void)doc->footerText();
    // The caps of 4 tables, 40 rows and 12 columns bound the work per input. For example, a table
    // with 100 rows is read only to row 40.
    const int tables = std::min(doc->tableCount(), 4);
    for (int t = 1; t <= tables; ++t) {
        const int rows = std::min(doc->rowCount(t), 40);
        const int columns = std::min(doc->columnCount(t), 12);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                (void)doc->cellFirstParagraphText(t, r, c);
                (void)doc->cellText(t, r, c);
                // Pictures are collected only where r + c is odd, so cellHtml runs both with and
                // without a picture list. For example, r=1, c=2 collects and r=1, c=1 does not.
                QList<DocxPicture> pictures;
                (void)doc->cellHtml(t, r, c, (r + c) % 2 ? &pictures : nullptr);
            }
        }
    }

    // Edit and save: what we write must open again.
    doc->replaceAll(QStringLiteral("[DWL"), QStringLiteral("a\nb"));
    // The result is ignored. Only the search itself is run.
    doc->findText(QStringLiteral("x"));
    // The inserted table gives the saved document at least one table, which the check after
    // reopening relies on.
    doc->insertTable({{QStringLiteral("1"), QStringLiteral("2")}});
    doc->formatTables(true);
    doc->setHeaderText(QStringLiteral("h"));
    doc->addPageNumberFooter();
    doc->typeText(QStringLiteral("t"));
    // A failed save is accepted. Only a document that was saved must open again with at least one
    // table, or the run aborts.
    if (doc->save(saved, &error)) {
        std::optional<DocxDocument> again = DocxDocument::open(saved, &error);
        if (!again)
            std::abort();
        if (again->tableCount() < 1)
            std::abort();
    }
    // Every input that did not abort ends here or at an earlier return with 0, the value the
    // fuzzing driver expects.
    return 0;
}
