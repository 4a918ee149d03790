#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "output/PrintDocument.h"
#include "office/DocxDocument.h"
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "output/ui/OfficePrinting.h"
#include "output/ui/PrintJobs.h"
#include "output/ui/PrintResultsDialog.h"
#include "output/ui/PrintTemplate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// cups-pdf writes each job as a PDF into the submitting user's ~/PDF.
QString pdfFolder()
{
    return QDir::homePath() + QStringLiteral("/PDF");
}

QStringList pdfFiles()
{
    return QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

constexpr int JobTimeoutMs = 240000;

} // namespace

// Printing for real: the documents go through LibreOffice and CUPS to a virtual PDF printer named "PDF".
class TestPrintQueue : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        QDir().mkpath(m_dir->file(QStringLiteral("历史记录")));
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    // Three history lines reach the PDF queue; the PDF holds the title, the lines and the page count. Programs
    // of the user named like office programs keep running through it.
    void threeHistoryLinesReachThePdfQueue()
    {
        if (!AvailablePrinters().contains(QStringLiteral("PDF")))
            QSKIP("no CUPS queue named PDF (cups-pdf)");
        if (!LibreOffice::isAvailable() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("LibreOffice or pdftotext missing");

        // The user's own programs that carry office names.
        QTemporaryDir bin;
        QList<std::shared_ptr<QProcess>> users;
        for (const QString& name :
             {QStringLiteral("soffice"), QStringLiteral("EXCEL.EXE"), QStringLiteral("WINWORD.EXE")}) {
            QVERIFY(QFile::link(QStringLiteral("/bin/sleep"), bin.filePath(name)));
            auto p = std::make_shared<QProcess>();
            p->start(bin.filePath(name), {QStringLiteral("600")});
            QVERIFY(p->waitForStarted());
            users.append(p);
        }

        const QStringList lines = {u(u"01☆2026/12/13 9:05:07☆抽文本      ☆名单        ☆张三"),
                                   u(u"02☆2026/12/13 9:05:09☆抽文本      ☆名单        ☆李四"),
                                   u(u"03☆2026/12/13 9:05:11☆抽文本      ☆名单        ☆王五")};
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_09时05分11秒.txt"), lines.join(QStringLiteral("\r\n")));
        PrintResultsDialog f(1, {});
        f.Combo打印机->setCurrentText(QStringLiteral("PDF"));
        QCOMPARE(f.chosenPrinter(), QStringLiteral("PDF"));
        QVERIFY(f.Label可用打印机->text().contains(QStringLiteral("PDF")));
        const QStringList before = pdfFiles();
        MessageBox::setNextAnswer(MsgAnswer::Ok); // "接下来…"
        MessageBox::setNextAnswer(MsgAnswer::Ok); // the printer is ready
        f.Command预览并打印_Click();
        QVERIFY(f.jobRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.jobRunning(), JobTimeoutMs);
        QCOMPARE(f.StatusPanel[0]->text(), u(u"处理完毕！"));
        QCOMPARE(f.StatusPanel[1]->text(), u(u"已交给打印机：PDF"));

        QString landed;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& name : pdfFiles()) {
                    if (!before.contains(name) && name.startsWith(QStringLiteral("dwlprint_temp")))
                        landed = pdfFolder() + u'/' + name;
                }
                return !landed.isEmpty() && QFileInfo(landed).size() > 0;
            }(),
            60000);
        // The landed PDF: one page with the Latin parts of every line. (cups-pdf renders the job again through
        // PostScript, which drops the Unicode names of the Chinese font's glyphs: their text cannot be read back
        // from this file.)
        QString landedText;
        QTRY_VERIFY_WITH_TIMEOUT(!(landedText = pdfText(landed)).isEmpty(), 30000);
        QVERIFY2(pdfInfo(landed).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(pdfInfo(landed)));
        QVERIFY2(landedText.contains(QStringLiteral("sortilo")), qPrintable(landedText));
        for (const QString& line : lines) {
            const QString latin = line.section(u'☆', 0, 1).replace(u'☆', u' ');
            QVERIFY2(landedText.simplified().contains(latin), qPrintable(latin + QStringLiteral(" in ") + landedText));
        }
        // What was handed to the printer, rendered by LibreOffice: the title, the lines and the page count.
        QString error;
        const QString rendered = m_dir->file(QStringLiteral("rendered.pdf"));
        QVERIFY2(LibreOffice::convert(TemporaryPrintDocumentPath(), QStringLiteral("pdf"), rendered, &error),
                 qPrintable(error));
        const QString text = pdfText(rendered);
        QVERIFY2(text.contains(ApplicationTitle()), qPrintable(text));
        // pdftotext sets no blanks between Chinese characters: the texts are compared without blanks.
        auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        for (const QString& line : lines)
            QVERIFY2(bare(text).contains(bare(line)), qPrintable(line + QStringLiteral(" in ") + text));
        QVERIFY2(bare(text).contains(bare(u(u"第 1 页 共 1 页"))), qPrintable(text));
        QFile::remove(landed);

        for (const auto& p : users) {
            QCOMPARE(p->state(), QProcess::Running);
            p->kill();
            p->waitForFinished();
        }
    }

    // A printer CUPS does not know: the job fails with a message, nothing is reported as printed.
    void unknownPrinterIsReported()
    {
        const QString document = m_dir->file(QStringLiteral("a.docx"));
        QVERIFY(MakePrintTemplate(document));
        bool finished = false, ok = true;
        QString error;
        PrintSavedDocument(document, QStringLiteral("NoSuchPrinter-sortilo"), this,
                           [&](bool success, const QString& why) {
                               finished = true;
                               ok = success;
                               error = why;
                           });
        QTRY_VERIFY_WITH_TIMEOUT(finished, JobTimeoutMs);
        QVERIFY(!ok);
        QVERIFY2(error.contains(QStringLiteral("NoSuchPrinter-sortilo")), qPrintable(error));
    }

    // Only the legacy PrintMB.doc: it is converted into PrintMB.docx, which is then opened.
    void legacyTemplateIsConvertedForEditing()
    {
        if (!LibreOffice::isAvailable())
            QSKIP("LibreOffice missing");
        QVERIFY(MakePrintTemplate(m_dir->file(QStringLiteral("made.docx"))));
        QString error;
        QVERIFY2(LibreOffice::convert(m_dir->file(QStringLiteral("made.docx")), QStringLiteral("doc"),
                                      LegacyPrintTemplatePath(), &error),
                 qPrintable(error));
        QStringList opened;
        EditPrintTemplate(this, [&opened](const QString& path) {
            opened.append(path);
            return true;
        });
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{PrintTemplatePath()}, JobTimeoutMs);
        auto doc = DocxDocument::open(PrintTemplatePath(), &error);
        QVERIFY2(doc, qPrintable(error));
        QVERIFY(doc->paragraphTexts().join(u'\n').contains(u(u"[DWL项目名称]")));
        QVERIFY(QFile::exists(LegacyPrintTemplatePath()));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

QTEST_MAIN(TestPrintQueue)
#include "test_print_queue.moc"
