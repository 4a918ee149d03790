/*
 * Tests the linked-sheet panel against a small workbook that the test writes itself. The tests
 * cover opening a workbook path and reporting errors, choosing a sheet and the match field, moving
 * fields between the candidate list and the chosen list, and loading a path that the program set
 * once the event loop runs. They also build the template Word document from drawn records while
 * leaving the clipboard alone. Each test gets a fresh TempProgramFolder and an empty MessageBox
 * history from init. The writeRoster, openRoster and choose helpers must run in that order to
 * leave a panel linked to sheet 教师 with its fields chosen.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Dialogs.h"
#include "core/ProjectInfo.h"
#include "output/PrintDocument.h"
#include "output/office/DocxDocument.h"
#include "output/office/DocxTemplates.h"
#include "output/office/XlsxWorkbook.h"
#include "output/ui/LinkedSheetLink.h"
#include "output/ui/LinkedSheetPanel.h"
#include "output/ui/PrintResultsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Returns the item texts in row order, so comparisons also check the order. An empty list gives an
// empty QStringList.
QStringList listTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Builds one drawn-record line per key. The number is zero-padded to at least two digits and
// starts from 01, the fields are separated by ☆, and the key is the last field. The lines are
// joined by CRLF with no trailing separator. For example, {"张三","李四"} gives two lines beginning
// "01☆" and "02☆" and ending in 张三 and 李四.
QString records(const QStringList& keys)
{
    QStringList out;
    for (int i = 0; i < keys.size(); ++i) {
        out.append(
            QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆名单        ☆").arg(i + 1, 2, 10, QLatin1Char('0')) +
            keys.at(i));
    }
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

class TestTemplatePanel : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and reset in cleanup, so every test writes its workbook and templates into
    // a folder of its own.
    std::unique_ptr<TempProgramFolder> m_dir;

    // 说明 (one field only), 教师 (学号 姓名 性别 职称, three teachers).
    QString writeRoster()
    {
        // The workbook is written fresh on each call, so a second call in one test overwrites the
        // same 教师.xlsx.
        const QString path = m_dir->file(QStringLiteral("教师.xlsx"));
        XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("说明"), QStringLiteral("教师")});
        // Sheet 说明 gets only the single cell 备注. opensTheWorkbookAndOffersItsFields relies on this
        // one-field sheet to trigger the problem message.
        wb.sheet(0)->setText(1, 1, QStringLiteral("备注"));
        XlsxSheet* s = wb.sheet(1);
        const QList<QStringList> rows = {
            {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("职称")},
            {QStringLiteral("07"), QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("讲师")},
            {QStringLiteral("08"), QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("教授")},
            {QStringLiteral("09"), QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("助教")},
        };
        // Cells are addressed from 1 in both directions, so the header lands in row 1 and the
        // three teachers land in rows 2 to 4.
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c)
                s->setText(r + 1, c + 1, rows.at(r).at(c));
        }
        wb.save(path);
        return path;
    }

    // The sheet is remembered before the path is set, so the load selects 教师 rather than the first
    // sheet, 说明. The empty second argument remembers no match field. A failing QVERIFY here
    // returns from this helper only, and the calling test goes on.
    void openRoster(LinkedSheetPanel& p)
    {
        p.link->setRemembered(QStringLiteral("教师"), QString());
        p.Text数据库文件路径->setText(writeRoster());
        // The change handler is called by hand here. aPathSetByTheProgramOpensOnceTheEventLoopRuns
        // shows the other route, where only the event loop loads the path.
        p.link->Text数据库文件路径_Change();
        QVERIFY(p.link->dataSheet());
    }

    // Moves the fields one at a time, each alone in the selection. The chosen list therefore ends
    // up in the same order as fields, as the comparison in remembersTheSheetAndMovesFields
    // expects.
    void choose(LinkedSheetPanel& p, const QStringList& fields)
    {
        for (const QString& field : fields) {
            // Without this, an item left selected by the previous pass would move along with the
            // next field.
            p.List候选项目->clearSelection();
            const auto found = p.List候选项目->findItems(field, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            found.first()->setSelected(true);
            p.Command候选变已选->click();
        }
    }

private slots:
    // The history is cleared so that history().first() and last() in a test see only that test's
    // messages.
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    void opensTheWorkbookAndOffersItsFields()
    {
        // ComboDataZD.lu is written before the panel exists, because the check on Text项目对应表 runs
        // right after construction.
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), QStringLiteral("学号|姓名\r\n"));
        LinkedSheetPanel p;
        QCOMPARE(p.objectName(), QStringLiteral("Frame链接输出Excel工作表中的资料"));
        QCOMPARE(p.Text项目对应表->text(), QStringLiteral("学号|姓名"));

        // Each status emission carries a kind and a message. The checks below read the most recent
        // emission.
        QSignalSpy status(p.link, &LinkedSheetLink::status);
        p.Text数据库文件路径->setText(m_dir->file(QStringLiteral("无.xlsx")));
        p.link->Text数据库文件路径_Change();
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("错误"));
        QVERIFY(status.last().at(1).toString().startsWith(QStringLiteral("数据库（EXCEL）文件不存在：")));
        // A missing file leaves the sheet combo empty.
        QCOMPARE(p.Combo选择工作表->count(), 0);

        // The first sheet has one field only: the sheet rules are shown.
        p.Text数据库文件路径->setText(writeRoster());
        p.link->Text数据库文件路径_Change();
        // With nothing remembered, the first sheet is taken, even though it is the one flagged as
        // faulty.
        QCOMPARE(p.Combo选择工作表->currentText(), QStringLiteral("说明"));
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("检测到这个工作表说明的项目存在问题！")));

        p.Combo选择工作表->setCurrentIndex(1);
        // The test changes the index and then calls the click handler itself.
        p.link->Combo选择工作表_Click();
        QCOMPARE(listTexts(p.List候选项目), (QStringList{QStringLiteral("学号"), QStringLiteral("姓名"),
                                                         QStringLiteral("性别"), QStringLiteral("职称")}));
        QCOMPARE(p.Combo抽取结果匹配数据库字段->currentText(), QStringLiteral("姓名"));
        // By default only 姓名 is matched. Option _1 switches to the same "学号|姓名" text that the
        // 项目对应表 box was loaded with.
        QCOMPARE(p.link->matchFields(), QStringLiteral("姓名"));
        child<QRadioButton>(&p, "Option抽取结果匹配的项目数_1")->click();
        QCOMPARE(p.link->matchFields(), QStringLiteral("学号|姓名"));
    }

    void remembersTheSheetAndMovesFields()
    {
        LinkedSheetPanel p;
        p.link->setRemembered(QStringLiteral("教师"), QStringLiteral("学号"));
        p.Text数据库文件路径->setText(writeRoster());
        p.link->Text数据库文件路径_Change();
        QCOMPARE(p.Combo选择工作表->currentText(), QStringLiteral("教师"));
        QCOMPARE(p.Combo抽取结果匹配数据库字段->currentText(), QStringLiteral("学号"));

        choose(p, {QStringLiteral("职称"), QStringLiteral("姓名")});
        QCOMPARE(listTexts(p.List已选项目), (QStringList{QStringLiteral("职称"), QStringLiteral("姓名")}));
        QCOMPARE(listTexts(p.List候选项目), (QStringList{QStringLiteral("学号"), QStringLiteral("性别")}));

        // The up button moves the current row. The current row then follows the moved item to row
        // 0.
        p.List已选项目->setCurrentRow(1);
        p.Command顺序向上->click();
        QCOMPARE(listTexts(p.List已选项目), (QStringList{QStringLiteral("姓名"), QStringLiteral("职称")}));
        QCOMPARE(p.List已选项目->currentRow(), 0);
        p.Command顺序向上->click(); // at the top: nothing happens
        QCOMPARE(listTexts(p.List已选项目), (QStringList{QStringLiteral("姓名"), QStringLiteral("职称")}));

        p.List已选项目->clearSelection();
        p.List已选项目->item(1)->setSelected(true);
        // A field taken out of the chosen list is appended at the end of the candidates, not back
        // in its sheet position.
        p.Command已选变候选->click();
        QCOMPARE(listTexts(p.List已选项目), QStringList{QStringLiteral("姓名")});
        QCOMPARE(listTexts(p.List候选项目).last(), QStringLiteral("职称"));

        // Choosing the sheet again keeps the chosen fields out of the candidates.
        p.link->Combo选择工作表_Click();
        QCOMPARE(listTexts(p.List已选项目), QStringList{QStringLiteral("姓名")});
        QVERIFY(!listTexts(p.List候选项目).contains(QStringLiteral("姓名")));
    }

    void aPathSetByTheProgramOpensOnceTheEventLoopRuns()
    {
        LinkedSheetPanel p;
        QSignalSpy loaded(p.link, &LinkedSheetLink::workbookLoaded);
        // As the print dialog puts its saved settings into the boxes.
        p.Text数据库文件路径->setText(writeRoster());
        // The combo is made editable so the sheet name can be put in as text before the workbook
        // has filled any items.
        p.Combo选择工作表->setEditable(true);
        p.Combo选择工作表->setEditText(QStringLiteral("教师"));
        p.List已选项目->addItems({QStringLiteral("职称"), QStringLiteral("住址")});
        // The loop is spun for up to 5 s. Exactly one workbookLoaded signal must arrive, so the
        // loaded path is not opened twice.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(p.Combo选择工作表->currentText(), QStringLiteral("教师"));
        QCOMPARE(listTexts(p.List已选项目), QStringList{QStringLiteral("职称")}); // the sheet has no 住址
        QVERIFY(!listTexts(p.List候选项目).contains(QStringLiteral("职称")));
    }

    void buildsTheTemplateDocumentWithoutTheClipboard()
    {
        // MakeDocxTemplates writes the PrintMB.docx that the build below reads from the same
        // folder.
        QVERIFY(MakeDocxTemplates(m_dir->path()));
        // The first and third of these values are later looked for in the document text.
        QVERIFY(SaveProjectInfo({QStringLiteral("期末评审"), QStringLiteral("2026年12月"), QStringLiteral("三楼")}));
        LinkedSheetPanel p;
        openRoster(p);
        choose(p, {QStringLiteral("姓名"), QStringLiteral("职称")});
        // Check保留项目[0] adds the 抽取序号 column, which the table search below uses as the table's
        // first header cell.
        p.Check保留项目[0]->setChecked(true);
        p.Check表格第一行加灰色底->setChecked(true);
        QApplication::clipboard()->setText(QStringLiteral("老师的笔记"));

        const QString output = m_dir->file(QStringLiteral("dwlprint_temp.docx"));
        QString error = QStringLiteral("stale");
        QVERIFY(p.link->BuildTemplateDocument(
            records({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}),
            m_dir->file(QStringLiteral("PrintMB.docx")), output, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("老师的笔记"));

        std::optional<DocxDocument> doc = DocxDocument::open(output);
        QVERIFY(doc);
        // The template holds other tables, so the result table is found by its first header cell.
        // If several tables match, the last one wins.
        int table = 0;
        for (int t = 1; t <= doc->tableCount(); ++t) {
            if (doc->cellText(t, 1, 1) == QStringLiteral("抽取序号"))
                table = t;
        }
        QVERIFY(table > 0);
        // Four rows are one header row plus the three records. Cell (3,1) is the second record's
        // number "02", and cell (4,3) is 王五's 职称 looked up in the sheet.
        QCOMPARE(doc->rowCount(table), 4);
        QCOMPARE(doc->cellText(table, 1, 2), QStringLiteral("姓名"));
        QCOMPARE(doc->cellText(table, 1, 3), QStringLiteral("职称"));
        QCOMPARE(doc->cellText(table, 3, 1), QStringLiteral("02"));
        QCOMPARE(doc->cellText(table, 4, 3), QStringLiteral("助教"));
        const QString text = doc->paragraphTexts().join(u'\n');
        QVERIFY(!text.contains(QStringLiteral("[DWL")));
        QVERIFY(text.contains(QStringLiteral("期末评审")));
        QVERIFY(text.contains(QStringLiteral("评审地点：三楼")));
        QVERIFY(doc->headerText().contains(QStringLiteral(" 打印时间：")));
    }

    void thePrintDialogBuildsThroughItsLink()
    {
        QVERIFY(MakeDocxTemplates(m_dir->path()));
        // These stubs keep the dialog away from real batch results and file opening.
        // buildTemplateDocument points at the function that the test also calls directly.
        PrintResultsDialog::Services services;
        services.batchResults = [] { return QString(); };
        services.openFile = [](const QString&) { return true; };
        services.buildTemplateDocument = &BuildPrintTemplateDocument;
        PrintResultsDialog d(0, services);
        d.Text数据库文件路径->setText(writeRoster());
        d.Text数据库文件路径_Change();
        d.Combo选择工作表->setCurrentIndex(1);
        d.Combo选择工作表_Click();
        QCOMPARE(d.Combo选择工作表->currentText(), QStringLiteral("教师"));
        // The field is added to the chosen list directly, not moved from the candidates.
        d.List已选项目->addItem(QStringLiteral("职称"));
        d.RichTextBox打印内容显示->setPlainText(records({QStringLiteral("张三"), QStringLiteral("王五")}));
        QString error;
        QVERIFY(BuildPrintTemplateDocument(d, &error));
        std::optional<DocxDocument> doc = DocxDocument::open(TemporaryPrintDocumentPath());
        QVERIFY(doc);
        int rows = 0;
        for (int t = 1; t <= doc->tableCount(); ++t) {
            if (doc->cellText(t, 1, 1) == QStringLiteral("职称"))
                rows = doc->rowCount(t);
        }
        // The rows are one header row plus the two records. Without 保留项目 set, the table starts at
        // 职称.
        QCOMPARE(rows, 3);
    }

    void aMissingKeyAsksAndNoRowsBuildNothing()
    {
        QVERIFY(MakeDocxTemplates(m_dir->path()));
        LinkedSheetPanel p;
        openRoster(p);
        choose(p, {QStringLiteral("职称")});
        const QString output = m_dir->file(QStringLiteral("dwlprint_temp.docx"));
        // The single queued Yes answers the question about 赵六, so the search goes on to 李四 and the
        // build succeeds with that one row.
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        QVERIFY(p.link->BuildTemplateDocument(records({QStringLiteral("赵六"), QStringLiteral("李四")}),
                                              m_dir->file(QStringLiteral("PrintMB.docx")), output));
        QCOMPARE(MessageBox::history().first(),
                 QStringLiteral("在源数据库中找不到 姓名=赵六 的数据记录！\r\n"
                                "可能是数据有误，或指定的匹配项目有误，还继续搜索下一条数据吗？"));

        // No is the default: reading stops at the first missing key, and without a row nothing is built.
        QFile::remove(output);
        MessageBox::clearHistory();
        QString error;
        QVERIFY(!p.link->BuildTemplateDocument(records({QStringLiteral("赵六"), QStringLiteral("李四")}),
                                               m_dir->file(QStringLiteral("PrintMB.docx")), output, &error));
        // The failure has already been shown as a message, so the error text stays empty.
        QVERIFY(error.isEmpty()); // already shown
        QCOMPARE(MessageBox::history().last(),
                 QStringLiteral("在数据库中没找到一条匹配数据！你所指定的数据库可能有问题哦！"));
        QVERIFY(!QFile::exists(output));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(TestTemplatePanel)
#include "test_template_panel.moc"
