/*
 * Tallies how often items were drawn across chosen history files and exports the counts either to
 * a text file or into a worksheet. Form_Load fills the file list from the history folder and the
 * stored data source. Generating replaces m_results with a fresh DrawTally of the checked files
 * and mirrors it into the result list. An export sets m_exporting and disables both action
 * buttons, and every route through it, whether synchronous or waiting on a LibreOffice conversion,
 * ends in endExport, which clears the flag and emits exportFinished. Legacy workbooks are
 * converted to .xlsx in a temporary folder for reading and converted back after saving, with a
 * .bak copy written first.
 */
#include "output/ui/StatisticsDialog.h"

#include "core/ui/Dialogs.h"
#include "core/History.h"
#include "core/TextFiles.h"
#include "display/ui/BusyStatus.h"
#include "office/LibreOffice.h"
#include "office/WorkbookFiles.h"
#include "office/XlsxWorkbook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Hides the main window while the dialog is open, then shows, raises and activates it again when
// the dialog finishes; the QPointer covers a main window deleted meanwhile. The dialog deletes
// itself on close, so the returned pointer is valid only until then.
StatisticsDialog* StatisticsDialog::ShowStatistics(QWidget* mainWindow)
{
    QPointer<QWidget> main(mainWindow);
    auto* dialog = new StatisticsDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, dialog, [main] {
        if (main) {
            main->show();
            main->raise();
            main->activateWindow();
        }
    });
    if (main)
        main->hide();
    dialog->show();
    return dialog;
}

StatisticsDialog::StatisticsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form抽取统计"));
    setWindowTitle(QStringLiteral("抽取统计"));
    buildControls();
    Form_Load();
}

StatisticsDialog::~StatisticsDialog() = default;

void StatisticsDialog::buildControls()
{
    // Returns the widget with its own pointer type, so each field can be assigned straight from
    // the call.
    auto named = [](auto* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    };
    // Builds the indexed object names, e.g. ("Command全选", 1) gives "Command全选_1".
    auto indexed = [](const QString& name, int i) { return name + u'_' + QString::number(i); };

    Label1 = named(new QLabel(QStringLiteral("1.勾选历史记录文件："), this), QStringLiteral("Label1"));
    List备选文件 = named(new QListWidget(this), QStringLiteral("List备选文件"));
    static const char16_t* allCaptions[] = {u"全选", u"全不选"};
    for (int i = 0; i < 2; ++i) {
        Command全选[i] =
            named(new QPushButton(QString::fromUtf16(allCaptions[i]), this), indexed(QStringLiteral("Command全选"), i));
        // Button 0 checks every file and button 1 unchecks them (see Command全选_Click).
        connect(Command全选[i], &QPushButton::clicked, this, [this, i] { Command全选_Click(i); });
    }
    Command生成抽取统计 =
        named(new QPushButton(QStringLiteral("2.生成>>"), this), QStringLiteral("Command生成抽取统计"));
    Label2 = named(new QLabel(QStringLiteral("3.查看统计结果："), this), QStringLiteral("Label2"));
    List统计结果 = named(new QListWidget(this), QStringLiteral("List统计结果"));
    Label统计结果的条数 = named(new QLabel(this), QStringLiteral("Label统计结果的条数"));
    Timer刷新统计条数 = named(new QTimer(this), QStringLiteral("Timer刷新统计条数"));
    // Once a second the timer calls showResultCount; it is started in Form_Load.
    Timer刷新统计条数->setInterval(1000);

    Frame导出选项 = named(new QGroupBox(QStringLiteral("4.设定导出选项"), this), QStringLiteral("Frame导出选项"));
    static const char16_t* kinds[] = {u"写入数据源文件(Excel表)", u"保存成文本文件"};
    for (int i = 0; i < 2; ++i) {
        Option导出选项[i] = named(new QRadioButton(QString::fromUtf16(kinds[i]), Frame导出选项),
                                  indexed(QStringLiteral("Option导出选项"), i));
        Frame导出选项_sub[i] = named(new QWidget(Frame导出选项), indexed(QStringLiteral("Frame导出选项_sub"), i));
        connect(Option导出选项[i], &QRadioButton::clicked, this, [this, i] { Option导出选项_Click(i); });
    }
    QWidget* sheetPanel = Frame导出选项_sub[0];
    Label抽组合数据_数据来源文件标识 = named(new QLabel(QStringLiteral("数据来源文件(Excel表):"), sheetPanel),
                                             QStringLiteral("Label抽组合数据_数据来源文件标识"));
    Text抽组合数据_数据来源_Excel表 =
        named(new QLineEdit(sheetPanel), QStringLiteral("Text抽组合数据_数据来源_Excel表"));
    Command抽组合数据_数据来源_浏览 =
        named(new QPushButton(QStringLiteral("浏览"), sheetPanel), QStringLiteral("Command抽组合数据_数据来源_浏览"));
    Label3 = named(new QLabel(QStringLiteral("选择工作表："), sheetPanel), QStringLiteral("Label3"));
    Combo选择工作表 = named(new QComboBox(sheetPanel), QStringLiteral("Combo选择工作表"));
    Combo选择工作表->setEditable(true);
    Label4 = named(new QLabel(QStringLiteral("项目对应顺序:"), sheetPanel), QStringLiteral("Label4"));
    Text项目对应表 = named(new QLineEdit(sheetPanel), QStringLiteral("Text项目对应表"));
    Text项目对应表->setPlaceholderText(QStringLiteral("每一个项目名称间用|分隔，按照此顺序比对数据..."));
    Text项目对应表->setToolTip(Text项目对应表->placeholderText());
    Frame1 = named(new QGroupBox(QStringLiteral("记录方式"), sheetPanel), QStringLiteral("Frame1"));
    static const char16_t* ways[] = {u"累加", u"覆盖"};
    for (int i = 0; i < 2; ++i) {
        Option数据表的写方式[i] = named(new QRadioButton(QString::fromUtf16(ways[i]), Frame1),
                                        indexed(QStringLiteral("Option数据表的写方式"), i));
    }
    // 覆盖 is the default way of writing; only when 累加 is checked does writeCounts pass true to
    // WriteCountsToSheet.
    Option数据表的写方式[1]->setChecked(true);
    // Radio buttons left to themselves exclude every radio button below their parent, the nested 累加/覆盖
    // included: each pair is its own group, so the export kind and the way of writing never mix.
    auto* kindGroup = new QButtonGroup(this);
    auto* wayGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        kindGroup->addButton(Option导出选项[i], i);
        wayGroup->addButton(Option数据表的写方式[i], i);
    }
    Check保存时加上序号 = named(new QCheckBox(QStringLiteral("保存时加上序号"), Frame导出选项_sub[1]),
                                QStringLiteral("Check保存时加上序号"));
    Command保存统计结果 =
        named(new QPushButton(QStringLiteral("5.导出统计结果"), this), QStringLiteral("Command保存统计结果"));
    Command退出 = named(new QPushButton(QStringLiteral("退 出"), this), QStringLiteral("Command退出"));
    StatusBar状态提示 = named(new QStatusBar(this), QStringLiteral("StatusBar状态提示"));
    StatusBar状态提示->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] =
            named(new QLabel(StatusBar状态提示), indexed(QStringLiteral("StatusBar状态提示_Panel"), i + 1));
        // The first panel (phase) has stretch 0 and, below, a 90-pixel minimum; the second
        // (detail) takes the rest of the bar.
        StatusBar状态提示->addWidget(StatusPanel[i], i == 0 ? 0 : 1);
    }
    StatusPanel[0]->setMinimumWidth(90);

    // Layout: the files and results side by side, the export settings below.
    auto* waysLayout = new QHBoxLayout(Frame1);
    waysLayout->addWidget(Option数据表的写方式[0]);
    waysLayout->addWidget(Option数据表的写方式[1]);
    auto* sheetLayout = new QGridLayout(sheetPanel);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(Label抽组合数据_数据来源文件标识, 0, 0);
    sheetLayout->addWidget(Text抽组合数据_数据来源_Excel表, 0, 1);
    sheetLayout->addWidget(Command抽组合数据_数据来源_浏览, 0, 2);
    sheetLayout->addWidget(Label3, 1, 0);
    sheetLayout->addWidget(Combo选择工作表, 1, 1, 1, 2);
    sheetLayout->addWidget(Label4, 2, 0);
    sheetLayout->addWidget(Text项目对应表, 2, 1, 1, 2);
    sheetLayout->addWidget(Frame1, 3, 0, 1, 3);
    auto* textLayout = new QVBoxLayout(Frame导出选项_sub[1]);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(Check保存时加上序号);
    textLayout->addStretch();
    auto* exportLayout = new QVBoxLayout(Frame导出选项);
    auto* kindLayout = new QHBoxLayout;
    kindLayout->addWidget(Option导出选项[0]);
    kindLayout->addWidget(Option导出选项[1]);
    exportLayout->addLayout(kindLayout);
    exportLayout->addWidget(Frame导出选项_sub[0]);
    exportLayout->addWidget(Frame导出选项_sub[1]);

    auto* filesColumn = new QVBoxLayout;
    filesColumn->addWidget(Label1);
    filesColumn->addWidget(List备选文件);
    auto* allRow = new QHBoxLayout;
    allRow->addWidget(Command全选[0]);
    allRow->addWidget(Command全选[1]);
    filesColumn->addLayout(allRow);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(Command生成抽取统计);
    middle->addStretch();
    auto* resultsColumn = new QVBoxLayout;
    resultsColumn->addWidget(Label2);
    resultsColumn->addWidget(List统计结果);
    resultsColumn->addWidget(Label统计结果的条数);
    auto* top = new QHBoxLayout;
    top->addLayout(filesColumn, 1);
    top->addLayout(middle);
    top->addLayout(resultsColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command保存统计结果);
    buttons->addWidget(Command退出);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Frame导出选项);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar状态提示);
    resize(640, 560);

    connect(Command生成抽取统计, &QPushButton::clicked, this, &StatisticsDialog::Command生成抽取统计_Click);
    connect(Command抽组合数据_数据来源_浏览, &QPushButton::clicked, this,
            &StatisticsDialog::Command抽组合数据_数据来源_浏览_Click);
    connect(Command保存统计结果, &QPushButton::clicked, this, &StatisticsDialog::Command保存统计结果_Click);
    // A path typed into the box offers that workbook's worksheets too, keeping the chosen one when it has it.
    connect(Text抽组合数据_数据来源_Excel表, &QLineEdit::editingFinished, this, [this] {
        const QString path = Text抽组合数据_数据来源_Excel表->text().trimmed();
        // The workbook is relisted only for a path other than the last one listed that names an
        // existing file, so leaving the box unchanged reopens nothing; loud is false, so errors
        // reach only the status bar.
        if (path != m_listedWorkbook && QFileInfo(path).isFile())
            listWorksheets(path, Combo选择工作表->currentText(), false);
    });
    // Exit rejects the dialog, which emits finished and, for a dialog opened through
    // ShowStatistics, brings the main window back.
    connect(Command退出, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer刷新统计条数, &QTimer::timeout, this, &StatisticsDialog::showResultCount);
}

void StatisticsDialog::Form_Load()
{
    // Every history entry starts checked; when the tally is generated, its text is joined with the
    // folder and ".txt".
    for (const QString& entry : ListHistoryEntries(HistoryFolder())) {
        auto* item = new QListWidgetItem(entry, List备选文件);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    const CombinedDataSource source = LoadCombinedDataSource();
    Text抽组合数据_数据来源_Excel表->setText(source.workbook);
    // Recording the stored workbook as listed stops editingFinished from reopening it when the box
    // is left unchanged.
    m_listedWorkbook = source.workbook;
    // Until a workbook is listed, the combo holds only the stored sheet name.
    Combo选择工作表->addItem(source.sheet);
    Combo选择工作表->setCurrentIndex(0);
    Text项目对应表->setText(source.fields);
    Option导出选项[0]->setChecked(true);
    // setChecked does not emit clicked, so the panel switch is called directly to show the Excel
    // settings and hide the text ones.
    Option导出选项_Click(0);
    showResultCount();
    Timer刷新统计条数->start();
    setStatus(QStringLiteral("就绪"), QString());
}

bool StatisticsDialog::isExportIdle() const
{
    // Stays false from the start of Command保存统计结果_Click until endExport.
    return !m_exporting;
}

void StatisticsDialog::setStatus(const QString& phase, const QString& detail)
{
    StatusPanel[0]->setText(phase);
    StatusPanel[1]->setText(detail);
}

void StatisticsDialog::showResultCount()
{
    // e.g. 12 results show as "12条".
    Label统计结果的条数->setText(QString::number(List统计结果->count()) + u'条');
}

void StatisticsDialog::showResults()
{
    // The list is rebuilt from m_results, so after an export it shows only the entries that were
    // left.
    List统计结果->clear();
    QStringList lines;
    lines.reserve(m_results.size());
    for (const TallyEntry& entry : std::as_const(m_results))
        lines.append(TallyLine(entry));
    List统计结果->addItems(lines);
    showResultCount();
}

void StatisticsDialog::Command全选_Click(int index)
{
    // Index 0 (全选) checks every item; any other index unchecks them all.
    const Qt::CheckState state = index == 0 ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < List备选文件->count(); ++i)
        List备选文件->item(i)->setCheckState(state);
}

void StatisticsDialog::Option导出选项_Click(int index)
{
    // index is 0 or 1 and the other panel is 1 - index, so exactly one panel is visible.
    Frame导出选项_sub[index]->show();
    Frame导出选项_sub[1 - index]->hide();
}

void StatisticsDialog::Command生成抽取统计_Click()
{
    // A fresh tally each time: a generation never adds to an earlier one.
    DrawTally tally;
    QStringList unreadable;
    const QString folder = HistoryFolder();
    for (int i = 0; i < List备选文件->count(); ++i) {
        const QListWidgetItem* item = List备选文件->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // The entry text is appended directly to the folder, followed by ".txt".
        const QString path = folder + item->text() + QStringLiteral(".txt");
        setStatus(QStringLiteral("正在处理"), native(path));
        QString error;
        // A file that cannot be read is noted and the remaining files are still counted; all
        // failures are shown together in one box after the results.
        if (!tally.addHistoryFile(path, &error))
            unreadable.append(error);
    }
    setStatus(QStringLiteral("正在处理"), QStringLiteral("显示统计结果....."));
    // m_results is replaced whole, so entries left over from a partial export are dropped too.
    m_results = tally.entries();
    showResults();
    setStatus(QStringLiteral("就绪"), QStringLiteral("处理完毕！"));
    if (!unreadable.isEmpty())
        MessageBox::show(unreadable.join(QStringLiteral("\r\n")), MsgIcon::Error);
}

void StatisticsDialog::Command抽组合数据_数据来源_浏览_Click()
{
    // The dialog starts in the folder of whatever path is in the box.
    const QString path = FileDialog::getOpenFileName(QStringLiteral("数据来源文件(Excel表)"),
                                                     QFileInfo(Text抽组合数据_数据来源_Excel表->text()).path(),
                                                     QStringLiteral("Excel工作簿 (*.xls *.xlsx)"));
    // Cancelling leaves the box and the sheet list as they were.
    if (path.isEmpty())
        return;
    Text抽组合数据_数据来源_Excel表->setText(path);
    // With no sheet to keep, the first worksheet ends up selected; failures are shown in a box as
    // well as in the status bar.
    listWorksheets(path, QString(), true);
}

void StatisticsDialog::listWorksheets(const QString& path, const QString& keepSheet, bool loud)
{
    // The path counts as listed even if opening fails, so editingFinished does not retry the same
    // path.
    m_listedWorkbook = path;
    setStatus(QStringLiteral("正在处理"), QStringLiteral("打开Excel文件：") + native(path));
    // The handler runs inside openWorkbook for non-legacy files and later, when the conversion
    // ends, for legacy ones.
    openWorkbook(path, [this, keepSheet, loud](std::optional<XlsxWorkbook> workbook, const QString& error) {
        if (!workbook) {
            setStatus(QStringLiteral("错误"), error);
            if (loud)
                MessageBox::show(error, MsgIcon::Error);
            return;
        }
        const QStringList names = workbook->sheetNames();
        Combo选择工作表->clear();
        Combo选择工作表->addItems(names);
        // A name not in the list gives indexOf -1, which std::max turns into 0, the first sheet;
        // keeping "Sheet2" among ["Sheet1","Sheet2"] selects index 1.
        Combo选择工作表->setCurrentIndex(std::max<int>(0, int(names.indexOf(keepSheet))));
        setStatus(QStringLiteral("就绪"), QStringLiteral("处理完毕！"));
    });
}

void StatisticsDialog::Command保存统计结果_Click()
{
    // A second click while an export is still waiting on a conversion is ignored.
    if (m_exporting)
        return;
    m_exporting = true;
    Command保存统计结果->setEnabled(false);
    Command生成抽取统计->setEnabled(false);
    // Each early return below goes through endExport so the buttons come back.
    if (List统计结果->count() == 0) {
        MessageBox::show(QStringLiteral("还没有统计结果，请按一次 [生成>>] 试试！"), MsgIcon::Error);
        endExport();
        return;
    }
    // Text export completes synchronously, so endExport follows it here, even when the save dialog
    // was cancelled; the workbook route ends in its own callbacks.
    if (Option导出选项[1]->isChecked()) {
        exportToText();
        endExport();
        return;
    }
    exportToWorkbook();
}

void StatisticsDialog::exportToText()
{
    const QString path =
        FileDialog::getSaveFileName(QStringLiteral("导出统计结果"), QString(), QStringLiteral("文本文件 (*.txt)"));
    // Cancelling writes nothing and shows nothing.
    if (path.isEmpty())
        return;
    const bool numbered = Check保存时加上序号->isChecked();
    QStringList lines;
    for (int i = 0; i < List统计结果->count(); ++i) {
        QString line = List统计结果->item(i)->text();
        // With numbering on, the third line gets "(3)" in front of its text.
        if (numbered)
            line.prepend(u'(' + QString::number(i + 1) + u')');
        lines.append(line);
    }
    QString error;
    // Lines are joined with CRLF; a failed save shows the error and no completion message.
    if (!SaveTextFile(lines.join(QStringLiteral("\r\n")), path, &error)) {
        MessageBox::show(error, MsgIcon::Error);
        return;
    }
    MessageBox::show(QStringLiteral("导出完毕！"), MsgIcon::Information);
}

void StatisticsDialog::exportToWorkbook()
{
    // The workbook is taken from the text box as it stands, which may differ from the one whose
    // sheets were listed.
    const QString path = Text抽组合数据_数据来源_Excel表->text();
    if (!QFileInfo(path).isFile()) {
        MessageBox::show(QStringLiteral("这个文件是不存在的：") + native(path), MsgIcon::Error);
        endExport();
        return;
    }
    setStatus(QStringLiteral("正在处理"), QStringLiteral("打开Excel文件......"));
    // path is captured because writeCounts saves back to the same file.
    openWorkbook(path, [this, path](std::optional<XlsxWorkbook> workbook, const QString& error) {
        if (!workbook) {
            MessageBox::show(error, MsgIcon::Error);
            endExport();
            return;
        }
        writeCounts(*workbook, path);
    });
}

void StatisticsDialog::writeCounts(XlsxWorkbook& workbook, const QString& path)
{
    setStatus(QStringLiteral("正在处理"), QStringLiteral("搜索工作表......"));
    const QString sheetName = Combo选择工作表->currentText();
    // The combo is editable, so the name may match no worksheet; indexOf then gives -1 and sheet
    // stays null.
    const int index = int(workbook.sheetNames().indexOf(sheetName));
    QString error;
    XlsxSheet* sheet = index < 0 ? nullptr : workbook.sheet(index, &error);
    if (!sheet) {
        MessageBox::show(index < 0 ? QStringLiteral("不存在这个工作表：") + sheetName : error, MsgIcon::Error);
        endExport();
        return;
    }

    setStatus(QStringLiteral("正在处理"), QStringLiteral("检测项目在源文件中是否存在......"));
    const QString fields = Text项目对应表->text();
    const QStringList missing = MissingFieldNames(*sheet, fields);
    // Missing names only warn: Ok, the default button, carries on, and any other answer ends the
    // export without writing.
    if (!missing.isEmpty() &&
        MessageBox::show(QStringLiteral("以下项目在工作表中是不存在的！还要继续吗？\r\n") +
                             missing.join(QStringLiteral("\r\n")),
                         MsgIcon::Warning, MsgButtons::OkCancel, MsgAnswer::Ok) != MsgAnswer::Ok) {
        endExport();
        return;
    }

    setStatus(QStringLiteral("正在处理"), QStringLiteral("写入抽中次数......"));
    // The result carries the entries that could not be written and the items whose count in the
    // sheet was not numeric.
    const CountExport result = WriteCountsToSheet(*sheet, m_results, fields, Option数据表的写方式[0]->isChecked());

    // result is captured by value, and report is itself copied into the save callback, so both
    // outlive this call.
    auto report = [this, result] {
        // Only the entries that could not be exported stay in m_results and the list.
        m_results = result.remaining;
        showResults();
        QString text = QStringLiteral("导出完毕！") + (result.remaining.isEmpty()
                                                           ? QStringLiteral("全部成功！")
                                                           : QStringLiteral("统计结果中剩下的就是无法导出的。"));
        if (!result.notNumeric.isEmpty()) {
            // They stay in the list as well; the box names the first few.
            constexpr qsizetype shown = 20;
            text += QStringLiteral("\r\n以下项目在工作表中的抽中次数不是数字，没有累加：\r\n") +
                    result.notNumeric.mid(0, shown).join(QStringLiteral("\r\n"));
            // e.g. with 25 non-numeric items, 20 are listed and "……共25项" is appended.
            if (result.notNumeric.size() > shown)
                text += QStringLiteral("\r\n……共%1项").arg(result.notNumeric.size());
        }
        MessageBox::show(text, MsgIcon::Information);
        endExport();
    };
    if (!result.changed()) {
        // Nothing written: the file stays exactly as it was.
        report();
        return;
    }
    setStatus(QStringLiteral("正在处理"), QStringLiteral("保存并关闭Excel文件......"));
    // In both branches the workbook is written before saveWorkbook returns; the later conversion
    // works only on the saved temporary file, so the reference is not used afterwards.
    saveWorkbook(workbook, path, [this, report](bool ok, const QString& saveError) {
        if (!ok) {
            // The counts did not reach the file: the list stays whole.
            MessageBox::show(saveError, MsgIcon::Error);
            endExport();
            return;
        }
        report();
    });
}

void StatisticsDialog::endExport()
{
    // Clearing the flag and re-enabling both buttons lets the next export or generation start.
    m_exporting = false;
    Command保存统计结果->setEnabled(true);
    Command生成抽取统计->setEnabled(true);
    setStatus(QStringLiteral("就绪"), QStringLiteral("处理完毕！"));
    // Emitted at the end of every export, whether it succeeded or not.
    emit exportFinished();
}

void StatisticsDialog::openWorkbook(const QString& path, WorkbookHandler done)
{
    // Non-legacy files are opened at once, and done runs before this returns.
    if (!IsLegacyWorkbook(path)) {
        QString error;
        std::optional<XlsxWorkbook> workbook = XlsxWorkbook::open(path, &error);
        if (!workbook)
            error = QStringLiteral("无法打开工作簿：") + native(path) + QStringLiteral("\r\n") + error;
        done(std::move(workbook), error);
        return;
    }
    // The temporary folder is held by a shared pointer that the callback captures, so the
    // converted copy survives until it has been read.
    auto work = std::make_shared<QTemporaryDir>();
    if (!work->isValid()) {
        done(std::nullopt, QStringLiteral("无法创建临时文件夹：") + work->errorString());
        return;
    }
    auto busy = std::make_shared<BusyStatus>(QStringLiteral("正在打开工作簿：") + native(path));
    const QString converted = work->filePath(QStringLiteral("workbook.xlsx"));
    // The job is parented to the dialog and deleted with deleteLater once it has finished.
    LibreOfficeJob* job = LibreOfficeJob::convert(path, QStringLiteral("xlsx"), converted, this);
    connect(job, &LibreOfficeJob::finished, this,
            [job, work, busy, converted, path, done](bool ok, const QString& error) mutable {
                job->deleteLater();
                busy.reset(); // the conversion is over: its status must not stay over what follows
                if (!ok) {
                    done(std::nullopt,
                         QStringLiteral("无法打开工作簿：") + native(path) + QStringLiteral("\r\n") + error);
                    return;
                }
                QString openError;
                // The converted copy is read, but error messages still name the original path.
                std::optional<XlsxWorkbook> workbook = XlsxWorkbook::open(converted, &openError);
                if (!workbook)
                    openError = QStringLiteral("无法打开工作簿：") + native(path) + QStringLiteral("\r\n") + openError;
                done(std::move(workbook), openError);
            });
}

void StatisticsDialog::saveWorkbook(XlsxWorkbook& workbook, const QString& path, SaveHandler done)
{
    // Non-legacy workbooks are saved in place synchronously.
    if (!IsLegacyWorkbook(path)) {
        QString error;
        const bool ok = workbook.save(path, &error);
        done(ok, ok ? QString() : FileNotSavedText(native(path), error));
        return;
    }
    // LibreOffice rewrites the whole file: the old one is kept beside it first.
    QByteArray original;
    QString error;
    // e.g. "data.xls" is backed up as "data.xls.bak".
    const QString backup = path + QStringLiteral(".bak");
    // Failing to read or back up the file stops before anything is written; a read failure leaves
    // error empty, so the message has no detail line.
    if (!ReadWholeFile(path, &original) || !WriteFileAtomically(backup, original, &error)) {
        done(false, QStringLiteral("无法备份工作簿，没有写入：") + native(path) +
                        (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
        return;
    }
    auto work = std::make_shared<QTemporaryDir>();
    const QString temporary = work->filePath(QStringLiteral("workbook.xlsx"));
    if (!work->isValid() || !workbook.save(temporary, &error)) {
        // When the folder is invalid or save gave no reason, the folder's error string is used
        // instead.
        done(false, FileNotSavedText(native(path), error.isEmpty() ? work->errorString() : error));
        return;
    }
    auto busy = std::make_shared<BusyStatus>(QStringLiteral("正在保存工作簿：") + native(path));
    // Converted back to the original file's suffix in lower case (e.g. "XLS" becomes "xls") and
    // written over path.
    LibreOfficeJob* job = LibreOfficeJob::convert(temporary, QFileInfo(path).suffix().toLower(), path, this);
    connect(job, &LibreOfficeJob::finished, this,
            [job, work, busy, path, done](bool ok, const QString& jobError) mutable {
                job->deleteLater();
                busy.reset();
                done(ok, ok ? QString() : FileNotSavedText(native(path), jobError));
            });
}
