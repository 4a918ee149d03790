/*
 * Drives StatisticsDialog through its widgets, with a fresh temporary program folder and an empty
 * MessageBox history for each test. prepare writes two GBK history files, a two-sheet roster
 * workbook, and the two .lu files naming that workbook, its sheet and the match field, all of
 * which the dialog reads when it is built. Generating counts the names in the ticked history files
 * into a list of name→count entries. Saving then writes them into the sheet's 抽中次数 column, by
 * accumulating or overwriting, or to a text file, and may finish later, so tests wait with
 * isExportIdle or the exportFinished signal. MessageBox and FileDialog test hooks supply answers
 * and record the texts of the boxes shown.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/History.h"
#include "display/ui/BusyStatus.h"
#include "output/TemplateDocument.h"
#include "office/DocxDocument.h"
#include "office/LibreOffice.h"
#include "office/XlsxWorkbook.h"
#include "output/ui/StatisticsDialog.h"

#include <QAction>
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
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Same line layout as the template tests: a two-digit number, time and fixed fields, then the
// drawn item as the last ☆-separated field.
QString historyLine(int number, const QString& item)
{
    return QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆名单        ☆").arg(number, 2, 10, QLatin1Char('0')) +
           item;
}

QStringList listTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes, so comparing contents also covers a file
    // that was never written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStatisticsDialog : public QObject
{
    Q_OBJECT

private:
    // Created in init and dropped in cleanup, so no test sees another test's files.
    std::unique_ptr<TempProgramFolder> m_dir;

    // Two history files with 张三 once each and 李四 once; a roster workbook named by the combined data.
    QString prepare()
    {
        const QString crlf = QStringLiteral("\r\n");
        // The later file is written first; the dialog still lists the files in ascending name
        // order.
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_10时00分00秒.txt"),
                        historyLine(1, QStringLiteral("张三")) + crlf);
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_13_09时00分00秒.txt"),
                        historyLine(1, QStringLiteral("张三")) + crlf + historyLine(2, QStringLiteral("李四")) + crlf);
        const QString workbook = m_dir->file(QStringLiteral("名单.xlsx"));
        // The names go into the second sheet, 二班, column 1, while the first sheet 一班 stays empty
        // for the no-match case below.
        XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("一班"), QStringLiteral("二班")});
        XlsxSheet* s = wb.sheet(1);
        const QStringList names = {QStringLiteral("姓名"), QStringLiteral("张三"), QStringLiteral("李四"),
                                   QStringLiteral("王五")};
        for (int r = 0; r < names.size(); ++r)
            s->setText(r + 1, 1, names.at(r));
        wb.save(workbook);
        // Line one names the workbook and line two the sheet; the dialog starts with both.
        m_dir->writeGbk(QStringLiteral("ComboDataFileInf.lu"), workbook + crlf + QStringLiteral("二班") + crlf);
        // The match field 姓名, shown in Text项目对应表.
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), QStringLiteral("姓名") + crlf);
        return workbook;
    }

    static void exportAndWait(StatisticsDialog& d)
    {
        d.Command保存统计结果->click();
        // The export may finish after the click returns, so the check is retried until the dialog
        // reports it idle.
        QTRY_VERIFY(d.isExportIdle());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    void loadsFilesSortedAndTheCombinedDataSource()
    {
        const QString workbook = prepare();
        StatisticsDialog d;
        QCOMPARE(d.objectName(), QStringLiteral("Form抽取统计"));
        QCOMPARE(d.windowTitle(), QStringLiteral("抽取统计"));
        auto* files = child<QListWidget>(&d, "List备选文件");
        QCOMPARE(listTexts(files),
                 (QStringList{QStringLiteral("2026_12_13_09时00分00秒"), QStringLiteral("2026_12_13_10时00分00秒")}));
        // Listed files start ticked.
        QCOMPARE(files->item(0)->checkState(), Qt::Checked);
        QCOMPARE(child<QLineEdit>(&d, "Text抽组合数据_数据来源_Excel表")->text(), workbook);
        QCOMPARE(child<QComboBox>(&d, "Combo选择工作表")->currentText(), QStringLiteral("二班"));
        QCOMPARE(child<QLineEdit>(&d, "Text项目对应表")->text(), QStringLiteral("姓名"));

        // Command全选_1 unticks every file and Command全选_0 ticks them again.
        child<QPushButton>(&d, "Command全选_1")->click();
        QCOMPARE(files->item(1)->checkState(), Qt::Unchecked);
        child<QPushButton>(&d, "Command全选_0")->click();
        QCOMPARE(files->item(1)->checkState(), Qt::Checked);

        // Choosing text export shows its frame and hides the workbook frame.
        child<QRadioButton>(&d, "Option导出选项_1")->click();
        QVERIFY(child<QWidget>(&d, "Frame导出选项_sub_1")->isVisibleTo(&d));
        QVERIFY(!child<QWidget>(&d, "Frame导出选项_sub_0")->isVisibleTo(&d));
    }

    // A workbook path typed into the box offers its worksheets, keeping the chosen one where it exists.
    void aTypedPathOffersItsWorksheets()
    {
        prepare();
        const QString other = m_dir->file(QStringLiteral("另一个.xlsx"));
        QVERIFY(XlsxWorkbook::create({QStringLiteral("总表"), QStringLiteral("二班")}).save(other));
        const QString third = m_dir->file(QStringLiteral("第三个.xlsx"));
        QVERIFY(XlsxWorkbook::create({QStringLiteral("甲"), QStringLiteral("乙")}).save(third));
        StatisticsDialog d;
        auto* path = d.Text抽组合数据_数据来源_Excel表;
        auto typed = [path](const QString& text) {
            path->setText(text);
            emit path->editingFinished();
        };
        // A path with no file leaves a single entry in the sheet box and shows no message box.
        typed(m_dir->file(QStringLiteral("没有这个.xlsx")));
        QCOMPARE(d.Combo选择工作表->count(), 1);
        typed(other);
        QCOMPARE(d.Combo选择工作表->count(), 2);
        // The new workbook also has 二班, so that choice is kept.
        QCOMPARE(d.Combo选择工作表->currentText(), QStringLiteral("二班"));
        typed(third);
        // This workbook lacks 二班, so its first sheet is chosen.
        QCOMPARE(d.Combo选择工作表->currentText(), QStringLiteral("甲"));
        QVERIFY(MessageBox::history().isEmpty());
    }

    void countsOnlyTickedFiles()
    {
        prepare();
        StatisticsDialog d;
        child<QPushButton>(&d, "Command生成抽取统计")->click();
        // 张三 is in both files, giving 2, and 李四 in one, giving 1.
        QCOMPARE(listTexts(d.List统计结果), (QStringList{QStringLiteral("张三→2"), QStringLiteral("李四→1")}));
        // Retried because the count label may update after the click.
        QTRY_COMPARE(d.Label统计结果的条数->text(), QStringLiteral("2条"));
        QCOMPARE(d.StatusPanel[1]->text(), QStringLiteral("处理完毕！"));

        // Unticking the earlier file leaves only the later one, which holds 张三 once.
        d.List备选文件->item(0)->setCheckState(Qt::Unchecked);
        d.Command生成抽取统计->click();
        QCOMPARE(listTexts(d.List统计结果), QStringList{QStringLiteral("张三→1")});
    }

    void accumulatingTwiceDoublesTheColumn()
    {
        const QString workbook = prepare();
        StatisticsDialog d;
        // Accumulate mode adds each count to the number already in the sheet.
        child<QRadioButton>(&d, "Option数据表的写方式_0")->click(); // 累加
        for (int round = 0; round < 2; ++round) {
            // The list is regenerated each round because a written entry leaves the list.
            d.Command生成抽取统计->click();
            exportAndWait(d);
            QCOMPARE(MessageBox::history().last(), QStringLiteral("导出完毕！全部成功！"));
            QCOMPARE(d.List统计结果->count(), 0); // every written entry leaves the list
        }
        std::optional<XlsxWorkbook> back = XlsxWorkbook::open(workbook);
        QVERIFY(back);
        XlsxSheet* s = back->sheet(QStringLiteral("二班"));
        QCOMPARE(s->text(1, 2), QStringLiteral("抽中次数"));
        // Two rounds of 2 and 1 give 4 for 张三 and 2 for 李四. 王五, never drawn, keeps an empty cell,
        // and the header 抽中次数 goes into row 1 of column 2.
        QCOMPARE(s->text(2, 2), QStringLiteral("4"));
        QCOMPARE(s->text(3, 2), QStringLiteral("2"));
        QCOMPARE(s->text(4, 2), QString());
        QVERIFY(d.Command保存统计结果->isEnabled());
    }

    void whatCannotBeWrittenStaysListed()
    {
        const QString workbook = prepare();
        // 赵六 is not in the sheet, so that entry cannot be written while the others are.
        m_dir->writeGbk(QStringLiteral("历史记录/2026_12_14_08时00分00秒.txt"),
                        historyLine(1, QStringLiteral("赵六")) + QStringLiteral("\r\n"));
        StatisticsDialog d;
        d.Command生成抽取统计->click();
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(), QStringLiteral("导出完毕！统计结果中剩下的就是无法导出的。"));
        QCOMPARE(listTexts(d.List统计结果), QStringList{QStringLiteral("赵六→1")});
    }

    void aCellWithoutANumberIsReportedWhenAccumulating()
    {
        const QString workbook = prepare();
        {
            std::optional<XlsxWorkbook> wb = XlsxWorkbook::open(workbook);
            QVERIFY(wb);
            XlsxSheet* s = wb->sheet(QStringLiteral("二班"));
            s->setText(1, 2, QStringLiteral("抽中次数"));
            // A non-number cell is kept as it is, named in the final box, and its entry stays
            // listed. 李四 starts from an empty cell and gets 1.
            s->setText(2, 2, QStringLiteral("缺考"));
            QVERIFY(wb->save(workbook));
        }
        StatisticsDialog d;
        d.Option数据表的写方式[0]->click(); // 累加
        d.Command生成抽取统计->click();
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(),
                 QStringLiteral("导出完毕！统计结果中剩下的就是无法导出的。\r\n"
                                "以下项目在工作表中的抽中次数不是数字，没有累加：\r\n张三"));
        QCOMPARE(listTexts(d.List统计结果), QStringList{QStringLiteral("张三→2")});
        std::optional<XlsxWorkbook> back = XlsxWorkbook::open(workbook);
        QVERIFY(back);
        QCOMPARE(back->sheet(QStringLiteral("二班"))->text(2, 2), QStringLiteral("缺考"));
        QCOMPARE(back->sheet(QStringLiteral("二班"))->text(3, 2), QStringLiteral("1"));
    }

    void cancelAndNothingToWriteLeaveTheWorkbookAlone()
    {
        const QString workbook = prepare();
        const QByteArray before = fileBytes(workbook);
        StatisticsDialog d;
        d.Command生成抽取统计->click();

        // A field the sheet lacks: Cancel ends the export.
        d.Text项目对应表->setText(QStringLiteral("姓名|学号"));
        MessageBox::setNextAnswer(MsgAnswer::Cancel);
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(), QStringLiteral("以下项目在工作表中是不存在的！还要继续吗？\r\n学号"));
        // After Cancel the workbook bytes are unchanged and both entries remain.
        QCOMPARE(fileBytes(workbook), before);
        QCOMPARE(d.List统计结果->count(), 2);

        // Nothing matches: nothing is written, not even the header.
        d.Text项目对应表->setText(QStringLiteral("姓名"));
        // Sheet 一班 holds none of the names, so no row matches and the file is not touched, not
        // even by a header.
        d.Combo选择工作表->setEditText(QStringLiteral("一班"));
        MessageBox::clearHistory();
        exportAndWait(d);
        QCOMPARE(fileBytes(workbook), before);
        QCOMPARE(d.List统计结果->count(), 2);

        // A missing sheet or file: an error box, nothing written.
        d.Combo选择工作表->setEditText(QStringLiteral("三班"));
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(), QStringLiteral("不存在这个工作表：三班"));
        d.Text抽组合数据_数据来源_Excel表->setText(m_dir->file(QStringLiteral("无.xlsx")));
        exportAndWait(d);
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("这个文件是不存在的：")));
        QCOMPARE(fileBytes(workbook), before);
    }

    void aLegacyWorkbookIsBackedUpBeforeItIsRewritten()
    {
        // A stand-in for soffice that "converts" by copying, so the legacy path runs without LibreOffice:
        // the .xls holds .xlsx bytes.
        const QString fake = m_dir->file(QStringLiteral("soffice"));
        m_dir->writeBytes(QStringLiteral("soffice"), "#!/bin/sh\n"
                                                     "while [ $# -gt 0 ]; do\n"
                                                     "  case \"$1\" in\n"
                                                     "    --convert-to) fmt=\"$2\"; shift ;;\n"
                                                     "    --outdir) out=\"$2\"; shift ;;\n"
                                                     "    *) src=\"$1\" ;;\n"
                                                     "  esac\n"
                                                     "  shift\n"
                                                     "done\n"
                                                     "cp \"$src\" \"$out/input.$fmt\"\n");
        // The script needs the owner execute bit to be run as a program.
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
        // Points LibreOffice at the script; it is reset after the export so later tests use the
        // usual lookup.
        LibreOffice::setProgramForTesting(fake);
        const QString xlsx = prepare();
        const QString xls = m_dir->file(QStringLiteral("名单.xls"));
        // The workbook keeps xlsx bytes under the legacy extension, so the conversion step is
        // exercised.
        QVERIFY(QFile::rename(xlsx, xls));
        const QByteArray before = fileBytes(xls);

        StatisticsDialog d;
        d.Text抽组合数据_数据来源_Excel表->setText(xls);
        d.Command生成抽取统计->click();
        // The final box stands alone: no "正在打开/保存工作簿" status window is left over it.
        QStringList statusAtBoxes;
        // Notes for each box whether a busy status window is still open, and answers with the
        // box's default.
        MessageBox::setPresenter([&statusAtBoxes](const QString&, const QString&, MsgIcon, MsgButtons, MsgAnswer def) {
            statusAtBoxes.append(BusyStatus::window() ? QStringLiteral("status") : QStringLiteral("none"));
            return def;
        });
        // The legacy export finishes in the background, so the spy waits for the signal rather
        // than polling.
        QSignalSpy finished(&d, &StatisticsDialog::exportFinished);
        d.Command保存统计结果->click();
        QVERIFY(!d.Command保存统计结果->isEnabled()); // LibreOffice runs while the window stays responsive
        QVERIFY(finished.wait(60000));
        MessageBox::setPresenter(nullptr);
        LibreOffice::setProgramForTesting(QString());
        QCOMPARE(statusAtBoxes, QStringList{QStringLiteral("none")});
        QCOMPARE(MessageBox::history().last(), QStringLiteral("导出完毕！全部成功！"));
        // The .bak copy holds the workbook's bytes from before the rewrite.
        QCOMPARE(fileBytes(xls + QStringLiteral(".bak")), before);
        std::optional<XlsxWorkbook> back = XlsxWorkbook::open(xls);
        QVERIFY(back);
        // Overwrite is the way of writing here, so 张三's cell gets 2.
        QCOMPARE(back->sheet(QStringLiteral("二班"))->text(2, 2), QStringLiteral("2"));
    }

    // Choosing text and then the workbook again leaves one kind chosen, the way of writing untouched, and the
    // export goes into the workbook.
    void theExportKindCanBeChosenBackAndForth()
    {
        const QString workbook = prepare();
        StatisticsDialog d;
        auto* sheet = child<QRadioButton>(&d, "Option导出选项_0");
        auto* text = child<QRadioButton>(&d, "Option导出选项_1");
        auto* overwrite = child<QRadioButton>(&d, "Option数据表的写方式_1");
        text->click();
        QVERIFY(!sheet->isChecked());
        sheet->click();
        QVERIFY(sheet->isChecked());
        QVERIFY(!text->isChecked());
        // Switching the export kind leaves the way of writing at overwrite.
        QVERIFY(overwrite->isChecked());
        QVERIFY(child<QWidget>(&d, "Frame导出选项_sub_0")->isVisibleTo(&d));
        d.Command生成抽取统计->click();
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(), QStringLiteral("导出完毕！全部成功！"));
        std::optional<XlsxWorkbook> back = XlsxWorkbook::open(workbook);
        QVERIFY(back);
        QCOMPARE(back->sheet(QStringLiteral("二班"))->text(2, 2), QStringLiteral("2"));
    }

    void exportsNumberedText()
    {
        prepare();
        StatisticsDialog d;
        d.Command保存统计结果->click();
        // Saving before generating shows this hint, and the button stays usable.
        QCOMPARE(MessageBox::history().last(), QStringLiteral("还没有统计结果，请按一次 [生成>>] 试试！"));
        QVERIFY(d.Command保存统计结果->isEnabled());

        d.Command生成抽取统计->click();
        child<QRadioButton>(&d, "Option导出选项_1")->click();
        child<QCheckBox>(&d, "Check保存时加上序号")->setChecked(true);
        const QString path = m_dir->file(QStringLiteral("统计.txt"));
        // Answers the save dialog with this path.
        FileDialog::setNextFileName(path);
        exportAndWait(d);
        QCOMPARE(MessageBox::history().last(), QStringLiteral("导出完毕！"));
        // The file is GBK with CRLF line ends, and each line has an (n) prefix because the number
        // box is ticked.
        QCOMPARE(fileBytes(path), toGbk(QStringLiteral("(1)张三→2\r\n(2)李四→1\r\n")));
    }

    void theClipboardKeepsItsText()
    {
        const QString workbook = prepare();
        QApplication::clipboard()->setText(QStringLiteral("老师的笔记"));
        StatisticsDialog d;
        d.Command生成抽取统计->click();
        exportAndWait(d);

        const QString templatePath = m_dir->file(QStringLiteral("PrintMB.docx"));
        DocxDocument t = DocxDocument::create();
        t.typeText(QStringLiteral("[DWL抽取结果]"));
        QVERIFY(t.save(templatePath));
        TemplateFill fill;
        fill.table = {{QStringLiteral("姓名")}, {QStringLiteral("张三")}};
        QVERIFY(WriteTemplateDocument(templatePath, fill, m_dir->file(QStringLiteral("dwlprint_temp.docx"))));
        // Neither the workbook export nor the template write may leave different text on the
        // clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("老师的笔记"));
    }

    void theMenuWritesTheRunAndOpensTheDialog()
    {
        prepare();
        Form1 f;
        f.Load(quietStartup());
        f.show();
        // Setting TextSet_1 and drawing once leaves a single run record in the main window.
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("5"));
        f.ResetCandidateList();
        f.InstantDraw(0);
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
        auto* menu = child<QAction>(&f, "menu_抽取统计");
        QVERIFY(menu->isEnabled());
        // The menu writes the run to history and clears it, hides the main window and shows the
        // dialog.
        menu->trigger();
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        StatisticsDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("Form抽取统计") && w->isVisible())
                d = qobject_cast<StatisticsDialog*>(w);
        }
        QVERIFY(d);
        QVERIFY(!f.isVisible());
        // The two prepared files plus the one just written for this run.
        QCOMPARE(d->List备选文件->count(), 3); // the two files and this run's
        child<QPushButton>(d, "Command退出")->click();
        // Closing the dialog shows the main window again, possibly after the click returns.
        QTRY_VERIFY(f.isVisible());
    }
};

QTEST_MAIN(TestStatisticsDialog)
#include "test_statistics_dialog.moc"
