#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/ProjectInfo.h"
#include "output/PrintDocument.h"
#include "office/DocxDocument.h"
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "office/XlsxWorkbook.h"
#include "output/ui/PrintResultsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

QStringList listTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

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

// The table of the built document whose first cell is firstCell; 0 when there is none.
int tableStartingWith(const DocxDocument& doc, const QString& firstCell)
{
    for (int t = 1; t <= doc.tableCount(); ++t) {
        if (doc.cellText(t, 1, 1) == firstCell)
            return t;
    }
    return 0;
}

constexpr int ConversionTimeoutMs = 300000;

} // namespace

// The print dialog's linked output: the records looked up in a worksheet, put into the print template and
// saved as the temporary print document.
class TestTemplatePrint : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    QStringList m_opened;

    // 说明 (one field only), 教师 (学号 姓名 性别 职称, three teachers).
    QString writeRoster()
    {
        const QString path = m_dir->file(QStringLiteral("教师.xlsx"));
        XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("说明"), QStringLiteral("教师")});
        wb.sheet(0)->setText(1, 1, QStringLiteral("备注"));
        XlsxSheet* s = wb.sheet(1);
        const QList<QStringList> rows = {
            {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("职称")},
            {QStringLiteral("07"), QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("讲师")},
            {QStringLiteral("08"), QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("教授")},
            {QStringLiteral("09"), QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("助教")},
        };
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c)
                s->setText(r + 1, c + 1, rows.at(r).at(c));
        }
        wb.save(path);
        return path;
    }

    // A dialog over a history file of keys, linked to the roster's sheet 教师 with fields chosen by the buttons.
    std::unique_ptr<PrintResultsDialog> linkedDialog(const QStringList& keys, const QStringList& fields)
    {
        QDir().mkpath(m_dir->file(QStringLiteral("历史记录")));
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_09时05分07秒.txt"), records(keys));
        PrintResultsDialog::Services services;
        services.batchResults = [] { return QString(); };
        services.openFile = [this](const QString& path) {
            m_opened.append(path);
            return true;
        };
        auto d = std::make_unique<PrintResultsDialog>(1, services);
        d->Text数据库文件路径->setText(writeRoster());
        d->Text数据库文件路径_Change();
        d->Combo选择工作表->setCurrentIndex(1);
        d->Combo选择工作表_Click();
        d->Option输出选项[1]->click();
        for (const QString& field : fields) {
            d->List候选项目->clearSelection();
            const auto found = d->List候选项目->findItems(field, Qt::MatchExactly);
            if (!found.isEmpty()) {
                found.first()->setSelected(true);
                d->Command候选变已选->click();
            }
        }
        return d;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        m_opened.clear();
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    void fieldsMoveBetweenTheLists()
    {
        auto d = linkedDialog({QStringLiteral("张三")}, {QStringLiteral("职称"), QStringLiteral("姓名")});
        QCOMPARE(listTexts(d->List已选项目), (QStringList{QStringLiteral("职称"), QStringLiteral("姓名")}));
        QCOMPARE(listTexts(d->List候选项目), (QStringList{QStringLiteral("学号"), QStringLiteral("性别")}));

        d->List已选项目->setCurrentRow(1);
        d->Command顺序向上->click();
        QCOMPARE(listTexts(d->List已选项目), (QStringList{QStringLiteral("姓名"), QStringLiteral("职称")}));
        QCOMPARE(d->List已选项目->currentRow(), 0);
        d->Command顺序向上->click(); // at the top: nothing happens
        QCOMPARE(listTexts(d->List已选项目), (QStringList{QStringLiteral("姓名"), QStringLiteral("职称")}));

        d->List已选项目->clearSelection();
        d->List已选项目->item(1)->setSelected(true);
        d->Command已选变候选->click();
        QCOMPARE(listTexts(d->List已选项目), QStringList{QStringLiteral("姓名")});
        QVERIFY(listTexts(d->List候选项目).contains(QStringLiteral("职称")));

        // Choosing the sheet again keeps the chosen fields out of the candidates.
        d->Combo选择工作表_Click();
        QCOMPARE(listTexts(d->List已选项目), QStringList{QStringLiteral("姓名")});
        QVERIFY(!listTexts(d->List候选项目).contains(QStringLiteral("姓名")));
    }

    // Export only with the linked output: the header row, three looked-up rows, every placeholder filled, and
    // the clipboard as the teacher left it.
    void buildsTheTemplateDocumentWithoutTheClipboard()
    {
        QVERIFY(MakeDocxTemplates(m_dir->path()));
        QVERIFY(SaveProjectInfo({QStringLiteral("期末评审"), QStringLiteral("2026年12月"), QStringLiteral("三楼")}));
        auto d = linkedDialog({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                              {QStringLiteral("姓名"), QStringLiteral("职称")});
        d->Check保留项目[0]->setChecked(true);
        d->Check保留项目[1]->setChecked(false);
        d->Check表格第一行加灰色底->setChecked(true);
        QApplication::clipboard()->setText(QStringLiteral("老师的笔记"));

        d->Commandtest_Click();
        QCOMPARE(m_opened, QStringList{TemporaryPrintDocumentPath()});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("老师的笔记"));

        QString error;
        std::optional<DocxDocument> doc = DocxDocument::open(TemporaryPrintDocumentPath(), &error);
        QVERIFY2(doc, qPrintable(error));
        const int table = tableStartingWith(*doc, QStringLiteral("抽取序号"));
        QVERIFY(table > 0);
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

    // A key the sheet lacks asks whether to go on; No (the default) stops there, and without a single row
    // nothing is saved and nothing opened.
    void aMissingKeyAsksAndNoRowsBuildNothing()
    {
        QVERIFY(MakeDocxTemplates(m_dir->path()));
        auto d = linkedDialog({QStringLiteral("赵六"), QStringLiteral("李四")}, {QStringLiteral("职称")});
        MessageBox::setNextAnswer(MsgAnswer::Ok);  // the 1-to-3-minutes notice
        MessageBox::setNextAnswer(MsgAnswer::Yes); // go on after 赵六
        MessageBox::setNextAnswer(MsgAnswer::No);  // do not open
        d->Commandtest_Click();
        QVERIFY(MessageBox::history().contains(
            QStringLiteral("在源数据库中找不到 姓名=赵六 的数据记录！\r\n"
                           "可能是数据有误，或指定的匹配项目有误，还继续搜索下一条数据吗？")));
        std::optional<DocxDocument> doc = DocxDocument::open(TemporaryPrintDocumentPath());
        QVERIFY(doc);
        QCOMPARE(doc->rowCount(tableStartingWith(*doc, QStringLiteral("职称"))), 2);

        QFile::remove(TemporaryPrintDocumentPath());
        MessageBox::clearHistory();
        d->Commandtest_Click();
        QCOMPARE(MessageBox::history().last(),
                 QStringLiteral("在数据库中没找到一条匹配数据！你所指定的数据库可能有问题哦！"));
        QVERIFY(!QFile::exists(TemporaryPrintDocumentPath()));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(d->StatusPanel[0]->text(), QStringLiteral("未能生成文档"));
    }

    // PrintMB.docx is there first; then the user puts in a PrintMB.doc of their own, a copy that kept its
    // old modification time. The dialog names that file, the document is built from it, and the .docx it
    // replaces is kept aside.
    void theTemplateTheUserGaveLastIsUsed()
    {
        if (!LibreOffice::isAvailable())
            QSKIP("LibreOffice missing");
        QVERIFY(MakePrintTemplate(PrintTemplatePath()));
        const QByteArray earlier = m_dir->readBytes(QStringLiteral("PrintMB.docx"));
        DocxDocument own = DocxDocument::create();
        own.typeText(QStringLiteral("本校自己的模板"));
        own.typeParagraph();
        own.typeText(QStringLiteral("[DWL抽取结果]"));
        const QString made = m_dir->file(QStringLiteral("own.docx"));
        QString error;
        QVERIFY2(own.save(made, &error), qPrintable(error));
        QVERIFY2(LibreOffice::convert(made, QStringLiteral("doc"), LegacyPrintTemplatePath(), &error),
                 qPrintable(error));
        {
            QFile legacy(LegacyPrintTemplatePath());
            QVERIFY(legacy.open(QIODevice::ReadWrite));
            QVERIFY(legacy.setFileTime(QDateTime(QDate(2015, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
        }

        auto d = linkedDialog({QStringLiteral("王五")}, {QStringLiteral("职称")});
        auto* shown = d->findChild<QLabel*>(QStringLiteral("Label打印模板文件"));
        QVERIFY(shown);
        QVERIFY2(shown->text().endsWith(QDir::toNativeSeparators(LegacyPrintTemplatePath())),
                 qPrintable(shown->text()));
        d->Commandtest_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), ConversionTimeoutMs);
        std::optional<DocxDocument> doc = DocxDocument::open(TemporaryPrintDocumentPath(), &error);
        QVERIFY2(doc, qPrintable(error));
        QVERIFY(doc->paragraphTexts().join(u'\n').contains(QStringLiteral("本校自己的模板")));
        QVERIFY(tableStartingWith(*doc, QStringLiteral("职称")) > 0);
        QCOMPARE(m_dir->readBytes(QStringLiteral("PrintMB_备份.docx")), earlier);
        // The converted template is now the newest: it is used as it is from here on.
        QVERIFY2(shown->text().endsWith(QDir::toNativeSeparators(PrintTemplatePath())), qPrintable(shown->text()));
    }

    // Only a legacy PrintMB.doc: it is converted in the background (the build buttons wait meanwhile), kept,
    // and the document is built from the converted template.
    void aLoneLegacyTemplateIsConvertedFirst()
    {
        if (!LibreOffice::isAvailable())
            QSKIP("LibreOffice missing");
        const QString made = m_dir->file(QStringLiteral("made.docx"));
        QVERIFY(MakePrintTemplate(made));
        QString error;
        QVERIFY2(LibreOffice::convert(made, QStringLiteral("doc"), LegacyPrintTemplatePath(), &error),
                 qPrintable(error));
        QVERIFY(!QFile::exists(PrintTemplatePath()));

        auto d = linkedDialog({QStringLiteral("王五")}, {QStringLiteral("职称")});
        d->Commandtest_Click();
        QVERIFY(d->jobRunning());
        QVERIFY(!d->Commandtest->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), ConversionTimeoutMs);
        QVERIFY(!d->jobRunning());
        QVERIFY(d->Commandtest->isEnabled());
        QVERIFY(QFile::exists(PrintTemplatePath()));
        QVERIFY(QFile::exists(LegacyPrintTemplatePath()));
        std::optional<DocxDocument> doc = DocxDocument::open(TemporaryPrintDocumentPath(), &error);
        QVERIFY2(doc, qPrintable(error));
        const int table = tableStartingWith(*doc, QStringLiteral("职称"));
        QVERIFY(table > 0);
        QCOMPARE(doc->cellText(table, 2, 1), QStringLiteral("助教"));
        QVERIFY(!doc->paragraphTexts().join(u'\n').contains(QStringLiteral("[DWL")));
    }
};

QTEST_MAIN(TestTemplatePrint)
#include "test_template_print.moc"
