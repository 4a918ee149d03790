/*
 * Drives the workbook import dialogs end to end inside a real Form1, using .xlsx class lists built
 * with XlsxWorkbook. A test opens the name dialog or the combined-data dialog through the main
 * window's button, its menu or imports(), and sets widgets by object name. It then checks the
 * preview text, the GBK files written, the candidate list, whether the main window is visible, and
 * the message history. QtTest runs init before and cleanup after each private slot. init gives a
 * fresh folder, a fixed random seed and default options. cleanup closes leftover dialogs, delivers
 * deferred deletes and clears the fault hook and LibreOffice program, so no state carries into the
 * next test.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/TextFiles.h"
#include "app/ui/Form1.h"
#include "office/LibreOffice.h"
#include "office/XlsxWorkbook.h"
#include "settings/GeneralOptions.h"
#include "sources/ComboDataWriter.h"
#include "sources/FileLibrary.h"
#include "sources/ui/SheetImportDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Object names of the two dialogs, used to find them among the top-level widgets.
const QString NameDialog = QStringLiteral("Form从Excel导入姓名或文本");
const QString CombinedDialog = QStringLiteral("Form从Excel导入姓名或文本_组合数据");
// Order matters: tests read ComboFiles[1] to [3] by index, and the fault hook's file 2 is
// ComboDataZD.lu.
const QStringList ComboFiles{QStringLiteral("ComboDataTempFile.lu"), QStringLiteral("ComboDataTempFile_h.lu"),
                             QStringLiteral("ComboDataZD.lu"), QStringLiteral("ComboDataFileInf.lu")};

// Family name from i % 6 and given name from i / 6: i = 0 gives 赵一 and i = 7 gives 钱二; i from 0 to
// 29 gives the 30 distinct names the largest test uses.
QString nameOf(int i)
{
    static const char16_t* family[] = {u"赵", u"钱", u"孙", u"李", u"周", u"吴"};
    static const char16_t* given[] = {u"一", u"二", u"三", u"四", u"五"};
    return QString::fromUtf16(family[i % 6]) + QString::fromUtf16(given[i / 6]);
}

// A class of `count` students: 学号, 姓名, 性别, 身高 (150 + 2 * i, every third "cm"), 备注 with a line break.
void writeClass(const QString& path, int count)
{
    // Two sheets; the empty second one lets a test switch sheets and come back.
    XlsxWorkbook book = XlsxWorkbook::create({QStringLiteral("一班"), QStringLiteral("空表")});
    XlsxSheet* s = book.sheet(0);
    const char16_t* heads[] = {u"学号", u"姓名", u"性别", u"身高", u"备注"};
    // Header row 1, columns 1 to 5, counted from 1.
    for (int c = 0; c < 5; ++c)
        s->setText(1, c + 1, QString::fromUtf16(heads[c]));
    for (int i = 0; i < count; ++i) {
        // Student numbers zero-padded to width 2: i = 0 gives "01".
        s->setText(i + 2, 1, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        s->setText(i + 2, 2, nameOf(i));
        s->setText(i + 2, 3, i % 2 ? QStringLiteral("女") : QStringLiteral("男"));
        // i = 0 gives "150cm", i = 1 gives "152", i = 3 gives "156cm"; the mixed forms test
        // numeric and text comparison.
        s->setText(i + 2, 4, QString::number(150 + 2 * i) + (i % 3 == 0 ? QStringLiteral("cm") : QString()));
        // A cell with a line break, used to check how the preview joins it.
        s->setText(i + 2, 5, QStringLiteral("第一行\n第二行"));
    }
    // The outside/ folder does not exist yet, so it is made first.
    QDir().mkpath(QFileInfo(path).path());
    // QVERIFY in a void helper returns from the helper only, marking the test failed.
    QVERIFY(book.save(path));
}

QStringList classNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(nameOf(i));
    return names;
}

// Returns nullptr when no visible widget has that name or it is not a SheetImportDialog.
SheetImportDialog* openDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<SheetImportDialog*>(w);
    }
    return nullptr;
}

void deleteClosed()
{
    // A closed dialog only disappears when deferred deletions are delivered; this delivers them
    // now so QPointer checks and the main window's visibility reflect the close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestImportDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_dir;

    // Loads quietly, selects the mode, shows the window, then clears any messages the startup
    // produced.
    std::unique_ptr<Form1> window(int mode)
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        f->SelectDrawModeFromMenu(mode);
        f->show();
        MessageBox::clearHistory();
        return f;
    }
    QString names(const QString& file) const { return m_dir->file(QStringLiteral("文本[姓名]文件/") + file); }
    // Shorthand for finding a named child of the dialog.
    template <typename T> static T* in(SheetImportDialog* d, const char* name) { return child<T>(d, name); }
    static QStringList previewLines(SheetImportDialog* d)
    {
        const QString text = in<QPlainTextEdit>(d, "Text导入结果预览")->toPlainText();
        // An empty preview gives an empty list instead of the single empty string split would
        // return.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    // The name dialog for a workbook chosen with 导入/更新文件 in text mode.
    SheetImportDialog* addWorkbook(Form1& f, const QString& workbook)
    {
        FileDialog::setNextFileName(workbook);
        child<QPushButton>(&f, "Command增加文件")->click();
        return openDialog(NameDialog);
    }
    void writeOldComboData() const
    {
        // Marker content, compared later to prove the old files were kept.
        for (const QString& file : ComboFiles)
            m_dir->writeBytes(file, "old\r\n");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed keeps runs repeatable; candidate lists are still sorted before comparing.
        RandomSource::setSeed(7);
        // Options go back to defaults so settings from an earlier test do not carry over.
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
    }
    void cleanup()
    {
        // Dialogs a test left open are closed here so they cannot be found by the next test.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SheetImportDialog*>(w))
                w->close();
        }
        deleteClosed();
        // Empty hook and empty program path put both back to normal behaviour.
        ComboDataWriter::SetFaultHookForTesting({});
        LibreOffice::setProgramForTesting(QString());
        MessageBox::clearHistory();
        m_dir.reset();
    }

    void importOfThirtyRowsWritesTheNameListAndSelectsIt()
    {
        writeClass(m_dir->file(QStringLiteral("outside/名单.xlsx")), 30);
        auto f = window(Form1::ModeText);
        // QPointer becomes null once the dialog is deleted, which the check after the import uses.
        QPointer<SheetImportDialog> d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/名单.xlsx")));
        QVERIFY(d);
        // The main window is hidden while the import dialog is open.
        QVERIFY(!f->isVisible());
        // The 姓名 column is chosen and the preview built at once.
        QCOMPARE(in<QComboBox>(d, "Combo选择工作表")->currentText(), QStringLiteral("一班"));
        QCOMPARE(in<QComboBox>(d, "Combo选择字段")->currentText(), QStringLiteral("姓名"));
        QCOMPARE(previewLines(d), classNames(30));
        // The suggested name is the workbook's base name with an x for this .xlsx; the .xls in
        // anXlsIsConvertedOncePerDialog gets none.
        QCOMPARE(in<QLineEdit>(d, "Text导入后的文件名")->text(), QStringLiteral("名单x"));
        QVERIFY(in<QPushButton>(d, "Command确定导入")->isEnabled());

        in<QPushButton>(d, "Command确定导入")->click();
        deleteClosed();
        QVERIFY(!d);
        QVERIFY(f->isVisible());
        // GBK, with CRLF after every line including the last.
        QCOMPARE(m_dir->readBytes(QStringLiteral("文本[姓名]文件/名单x.txt")),
                 toGbk(classNames(30).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // The new list becomes the selected names file.
        QCOMPARE(child<QComboBox>(f.get(), "Combo选择姓名文件")->currentText(), QStringLiteral("名单x.txt"));
        // Both lists are sorted since candidate order is not compared.
        QStringList candidates = f->CandidateList()->items();
        QStringList expected = classNames(30);
        candidates.sort();
        expected.sort();
        QCOMPARE(candidates, expected);
        QVERIFY(MessageBox::history().isEmpty());
    }

    void twoFieldsShowTheSeparatorAndALineBreakStaysInItsRow()
    {
        writeClass(m_dir->file(QStringLiteral("outside/名单.xlsx")), 3);
        auto f = window(Form1::ModeText);
        SheetImportDialog* d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/名单.xlsx")));
        QVERIFY(d);
        // With one field there is no separator, so its frame is hidden.
        QVERIFY(!in<QFrame>(d, "Frame字段间连接符")->isVisible());
        // Item 4 is 备注; with 姓名 that makes two fields and shows the frame.
        in<QListWidget>(d, "List选择字段")->item(4)->setSelected(true);
        QVERIFY(in<QFrame>(d, "Frame字段间连接符")->isVisible());
        d->Command更新结果_Click();
        // Fields joined by "|" and the cell's line break turned into a space, so each student
        // stays one row.
        QCOMPARE(previewLines(d),
                 (QStringList{QStringLiteral("赵一|第一行 第二行"), QStringLiteral("钱一|第一行 第二行"),
                              QStringLiteral("孙一|第一行 第二行")}));
        // With no field selected, update warns, empties the preview and disables the import
        // button.
        for (QListWidgetItem* item : in<QListWidget>(d, "List选择字段")->selectedItems())
            item->setSelected(false);
        d->Command更新结果_Click();
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("至少要选择一个字段！")});
        QVERIFY(previewLines(d).isEmpty());
        QVERIFY(!in<QPushButton>(d, "Command确定导入")->isEnabled());
        // Calling the handler directly still refuses, with its own message.
        d->Command确定导入_Click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("没东西可导入！"));

        // Choosing the name column selects that field alone.
        auto* list = in<QListWidget>(d, "List选择字段");
        list->item(2)->setSelected(true);
        list->item(3)->setSelected(true);
        auto* nameBox = in<QComboBox>(d, "Combo选择字段");
        nameBox->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so it is emitted here to act like a user's
        // choice; choosing entry 0 leaves only list entry 0 selected.
        emit nameBox->activated(0);
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(list->item(0)->isSelected());
        QVERIFY(!in<QFrame>(d, "Frame字段间连接符")->isVisible());
    }

    void typedFileNamesAreRefused()
    {
        writeClass(m_dir->file(QStringLiteral("outside/名单.xlsx")), 3);
        auto f = window(Form1::ModeText);
        SheetImportDialog* d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/名单.xlsx")));
        QVERIFY(d);
        // Separators, dot names and an empty name each give FileLibrary::BadNameText for that
        // text, and the dialog stays open.
        for (const QString& typed : {QStringLiteral("../名单"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                     QStringLiteral("."), QStringLiteral(".."), QString()}) {
            MessageBox::clearHistory();
            in<QLineEdit>(d, "Text导入后的文件名")->setText(typed);
            d->Command确定导入_Click();
            QCOMPARE(MessageBox::history(), QStringList{FileLibrary::BadNameText(typed)});
            QCOMPARE(openDialog(NameDialog), d);
        }
        // "../名单" must not have written 名单.txt into the program folder root.
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("名单.txt"))));
        QVERIFY(!f->isVisible());

        // A name that already ends in ".txt" in another case gets its own ending.
        MessageBox::clearHistory();
        // "名单.TXT" becomes 名单.TXT.txt, so the ending check is case-sensitive.
        in<QLineEdit>(d, "Text导入后的文件名")->setText(QStringLiteral("名单.TXT"));
        d->Command确定导入_Click();
        QVERIFY(QFile::exists(names(QStringLiteral("名单.TXT.txt"))));
    }

    void anExistingListIsReplacedOnlyAfterOk()
    {
        writeClass(m_dir->file(QStringLiteral("outside/名单.xlsx")), 3);
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单x.txt"), QStringLiteral("旧\r\n"));
        auto f = window(Form1::ModeText);
        SheetImportDialog* d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/名单.xlsx")));
        QVERIFY(d);
        MessageBox::setNextAnswer(MsgAnswer::Cancel);
        d->Command确定导入_Click();
        // Unlike FileLibraryDialogs' question, this one has a space before 已经存在.
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("文件") + names(QStringLiteral("名单x.txt")) +
                                                    QStringLiteral(" 已经存在，覆盖？")});
        // Cancel keeps both the dialog and the old file.
        QCOMPARE(openDialog(NameDialog), d);
        QCOMPARE(m_dir->readBytes(QStringLiteral("文本[姓名]文件/名单x.txt")), toGbk(u"旧\r\n"));

        MessageBox::setNextAnswer(MsgAnswer::Ok);
        d->Command确定导入_Click();
        QCOMPARE(m_dir->readBytes(QStringLiteral("文本[姓名]文件/名单x.txt")), toGbk(u"赵一\r\n钱一\r\n孙一\r\n"));
        deleteClosed();
        QVERIFY(!openDialog(NameDialog));
        QVERIFY(f->isVisible());
    }

    void theMainWindowComesBackOnEveryPath()
    {
        writeClass(m_dir->file(QStringLiteral("outside/名单.xlsx")), 3);
        m_dir->writeBytes(QStringLiteral("outside/坏.xlsx"), "PK not a workbook");
        auto f = window(Form1::ModeText);
        // Cancel button, close(), Escape and direct delete; each must bring the main window back.
        const std::function<void(SheetImportDialog*)> ways[] = {
            [](SheetImportDialog* d) { in<QPushButton>(d, "Command取消")->click(); },
            [](SheetImportDialog* d) { d->close(); },
            [](SheetImportDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
            [](SheetImportDialog* d) { delete d; },
        };
        for (const auto& way : ways) {
            // Each way is tried on both dialogs.
            for (const char* dialog : {"name", "combined"}) {
                SheetImportDialog* d =
                    dialog[0] == 'n' ? f->imports()->ShowNameImportDialog(m_dir->file(QStringLiteral("outside/名单.xlsx")))
                                     : f->imports()->ShowCombinedImportDialog(m_dir->file(QStringLiteral("outside/名单.xlsx")));
                QVERIFY(!f->isVisible());
                way(d);
                deleteClosed();
                QVERIFY2(f->isVisible(), dialog);
                QVERIFY(!openDialog(NameDialog) && !openDialog(CombinedDialog));
            }
        }
        // A workbook that cannot be read: the reason is shown, the lists stay empty.
        SheetImportDialog* d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/坏.xlsx")));
        QVERIFY(d);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(in<QComboBox>(d, "Combo选择工作表")->count(), 0);
        QCOMPARE(in<QListWidget>(d, "List选择字段")->count(), 0);
        in<QPushButton>(d, "Command取消")->click();
        deleteClosed();
        QVERIFY(f->isVisible());
    }

    void conditionsInThePreview()
    {
        writeClass(m_dir->file(QStringLiteral("outside/学生.xlsx")), 6);
        auto f = window(Form1::ModeCombined);
        SheetImportDialog* d = f->imports()->ShowCombinedImportDialog(m_dir->file(QStringLiteral("outside/学生.xlsx")));
        QVERIFY(d);
        // Condition i starts on field i; every method and type box on its first entry.
        QCOMPARE(in<QComboBox>(d, "Combo筛选条件中的项目名称_2")->currentText(), QStringLiteral("性别"));
        // Condition 7 has no field because the sheet has only five, so index -1.
        QCOMPARE(in<QComboBox>(d, "Combo筛选条件中的项目名称_7")->currentIndex(), -1);
        QCOMPARE(in<QComboBox>(d, "Combo比较方法_5")->currentText(), QStringLiteral("等于"));
        QCOMPARE(in<QComboBox>(d, "Combo数据类型_5")->currentText(), QStringLiteral("文本"));
        QCOMPARE(in<QComboBox>(d, "Combo抽中后的动作类型")->currentText(), QStringLiteral("无"));

        auto* fields = in<QListWidget>(d, "List选择字段");
        fields->item(0)->setSelected(true);
        fields->item(1)->setSelected(true);
        fields->item(2)->setSelected(true);
        // 性别 等于 男: rows 1, 3, 5.
        in<QCheckBox>(d, "Check用筛选条件_2")->setChecked(true);
        in<QLineEdit>(d, "Text被比较的值_2")->setText(QStringLiteral("男"));
        d->Command更新结果_Click();
        // Rows with 性别 男 are 1, 3 and 5 (i = 0, 2, 4).
        QCOMPARE(previewLines(d), (QStringList{QStringLiteral("01|赵一|男"), QStringLiteral("03|孙一|男"),
                                               QStringLiteral("05|周一|男")}));
        // A ticked condition without a value is left out.
        in<QLineEdit>(d, "Text被比较的值_2")->clear();
        d->Command更新结果_Click();
        // All six rows come back once the value is cleared.
        QCOMPARE(previewLines(d).size(), 6);
        // 身高 大于等于 156 as a number: 156cm, 158 and 160 (rows 4 to 6).
        in<QCheckBox>(d, "Check用筛选条件_3")->setChecked(true);
        in<QComboBox>(d, "Combo比较方法_3")->setCurrentText(QStringLiteral("大于等于"));
        in<QLineEdit>(d, "Text被比较的值_3")->setText(QStringLiteral("156"));
        in<QComboBox>(d, "Combo数据类型_3")->setCurrentText(QStringLiteral("数值"));
        d->Command更新结果_Click();
        QCOMPARE(previewLines(d), (QStringList{QStringLiteral("04|李一|女"), QStringLiteral("05|周一|男"),
                                               QStringLiteral("06|吴一|女")}));
        // No height reaches 1560.
        in<QLineEdit>(d, "Text被比较的值_3")->setText(QStringLiteral("1560"));
        d->Command更新结果_Click();
        QVERIFY(previewLines(d).isEmpty());
        in<QComboBox>(d, "Combo数据类型_3")->setCurrentText(QStringLiteral("文本"));
        d->Command更新结果_Click();
        // As text, by character codes: "150cm", "152" and "154" come before "1560"; "156cm", "158" and "160" after.
        QCOMPARE(previewLines(d), (QStringList{QStringLiteral("04|李一|女"), QStringLiteral("05|周一|男"),
                                               QStringLiteral("06|吴一|女")}));
        QVERIFY(MessageBox::history().isEmpty());

        // A condition on a field that the sheet does not have is reported once, not once per row.
        in<QCheckBox>(d, "Check用筛选条件_7")->setChecked(true);
        in<QLineEdit>(d, "Text被比较的值_7")->setText(QStringLiteral("x"));
        d->Command更新结果_Click();
        // The message numbers conditions from 1, so index 7 is reported as 8.
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("过滤条件8没有选择项目名称！")});
        QVERIFY(previewLines(d).isEmpty());

        MessageBox::clearHistory();
        in<QCheckBox>(d, "Check用筛选条件_7")->setChecked(false);
        in<QLineEdit>(d, "Text字段间连接符")->setText(QStringLiteral(" "));
        d->Command更新结果_Click();
        // A single space is refused as the separator.
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("连接符不能是空白或空格！")});
    }

    void combinedImportWritesTheSetAndSwitchesToCombinedData()
    {
        writeClass(m_dir->file(QStringLiteral("outside/学生.xlsx")), 4);
        auto f = window(Form1::ModeText);
        FileDialog::setNextFileName(m_dir->file(QStringLiteral("outside/学生.xlsx")));
        // The import menu's second entry switches to combined mode and opens the combined dialog.
        child<QAction>(f.get(), "menu_导入_sub_2")->trigger();
        SheetImportDialog* d = openDialog(CombinedDialog);
        QVERIFY(d);
        QCOMPARE(f->DrawMode(), int(Form1::ModeCombined));
        QVERIFY(!f->isVisible());
        auto* fields = in<QListWidget>(d, "List选择字段");
        fields->item(0)->setSelected(true);
        fields->item(1)->setSelected(true);
        // Action type 2 needs a column for its object, so the import is refused until one is
        // chosen.
        in<QComboBox>(d, "Combo抽中后的动作类型")->setCurrentIndex(2);
        d->Command更新结果_Click();
        d->Command确定导入_Click();
        QCOMPARE(MessageBox::history(),
                 QStringList{QStringLiteral("请先指定抽中后“打开文件”的动作对象信息位于哪一列？")});
        in<QComboBox>(d, "Combo抽中后的动作信息位于列")->setCurrentIndex(1);
        d->Command更新结果_Click();
        in<QPushButton>(d, "Command确定导入")->click();
        deleteClosed();
        QVERIFY(!openDialog(CombinedDialog));
        QVERIFY(f->isVisible());
        QCOMPARE(f->DrawMode(), int(Form1::ModeCombined));
        QStringList candidates = f->CandidateList()->items();
        candidates.sort();
        QCOMPARE(candidates, (QStringList{QStringLiteral("01|赵一"), QStringLiteral("02|钱一"),
                                          QStringLiteral("03|孙一"), QStringLiteral("04|李一")}));
        // ComboDataZD.lu holds the chosen headers joined by "|".
        QCOMPARE(m_dir->readBytes(ComboFiles[2]), toGbk(u"学号|姓名\r\n"));
        // ComboDataFileInf.lu holds the workbook path and the sheet name, each followed by CRLF.
        QCOMPARE(m_dir->readBytes(ComboFiles[3]),
                 toGbk(m_dir->file(QStringLiteral("outside/学生.xlsx")) + QStringLiteral("\r\n一班\r\n")));
        // The first record starts with sheet row 2 and its joined text, the next with row 3.
        QVERIFY(m_dir->readBytes(ComboFiles[1])
                    .startsWith(toGbk(u"2<quorvint>01|赵一<quorvint>2<quorvint>赵一\r\n3<quorvint>02|钱一")));

        // The next import starts with the fields of this one.
        d = f->imports()->ShowCombinedImportDialog(m_dir->file(QStringLiteral("outside/学生.xlsx")));
        QCOMPARE(in<QListWidget>(d, "List选择字段")->selectedItems().size(), 2);
        QVERIFY(in<QListWidget>(d, "List选择字段")->item(1)->isSelected());
    }

    void theImportMenuAsksOnceAndOpensOneDialog()
    {
        const QString workbook = m_dir->file(QStringLiteral("outside/学生.xlsx"));
        writeClass(workbook, 4);
        auto f = window(Form1::ModeText);
        QStringList asked;
        QString answer;
        // Replaces the file dialog: records each caption and returns whatever answer holds, empty
        // at first, which reads as a cancel.
        FileDialog::setPresenter(
            [&asked, &answer](FileDialog::Kind, const QString& caption, const QString&, const QString&) {
                asked.append(caption);
                return answer;
            });
        auto countOpen = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += w->objectName() == CombinedDialog && w->isVisible();
            return n;
        };
        // An empty source box: one file dialog, cancelled, and nothing more.
        child<QAction>(f.get(), "menu_导入_sub_2")->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(countOpen(), 0);
        QVERIFY(f->isVisible());
        // The workbook in the box: its import dialog at once, one of them, without a file dialog.
        answer = workbook;
        // With the workbook in the box the dialog opens directly, so asked stays at 1.
        child<QLineEdit>(f.get(), "Text抽组合数据_数据来源_Excel表")->setText(QDir::toNativeSeparators(workbook));
        child<QAction>(f.get(), "menu_导入_sub_2")->trigger();
        // Reset before the checks; a failing QCOMPARE returns early and would otherwise leave a
        // presenter holding references to locals.
        FileDialog::setPresenter({});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(countOpen(), 1);
    }

    void aFailedWriteKeepsTheOldCombinedFilesAndTheDialog()
    {
        writeClass(m_dir->file(QStringLiteral("outside/学生.xlsx")), 4);
        writeOldComboData();
        auto f = window(Form1::ModeCombined);
        SheetImportDialog* d = f->imports()->ShowCombinedImportDialog(m_dir->file(QStringLiteral("outside/学生.xlsx")));
        in<QListWidget>(d, "List选择字段")->item(1)->setSelected(true);
        d->Command更新结果_Click();
        // The program folder refuses the third file.
        ComboDataWriter::SetFaultHookForTesting(
            [](ComboDataWriter::Step step, int file) { return step == ComboDataWriter::Step::Replace && file == 2; });
        d->Command确定导入_Click();
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().contains(QStringLiteral("ComboDataZD.lu")));
        // All four files, not only the refused one, keep their old content.
        for (const QString& file : ComboFiles)
            QCOMPARE(m_dir->readBytes(file), QByteArray("old\r\n"));
        deleteClosed();
        // After deferred deletes the dialog is still open, with its preview and the window still
        // hidden.
        QCOMPARE(openDialog(CombinedDialog), d);
        QVERIFY(!f->isVisible());
        QCOMPARE(previewLines(d).size(), 4);
    }

    void aReadOnlyProgramFolderKeepsTheOldCombinedFiles()
    {
        SmallDiskProgramFolder disk(256);
        // The test is skipped where no small disk can be mounted.
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        writeClass(disk.file(QStringLiteral("学生.xlsx")), 4);
        for (const QString& file : ComboFiles)
            disk.writeBytes(file, "old\r\n");
        auto f = window(Form1::ModeCombined);
        // The folder is made read-only after the window has loaded.
        if (!disk.makeReadOnly())
            QSKIP("the file system cannot be made read-only here");
        SheetImportDialog* d = f->imports()->ShowCombinedImportDialog(disk.file(QStringLiteral("学生.xlsx")));
        in<QListWidget>(d, "List选择字段")->item(1)->setSelected(true);
        d->Command更新结果_Click();
        // Cleared so only the import's message is counted.
        MessageBox::clearHistory();
        d->Command确定导入_Click();
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().startsWith(QStringLiteral("组合数据未能导入")));
        for (const QString& file : ComboFiles)
            QCOMPARE(disk.readBytes(file), QByteArray("old\r\n"));
        // The dialog stays open after the failure, and closing it brings the window back.
        QCOMPARE(openDialog(CombinedDialog), d);
        d->close();
        deleteClosed();
        QVERIFY(f->isVisible());
    }

    void anXlsIsConvertedOncePerDialog()
    {
        // A stand-in for soffice that counts its runs and "converts" by copying a ready workbook.
        writeClass(m_dir->file(QStringLiteral("ready.xlsx")), 3);
        m_dir->writeBytes(QStringLiteral("outside/名单.xls"), "\xD0\xCF\x11\xE0 legacy");
        const QString script = m_dir->file(QStringLiteral("soffice"));
        // The script appends "run" to the runs file, takes the argument after --outdir and copies
        // ready.xlsx there as input.xlsx.
        m_dir->writeBytes(QStringLiteral("soffice"),
                          "#!/bin/sh\necho run >> '" + QFile::encodeName(m_dir->file(QStringLiteral("runs"))) +
                              "'\nwhile [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                              "cp '" +
                              QFile::encodeName(m_dir->file(QStringLiteral("ready.xlsx"))) + "' \"$out/input.xlsx\"\n");
        // The script must be executable to be run as the program.
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        LibreOffice::setProgramForTesting(script);

        auto f = window(Form1::ModeText);
        SheetImportDialog* d = addWorkbook(*f, m_dir->file(QStringLiteral("outside/名单.xls")));
        QVERIFY(d);
        // The conversion finishes later, so the test waits up to 20 seconds for workbookReady and
        // expects true.
        QSignalSpy ready(d, &SheetImportDialog::workbookReady);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.first().first().toBool(), true);
        // No x is added to the suggested name for an .xls.
        QCOMPARE(in<QLineEdit>(d, "Text导入后的文件名")->text(), QStringLiteral("名单"));
        QCOMPARE(previewLines(d), classNames(3));
        // Another worksheet and back: no second conversion.
        in<QComboBox>(d, "Combo选择工作表")->setCurrentIndex(1);
        in<QComboBox>(d, "Combo选择工作表")->setCurrentIndex(0);
        QCOMPARE(in<QListWidget>(d, "List选择字段")->count(), 5);
        // A single "run" line proves the workbook was converted only once for this dialog.
        QCOMPARE(m_dir->readBytes(QStringLiteral("runs")), QByteArray("run\n"));
        in<QPushButton>(d, "Command确定导入")->click();
        QCOMPARE(m_dir->readBytes(QStringLiteral("文本[姓名]文件/名单.txt")), toGbk(u"赵一\r\n钱一\r\n孙一\r\n"));
    }
};

QTEST_MAIN(TestImportDialogs)
#include "test_import_dialogs.moc"
