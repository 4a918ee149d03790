#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "output/PrintDocument.h"
#include "office/DocxDocument.h"
#include "office/XlsxSheet.h"
#include "office/XlsxWorkbook.h"
#include "output/ui/PrintResultsDialog.h"
#include "output/ui/PrintTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QLayout>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

const QByteArray RememberedSettings =
    toGbk(u(u"1\r\n/data/名单.xlsx\r\n高一(3)班\r\n姓名\r\n1 0\r\n性别 职称\r\n1\r\n"));

PrintResultsDialog::Services services(const QString& batch = QString(), QStringList* opened = nullptr)
{
    PrintResultsDialog::Services s;
    s.batchResults = [batch] { return batch; };
    s.openFile = [opened](const QString& path) {
        if (opened)
            opened->append(path);
        return opened != nullptr;
    };
    return s;
}

} // namespace

class TestPrintForm : public QObject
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

    // PrintSet.dat is restored after the source: a remembered output kind 1 comes back even for the batch
    // results; closing writes the same bytes back.
    void settingsRestoredAfterTheSourceAndWrittenOnClose()
    {
        m_dir->writeBytes(QStringLiteral("PrintSet.dat"), RememberedSettings);
        PrintResultsDialog f(0, services(QStringLiteral("01☆2026/12/13 9:05:07☆张三")));
        QVERIFY(f.Option输出选项[1]->isChecked());
        QVERIFY(!f.Option输出选项[1]->isEnabled());
        QCOMPARE(f.Text数据库文件路径->text(), u(u"/data/名单.xlsx"));
        QCOMPARE(f.Combo选择工作表->currentText(), u(u"高一(3)班"));
        QCOMPARE(f.Combo抽取结果匹配数据库字段->currentText(), u(u"姓名"));
        QVERIFY(f.Check保留项目[0]->isChecked());
        QVERIFY(!f.Check保留项目[1]->isChecked());
        QCOMPARE(f.List已选项目->count(), 2);
        QCOMPARE(f.List已选项目->item(1)->text(), u(u"职称"));
        QVERIFY(f.Check表格第一行加灰色底->isChecked());
        QFile::remove(m_dir->file(QStringLiteral("PrintSet.dat")));
        f.Command退出->click();
        QCOMPARE(m_dir->readBytes(QStringLiteral("PrintSet.dat")), RememberedSettings);
    }

    // Source 0 takes the batch results and allows only the simple document; history files are listed by
    // name and the newest is loaded; an empty history folder leaves both build buttons disabled.
    void sourcesAndTheBuildButtons()
    {
        {
            PrintResultsDialog f(1, services());
            QVERIFY(f.RichTextBox打印内容显示->toPlainText().isEmpty());
            QVERIFY(!f.Commandtest->isEnabled());
            QVERIFY(!f.Command预览并打印->isEnabled());
            f.Option内容选择_Click(0);
            QVERIFY(f.Option输出选项[0]->isChecked());
            QVERIFY(!f.Option输出选项[1]->isEnabled());
        }
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_10时00分00秒.txt"),
                        u(u"01☆2026/12/13 10:00:00☆抽组合数据☆表☆07|张三"));
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_09时05分07秒.txt"),
                        u(u"01☆2026/12/13 9:05:07☆抽数字☆项目☆5"));
        PrintResultsDialog f(1, services());
        QCOMPARE(f.Combo选择历史记录文件->count(), 2);
        QCOMPARE(f.Combo选择历史记录文件->currentText(), u(u"2026_12_13_10时00分00秒.txt"));
        QVERIFY(f.RichTextBox打印内容显示->toPlainText().endsWith(u(u"07|张三")));
        QVERIFY(f.Commandtest->isEnabled());
        QVERIFY(f.Option抽取结果匹配的项目数[1]->isChecked()); // "|" in the last field: several fields
        f.Combo选择历史记录文件->setCurrentIndex(0);
        f.Combo选择历史记录文件_Click();
        QVERIFY(f.RichTextBox打印内容显示->toPlainText().endsWith(u(u"☆5")));
        QVERIFY(f.Option抽取结果匹配的项目数[0]->isChecked());
    }

    // The drawn names show whole in 1.2记录内容: the dialog is as wide as its longest record line (as far as
    // the screen allows); with the link's controls open it still fits a 1024x768 screen.
    void recordsShowWholeAndTheDialogFitsTheScreen()
    {
        const QString line = u(u"01☆2026/12/13 10:00:00☆抽文本(名字)☆高二(01)班学生名单.txt☆欧阳子某某某");
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_10时00分00秒.txt"), line);
        PrintResultsDialog f(1, services());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTextEdit* view = f.RichTextBox打印内容显示;
        QVERIFY(view->toPlainText().endsWith(u(u"欧阳子某某某")));
        QTRY_VERIFY2(view->viewport()->width() >= view->fontMetrics().horizontalAdvance(line),
                     qPrintable(QString::number(view->viewport()->width())));
        QVERIFY(!view->horizontalScrollBar()->isVisible());

        f.Option输出选项_Click(1);
        f.layout()->activate();
        const QSize needed = f.minimumSizeHint().expandedTo(f.minimumSize());
        // Room for a title bar, borders and a task bar.
        QVERIFY2(needed.width() <= 1024 - 16 && needed.height() <= 768 - 72,
                 qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
    }

    // Export only: the simple document is saved as the temporary document; the clipboard is not touched;
    // "No" leaves the file where it is and opens nothing.
    void exportOnlyKeepsTheClipboard()
    {
        QApplication::clipboard()->setText(u(u"老师自己复制的内容"));
        QStringList opened;
        const QString batch = u(u"01☆2026/12/13 9:05:07☆张三\n02☆2026/12/13 9:05:09☆李四\n03☆2026/12/13 9:05:11☆䶮");
        PrintResultsDialog f(0, services(batch, &opened));
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        MessageBox::setNextAnswer(MsgAnswer::No);
        f.Commandtest_Click();
        QVERIFY(MessageBox::history().last().startsWith(u(u"文件已经保存到了") + TemporaryPrintDocumentPath()));
        QVERIFY(opened.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), u(u"老师自己复制的内容"));
        QString error;
        auto doc = DocxDocument::open(TemporaryPrintDocumentPath(), &error);
        QVERIFY2(doc, qPrintable(error));
        const QStringList paragraphs = doc->paragraphTexts();
        for (const QString& line : batch.split(u'\n'))
            QVERIFY2(paragraphs.contains(line), qPrintable(line));
        QVERIFY(paragraphs.contains(u(u"数据来源：批量抽取结果(即时)")));
        QCOMPARE(f.StatusPanel[0]->text(), u(u"处理完毕！"));

        // Yes opens it with the desktop's program.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        f.Commandtest_Click();
        QCOMPARE(opened, QStringList{TemporaryPrintDocumentPath()});
    }

    // Nothing to print: the warning, no document.
    void emptyRecordsAreRefused()
    {
        PrintResultsDialog f(2, services());
        f.Commandtest_Click();
        QCOMPARE(MessageBox::history().last(), u(u"没有内容可打印呢。请注意相关设置！"));
        QVERIFY(!QFile::exists(TemporaryPrintDocumentPath()));
    }

    // The template editor opens PrintMB.docx and the program keeps running; without any template a fresh
    // one with every placeholder is written first.
    void editTemplateOpensOrMakesIt()
    {
        QStringList opened;
        EditPrintTemplate(nullptr, [&opened](const QString& path) {
            opened.append(path);
            return true;
        });
        QCOMPARE(opened, QStringList{PrintTemplatePath()});
        auto doc = DocxDocument::open(PrintTemplatePath());
        QVERIFY(doc);
        QVERIFY(doc->paragraphTexts().join(u'\n').contains(u(u"[DWL抽取结果]")));

        // An existing template is opened as it is.
        QFile::remove(PrintTemplatePath());
        m_dir->writeBytes(QStringLiteral("PrintMB.docx"), "user's own");
        EditPrintTemplate(nullptr, [](const QString&) { return false; });
        QVERIFY(MessageBox::history().last().startsWith(u(u"无法打开打印模板")));
        QCOMPARE(m_dir->readBytes(QStringLiteral("PrintMB.docx")), QByteArray("user's own"));
    }

    // The workbook link: the remembered sheet is chosen, its header row offered, the match field falls back
    // to 姓名, chosen fields the sheet lacks go, and no field is in both lists.
    void linkPanelReadsTheWorkbook()
    {
        XlsxWorkbook book = XlsxWorkbook::create({u(u"说明"), u(u"名单")});
        XlsxSheet* sheet = book.sheet(1);
        const QStringList headers = {u(u"学号"), u(u"姓名"), u(u"性别"), u(u"职称")};
        for (int c = 0; c < headers.size(); ++c)
            sheet->setText(1, c + 1, headers[c]);
        sheet->setText(1, 6, u(u"空格之后"));
        sheet->setText(2, 1, QStringLiteral("07"));
        book.sheet(0)->setText(1, 1, u(u"只有一列"));
        const QString path = m_dir->file(QStringLiteral("名单.xlsx"));
        QVERIFY(book.save(path));
        m_dir->writeGbk(QStringLiteral("PrintSet.dat"),
                        QStringList{QStringLiteral("1"), path, u(u"名单"), QString(), QStringLiteral("0 1"),
                                    u(u"职称 不存在"), QStringLiteral("0")}
                            .join(QStringLiteral("\r\n")));
        PrintResultsDialog f(1, services());
        QVERIFY(f.workbook());
        QCOMPARE(f.Combo选择工作表->count(), 2);
        QCOMPARE(f.Combo选择工作表->currentText(), u(u"名单"));
        QCOMPARE(f.Combo抽取结果匹配数据库字段->count(), 4);
        QCOMPARE(f.Combo抽取结果匹配数据库字段->currentText(), u(u"姓名"));
        QCOMPARE(f.List已选项目->count(), 1);
        QCOMPARE(f.List已选项目->item(0)->text(), u(u"职称"));
        QCOMPARE(f.List候选项目->count(), 3);
        QVERIFY(f.Check保留项目[1]->isChecked());

        // A sheet with one field is reported; the lists are still filled.
        f.Combo选择工作表->setCurrentIndex(0);
        f.Combo选择工作表_Click();
        QVERIFY(MessageBox::history().last().startsWith(u(u"检测到这个工作表说明的项目存在问题！")));
        QCOMPARE(f.List候选项目->count(), 1);

        // A file that is not there empties the lists and says so.
        f.Text数据库文件路径->setText(m_dir->file(QStringLiteral("nothing.xlsx")));
        f.Text数据库文件路径_Change();
        QVERIFY(!f.workbook());
        QCOMPARE(f.Combo选择工作表->count(), 0);
        QCOMPARE(f.StatusPanel[0]->text(), u(u"错误"));
    }

    // Both file pickers hand the file dialog a filter it understands (a ".xls" beside ".xlsx" included).
    void filePickersListTheirFiles()
    {
        QStringList filters;
        FileDialog::setPresenter([&filters](FileDialog::Kind, const QString&, const QString&, const QString& filter) {
            filters.append(filter);
            return QString();
        });
        PrintResultsDialog f(2, services());
        f.Command浏览外部文件->click();
        f.Command浏览数据库文件->click();
        FileDialog::setPresenter(nullptr);
        QCOMPARE(filters, (QStringList{u(u"文本文件 (*.txt)"), u(u"Excel工作簿 (*.xlsx *.xls)")}));
    }

    // The link panel's two headings and its two 说明 buttons.
    void linkPanelExplainsItself()
    {
        PrintResultsDialog f(1, services());
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label10"))->text(), u(u"2.1.1从哪个文件查找，如何匹配？"));
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label12"))->text(),
                 u(u"2.1.2找到后，输出与之相关的哪些项目内容？"));
        auto* sheetHelp = f.findChild<QPushButton*>(QStringLiteral("Command对工作表的说明"));
        auto* linkHelp = f.findChild<QPushButton*>(QStringLiteral("Command对链接的说明"));
        QVERIFY(sheetHelp && linkHelp);
        QCOMPARE(sheetHelp->text(), u(u"说明"));
        QCOMPARE(linkHelp->text(), u(u"说明"));
        sheetHelp->click();
        QCOMPARE(MessageBox::history().last(),
                 u(u"1.工作表必须是一个标准的数据表；\r\n2.无标题、无空行、数据中无空格、无合并单元格；\r\n"
                   u"3.第1行必须是字段名（学号、姓名、性别等名称）。"));
        linkHelp->click();
        QCOMPARE(MessageBox::history().last(),
                 u(u"例如： 抽出了姓名(或编号)，就可以此作为关键字，从一个Excel表中查找到TA的“性别”、“工作单位”、"
                   u"“职称”等项目信息，并作为抽取结果输出。"));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

QTEST_MAIN(TestPrintForm)
#include "test_print_form.moc"
