/*
 * A dialog that gathers drawing records from one of three sources into a text box and outputs
 * them. Either a simple record document is built, or a table whose rows are looked up in a
 * worksheet through the print template. The document is then printed through PrintSavedDocument or
 * offered for opening. The open workbook and its header fields, m_workbook and m_headers, feed the
 * sheet, match field and field lists. m_job holds the one background job, which recordTextChanged
 * uses to enable the print and export buttons. Settings are loaded after the controls are built
 * and saved once in done. Job callbacks return early once the dialog is gone or closed.
 */
#include "output/ui/PrintResultsDialog.h"
#include "core/ControlNames.h"

#include "core/ui/Dialogs.h"
#include "core/History.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/ui/SecondaryWindow.h"
#include "output/LinkedTable.h"
#include "output/PrintDocument.h"
#include "office/DocxDocument.h"
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "output/ui/OfficePrinting.h"
#include "office/WorkbookFiles.h"
#include "office/XlsxSheet.h"
#include "office/XlsxWorkbook.h"
#include "output/ui/PrintJobs.h"
#include "output/ui/PrintTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the object name and returns the same pointer, so a widget is created, named and stored in
// one expression.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Index 0 is the batch results, 1 the history records and 2 an external file. The index matches
// Option内容选择 and is also the source number given to PrintSourceLine.
const QString SourceCaptions[] = {QStringLiteral("批量抽取结果(即时)"), QStringLiteral("抽取记录"),
                                  QStringLiteral("其它外部文件")};

// CR LF, used for the lines in message boxes and for the record text written into documents.
QString lineBreak()
{
    return QStringLiteral("\r\n");
}

} // namespace

// The dialog is created without a parent and shown by ShowSecondaryWindow; source is clamped to 0
// to 2 by the constructor.
PrintResultsDialog* PrintResultsDialog::ShowPrintDialog(QWidget* mainWindow, int source, Services services)
{
    auto* dialog = new PrintResultsDialog(source, std::move(services));
    // The main window comes back in its normal state.
    ShowSecondaryWindow(mainWindow, dialog, [](QWidget* main, int) { main->showNormal(); });
    return dialog;
}

PrintResultsDialog::PrintResultsDialog(int source, Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form打印抽取结果"));
    setWindowTitle(QStringLiteral("导出/打印抽取结果"));
    buildControls();

    // Load: the source asked for, the history files, the printers, then the remembered settings (so a
    // remembered output kind 1 comes back even for the batch results).
    Option内容选择_Click(qBound(0, source, 2));
    // History files and printers are listed before the settings are applied, so the history combo
    // and the printer box already have their entries.
    listHistoryFiles();
    listPrinters();
    // Only with a primary screen: the dialog first fits its contents and the record width, then is
    // shrunk to the available area and centred in it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        fitRecordWidth();
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size()));
        move(area.center() - rect().center());
    }
    // m_remembered must be set before ApplySettings runs. ApplySettings opens the workbook, and
    // workbookOpened and Combo选择工作表_Click look up the remembered sheet and field, but only when
    // m_settingsRead says the settings were read.
    m_remembered = LoadPrintSettings(SettingsFromControls(), &m_settingsRead);
    ApplySettings(m_remembered);
}

PrintResultsDialog::~PrintResultsDialog() = default;

void PrintResultsDialog::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    Frame打印内容选择 =
        named(new QGroupBox(QStringLiteral("1.选择记录来源"), this), QStringLiteral("Frame打印内容选择"));
    auto* sourceLayout = new QGridLayout(Frame打印内容选择);
    auto* sourceGroup = new QButtonGroup(this);
    // The button group makes the three sources exclusive, with ids equal to their indexes.
    for (int i = 0; i < 3; ++i) {
        Option内容选择[i] =
            named(new QRadioButton(SourceCaptions[i], Frame打印内容选择), IndexedName(QStringLiteral("Option内容选择"), i));
        sourceGroup->addButton(Option内容选择[i], i);
        sourceLayout->addWidget(Option内容选择[i], 0, i);
        connect(Option内容选择[i], &QRadioButton::clicked, this, [this, i] { Option内容选择_Click(i); });
    }
    Frame历史记录文件 = named(new QGroupBox(Frame打印内容选择), QStringLiteral("Frame历史记录文件"));
    auto* historyRow = new QHBoxLayout(Frame历史记录文件);
    Label1 = named(new QLabel(QStringLiteral("1.1记录文件："), Frame历史记录文件), QStringLiteral("Label1"));
    Combo选择历史记录文件 = named(new QComboBox(Frame历史记录文件), QStringLiteral("Combo选择历史记录文件"));
    Combo选择历史记录文件->setPlaceholderText(QStringLiteral("请选择"));
    // Room for at least 24 characters of a history file name.
    Combo选择历史记录文件->setMinimumContentsLength(24);
    historyRow->addWidget(Label1);
    historyRow->addWidget(Combo选择历史记录文件, 1);
    // activated comes only from a user's pick; code that changes the index calls the handler
    // itself.
    connect(Combo选择历史记录文件, &QComboBox::activated, this, [this] { Combo选择历史记录文件_Click(); });
    sourceLayout->addWidget(Frame历史记录文件, 1, 0, 1, 3);
    Command浏览外部文件 =
        named(new QPushButton(QStringLiteral("选择文件"), Frame打印内容选择), QStringLiteral("Command浏览外部文件"));
    Label3 = named(new QLabel(QStringLiteral("<- 请先选一个文件"), Frame打印内容选择), QStringLiteral("Label3"));
    connect(Command浏览外部文件, &QPushButton::clicked, this, &PrintResultsDialog::Command浏览外部文件_Click);
    sourceLayout->addWidget(Command浏览外部文件, 2, 0);
    sourceLayout->addWidget(Label3, 2, 1, 1, 2);
    Label2 = named(new QLabel(QStringLiteral("1.2记录内容："), Frame打印内容选择), QStringLiteral("Label2"));
    RichTextBox打印内容显示 = named(new QTextEdit(Frame打印内容选择), QStringLiteral("RichTextBox打印内容显示"));
    RichTextBox打印内容显示->setAcceptRichText(false);
    // No wrapping, so each record stays on one line; fitRecordWidth widens the view to the longest
    // lines.
    RichTextBox打印内容显示->setLineWrapMode(QTextEdit::NoWrap);
    // A usual record line shows whole: number, time, mode, source and the name drawn.
    m_recordMinimumWidth =
        RichTextBox打印内容显示->fontMetrics().horizontalAdvance(QStringLiteral("01☆2026/12/13 10:00:00☆抽数字☆欧阳子某某")) +
        RichTextBox打印内容显示->verticalScrollBar()->sizeHint().width() + 16;
    RichTextBox打印内容显示->setMinimumWidth(m_recordMinimumWidth);
    RichTextBox打印内容显示->setMinimumHeight(RichTextBox打印内容显示->fontMetrics().lineSpacing() * 6);
    // Every change of the records re-checks the buttons and the match mode.
    connect(RichTextBox打印内容显示, &QTextEdit::textChanged, this, &PrintResultsDialog::recordTextChanged);
    sourceLayout->addWidget(Label2, 3, 0, 1, 3);
    sourceLayout->addWidget(RichTextBox打印内容显示, 4, 0, 1, 3);
    // The records and how they are output side by side: with the link's controls open, one above the
    // other would be taller than a 768-pixel screen.
    auto* frames = new QHBoxLayout;
    // The record frame takes 3 parts of the extra width and the output frame, added below, takes
    // 2.
    frames->addWidget(Frame打印内容选择, 3);
    layout->addLayout(frames, 1);

    Frame输出选项 = named(new QGroupBox(QStringLiteral("2.怎样输出"), this), QStringLiteral("Frame输出选项"));
    auto* outputLayout = new QVBoxLayout(Frame输出选项);
    auto* outputGroup = new QButtonGroup(this);
    const QString outputCaptions[] = {QStringLiteral("仅输出简单记录文本"),
                                      QStringLiteral("链接Excel工作表中的详细资料再输出")};
    for (int i = 0; i < 2; ++i) {
        Option输出选项[i] =
            named(new QRadioButton(outputCaptions[i], Frame输出选项), IndexedName(QStringLiteral("Option输出选项"), i));
        outputGroup->addButton(Option输出选项[i], i);
        outputLayout->addWidget(Option输出选项[i]);
        connect(Option输出选项[i], &QRadioButton::clicked, this, [this, i] { Option输出选项_Click(i); });
    }

    Frame链接输出Excel工作表中的资料 = named(new QGroupBox(QStringLiteral("2.1怎样链接及输出"), Frame输出选项),
                                             QStringLiteral("Frame链接输出Excel工作表中的资料"));
    auto* link = new QGridLayout(Frame链接输出Excel工作表中的资料);
    Label10 = named(new QLabel(QStringLiteral("2.1.1从哪个文件查找，如何匹配？"), Frame链接输出Excel工作表中的资料),
                    QStringLiteral("Label10"));
    link->addWidget(Label10, 0, 0, 1, 4);
    link->addWidget(new QLabel(QStringLiteral("Excel文件："), Frame链接输出Excel工作表中的资料), 1, 0);
    Text数据库文件路径 = named(new QLineEdit(Frame链接输出Excel工作表中的资料), QStringLiteral("Text数据库文件路径"));
    link->addWidget(Text数据库文件路径, 1, 1, 1, 2);
    Command浏览数据库文件 = named(new QPushButton(QStringLiteral("浏览..."), Frame链接输出Excel工作表中的资料),
                                  QStringLiteral("Command浏览数据库文件"));
    link->addWidget(Command浏览数据库文件, 1, 3);
    // setText leaves the line edit unmodified, so the editingFinished handler would not act; the
    // path change is therefore run directly.
    connect(Command浏览数据库文件, &QPushButton::clicked, this, [this] {
        const QString path =
            FileDialog::getOpenFileName(QString(), QFileInfo(Text数据库文件路径->text()).absolutePath(),
                                        FileDialogFilter(QStringLiteral("Excel工作簿( *.xlsx *.xls)|*.xlsx;*.xls")));
        if (!path.isEmpty()) {
            Text数据库文件路径->setText(path);
            Text数据库文件路径_Change();
        }
    });
    // editingFinished also fires on Return or on losing focus without any edit. The modified flag
    // limits reopening to real edits and is reset so that the next loss of focus does not reopen
    // the same file.
    connect(Text数据库文件路径, &QLineEdit::editingFinished, this, [this] {
        if (Text数据库文件路径->isModified()) {
            Text数据库文件路径->setModified(false);
            Text数据库文件路径_Change();
        }
    });
    link->addWidget(new QLabel(QStringLiteral("选择工作表："), Frame链接输出Excel工作表中的资料), 2, 0);
    Combo选择工作表 = named(new QComboBox(Frame链接输出Excel工作表中的资料), QStringLiteral("Combo选择工作表"));
    // Editable so that a remembered sheet name can be shown with setEditText even when no workbook
    // is open.
    Combo选择工作表->setEditable(true);
    Combo选择工作表->setPlaceholderText(QStringLiteral("选择工作表"));
    link->addWidget(Combo选择工作表, 2, 1, 1, 2);
    Command对工作表的说明 = named(new QPushButton(QStringLiteral("说明"), Frame链接输出Excel工作表中的资料),
                                  QStringLiteral("Command对工作表的说明"));
    link->addWidget(Command对工作表的说明, 2, 3);
    connect(Command对工作表的说明, &QPushButton::clicked, this, [] {
        MessageBox::show(QStringLiteral("1.工作表必须是一个标准的数据表；") + lineBreak() +
                             QStringLiteral("2.无标题、无空行、数据中无空格、无合并单元格；") + lineBreak() +
                             QStringLiteral("3.第1行必须是字段名（学号、姓名、性别等名称）。"),
                         MsgIcon::Information);
    });
    connect(Combo选择工作表, &QComboBox::activated, this, [this] { Combo选择工作表_Click(); });
    auto* matchBox = new QWidget(Frame链接输出Excel工作表中的资料);
    auto* matchRow = new QHBoxLayout(matchBox);
    matchRow->setContentsMargins(0, 0, 0, 0);
    matchRow->addWidget(new QLabel(QStringLiteral("抽取结果匹配工作表中的："), matchBox));
    // The two match modes are exclusive; one field is the default.
    auto* matchGroup = new QButtonGroup(this);
    const QString matchCaptions[] = {QStringLiteral("1个项目"), QStringLiteral("多个项目")};
    for (int i = 0; i < 2; ++i) {
        Option抽取结果匹配的项目数[i] = named(new QRadioButton(matchCaptions[i], matchBox),
                                              IndexedName(QStringLiteral("Option抽取结果匹配的项目数"), i));
        matchGroup->addButton(Option抽取结果匹配的项目数[i], i);
        matchRow->addWidget(Option抽取结果匹配的项目数[i]);
    }
    Option抽取结果匹配的项目数[0]->setChecked(true);
    link->addWidget(matchBox, 3, 0, 1, 3);
    Command对链接的说明 = named(new QPushButton(QStringLiteral("说明"), Frame链接输出Excel工作表中的资料),
                                QStringLiteral("Command对链接的说明"));
    link->addWidget(Command对链接的说明, 3, 3);
    connect(Command对链接的说明, &QPushButton::clicked, this, [] {
        MessageBox::show(
            QStringLiteral("例如： 抽出了姓名(或编号)，就可以此作为关键字，从一个Excel表中查找到TA的“性别”、"
                           "“工作单位”、“职称”等项目信息，并作为抽取结果输出。"),
            MsgIcon::Information);
    });
    Combo抽取结果匹配数据库字段 =
        named(new QComboBox(Frame链接输出Excel工作表中的资料), QStringLiteral("Combo抽取结果匹配数据库字段"));
    Combo抽取结果匹配数据库字段->setEditable(true);
    Combo抽取结果匹配数据库字段->setPlaceholderText(QStringLiteral("选择匹配项目"));
    Text项目对应表 = named(new QLineEdit(Frame链接输出Excel工作表中的资料), QStringLiteral("Text项目对应表"));
    Text项目对应表->setPlaceholderText(QStringLiteral("每一个项目名称间用|分隔，按照此顺序比对数据..."));
    // The field list for the several-fields mode starts from ComboDataZD.lu in the program folder;
    // it stays hidden while one field is chosen.
    Text项目对应表->setText(ReadTextFile(ProgramPath(u"ComboDataZD.lu")));
    Text项目对应表->hide();
    link->addWidget(Combo抽取结果匹配数据库字段, 4, 0, 1, 4);
    link->addWidget(Text项目对应表, 5, 0, 1, 4);
    // toggled fires for both buttons on every switch, and also for programmatic setChecked as in
    // recordTextChanged. Each handler derives the same visibility from button 0, so the double
    // call does no harm.
    for (int i = 0; i < 2; ++i)
        connect(Option抽取结果匹配的项目数[i], &QRadioButton::toggled, this, [this] {
            const bool single = Option抽取结果匹配的项目数[0]->isChecked();
            Combo抽取结果匹配数据库字段->setVisible(single);
            Text项目对应表->setVisible(!single);
        });
    List候选项目 = named(new QListWidget(Frame链接输出Excel工作表中的资料), QStringLiteral("List候选项目"));
    List已选项目 = named(new QListWidget(Frame链接输出Excel工作表中的资料), QStringLiteral("List已选项目"));
    List候选项目->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List已选项目->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto arrow = [this](const QString& caption, const QString& name) {
        return named(new QPushButton(caption, Frame链接输出Excel工作表中的资料), name);
    };
    Command候选变已选 = arrow(QStringLiteral("→"), QStringLiteral("Command候选变已选"));
    Command已选变候选 = arrow(QStringLiteral("←"), QStringLiteral("Command已选变候选"));
    Command顺序向上 = arrow(QStringLiteral("↑"), QStringLiteral("Command顺序向上"));
    Command顺序向下 = arrow(QStringLiteral("↓"), QStringLiteral("Command顺序向下"));
    // Moves the highlighted entries from one list to the other, never twice the same field.
    auto move = [](QListWidget* from, QListWidget* to) {
        // selectedItems returns a copy, so deleting items inside the loop is allowed. findItems
        // with MatchFixedString ignores case. A selected entry that the target already has is
        // deleted from the source without being added.
        for (QListWidgetItem* item : from->selectedItems()) {
            if (to->findItems(item->text(), Qt::MatchFixedString).isEmpty())
                to->addItem(item->text());
            delete item;
        }
    };
    connect(Command候选变已选, &QPushButton::clicked, this, [this, move] { move(List候选项目, List已选项目); });
    connect(Command已选变候选, &QPushButton::clicked, this, [this, move] { move(List已选项目, List候选项目); });
    // The item itself is taken out and put back one row further, and the current row follows it.
    // Example: on row 0, by -1 gives -1 and nothing moves.
    auto step = [this](int by) {
        const int row = List已选项目->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= List已选项目->count())
            return;
        QListWidgetItem* item = List已选项目->takeItem(row);
        List已选项目->insertItem(to, item);
        List已选项目->setCurrentRow(to);
    };
    connect(Command顺序向上, &QPushButton::clicked, this, [step] { step(-1); });
    connect(Command顺序向下, &QPushButton::clicked, this, [step] { step(1); });
    auto* arrows = new QVBoxLayout;
    for (QPushButton* b : {Command候选变已选, Command已选变候选, Command顺序向上, Command顺序向下})
        arrows->addWidget(b);
    Label12 =
        named(new QLabel(QStringLiteral("2.1.2找到后，输出与之相关的哪些项目内容？"), Frame链接输出Excel工作表中的资料),
              QStringLiteral("Label12"));
    link->addWidget(Label12, 6, 0, 1, 4);
    link->addWidget(new QLabel(QStringLiteral("候选项目"), Frame链接输出Excel工作表中的资料), 7, 0);
    link->addWidget(new QLabel(QStringLiteral("已选项目"), Frame链接输出Excel工作表中的资料), 7, 2);
    link->addWidget(List候选项目, 8, 0, 1, 1);
    link->addLayout(arrows, 8, 1);
    link->addWidget(List已选项目, 8, 2, 1, 2);
    auto* keep = new QHBoxLayout;
    keep->addWidget(new QLabel(QStringLiteral("保留抽取时产生的："), Frame链接输出Excel工作表中的资料));
    const QString keepCaptions[] = {QStringLiteral("抽取序号"), QStringLiteral("抽取时间")};
    for (int i = 0; i < 2; ++i) {
        Check保留项目[i] = named(new QCheckBox(keepCaptions[i], Frame链接输出Excel工作表中的资料),
                                 IndexedName(QStringLiteral("Check保留项目"), i));
        keep->addWidget(Check保留项目[i]);
    }
    Check表格第一行加灰色底 = named(new QCheckBox(QStringLiteral("项目行设灰色底"), Frame链接输出Excel工作表中的资料),
                                    QStringLiteral("Check表格第一行加灰色底"));
    keep->addWidget(Check表格第一行加灰色底);
    link->addLayout(keep, 9, 0, 1, 4);
    // Hidden until output kind 1 is chosen in Option输出选项_Click.
    Frame链接输出Excel工作表中的资料->hide();
    outputLayout->addWidget(Frame链接输出Excel工作表中的资料);
    outputLayout->addStretch(1);
    frames->addWidget(Frame输出选项, 2);

    Command编辑打印模板 =
        named(new QPushButton(QStringLiteral("编辑打印模板"), this), QStringLiteral("Command编辑打印模板"));
    connect(Command编辑打印模板, &QPushButton::clicked, this, &PrintResultsDialog::Command编辑打印模板_Click);
    // The text "无" stays only until listPrinters runs; the constructor calls it.
    Label可用打印机 = named(new QLabel(QStringLiteral("可用打印机:无"), this), QStringLiteral("Label可用打印机"));
    Label可用打印机->setWordWrap(true);
    Combo打印机 = named(new QComboBox(this), QStringLiteral("Combo打印机"));
    Label4 = named(new QLabel(QStringLiteral("请确认打印机已经跟电脑正常连接，方可按[立刻打印]！"), this),
                   QStringLiteral("Label4"));
    auto* printers = new QHBoxLayout;
    printers->addWidget(Label可用打印机, 1);
    printers->addWidget(Combo打印机);
    printers->addWidget(Command编辑打印模板);
    layout->addLayout(printers);
    Label打印模板文件 = named(new QLabel(this), QStringLiteral("Label打印模板文件"));
    Label打印模板文件->setWordWrap(true);
    // Selectable so that the template path can be copied.
    Label打印模板文件->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label打印模板文件);
    // Needs Label打印模板文件, created just above.
    showTemplateFile();
    layout->addWidget(Label4);

    Command预览并打印 = named(new QPushButton(QStringLiteral("立刻打印"), this), QStringLiteral("Command预览并打印"));
    Commandtest = named(new QPushButton(QStringLiteral("仅导出文件"), this), QStringLiteral("Commandtest"));
    Command退出 = named(new QPushButton(QStringLiteral("返回"), this), QStringLiteral("Command退出"));
    // Not auto-default, so a Return that finishes the path box edit does not also press print,
    // export or return.
    Command预览并打印->setAutoDefault(false);
    Commandtest->setAutoDefault(false);
    Command退出->setAutoDefault(false);
    connect(Command预览并打印, &QPushButton::clicked, this, &PrintResultsDialog::Command预览并打印_Click);
    connect(Commandtest, &QPushButton::clicked, this, &PrintResultsDialog::Commandtest_Click);
    connect(Command退出, &QPushButton::clicked, this, &PrintResultsDialog::Command退出_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Command预览并打印, Commandtest, Command退出})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    StatusBar状态提示 = named(new QStatusBar(this), QStringLiteral("StatusBar状态提示"));
    StatusBar状态提示->setSizeGripEnabled(false);
    // Panel 0 holds the phase and panel 1 the detail; only panel 1 stretches. The names are
    // StatusPanel1 and StatusPanel2.
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = named(new QLabel(StatusBar状态提示), IndexedName(QStringLiteral("StatusPanel"), i + 1));
        StatusBar状态提示->addWidget(StatusPanel[i], i == 0 ? 0 : 1);
    }
    layout->addWidget(StatusBar状态提示);
    // Runs last, because it reads Combo打印机 and the buttons, to give them their first state.
    recordTextChanged();
}

void PrintResultsDialog::setStatus(const QString& phase, const QString& detail)
{
    StatusPanel[0]->setText(phase);
    StatusPanel[1]->setText(detail);
}

// ---- sources

void PrintResultsDialog::Option内容选择_Click(int index)
{
    // Checked here as well because the constructor calls this without a click. Only source 1 shows
    // the history combo, and only source 2 shows the browse button and its label.
    Option内容选择[index]->setChecked(true);
    Frame历史记录文件->setVisible(index == 1);
    Command浏览外部文件->setVisible(index == 2);
    Label3->setVisible(index == 2);
    if (index == 0) {
        // The batch results come from the batchResults service, or are empty without it. They can
        // only be output as simple text, so output kind 1 is turned off.
        RichTextBox打印内容显示->setPlainText(m_services.batchResults ? m_services.batchResults() : QString());
        Option输出选项[0]->setChecked(true);
        Option输出选项_Click(0);
        Option输出选项[1]->setEnabled(false);
        return;
    }
    Option输出选项[1]->setEnabled(true);
    // The history source reloads the selected file, if any is selected; otherwise the view is
    // emptied.
    if (index == 1) {
        if (Combo选择历史记录文件->currentIndex() >= 0)
            Combo选择历史记录文件_Click();
        else
            RichTextBox打印内容显示->clear();
    } else {
        // The external source forgets the previous file; a new one must be chosen.
        m_externalFile.clear();
        RichTextBox打印内容显示->clear();
    }
}

void PrintResultsDialog::listHistoryFiles()
{
    // By name, so that the last entry is the newest file (the names are the moments of writing).
    const QStringList files = QDir(HistoryFolder()).entryList(QDir::Files, QDir::Name);
    Combo选择历史记录文件->clear();
    Combo选择历史记录文件->addItems(files);
    // The last entry, the newest file, is selected, or none (-1) when the folder is empty.
    Combo选择历史记录文件->setCurrentIndex(files.isEmpty() ? -1 : int(files.size() - 1));
    // Loads it only while the history source is active.
    if (Option内容选择[1]->isChecked() && !files.isEmpty())
        Combo选择历史记录文件_Click();
}

void PrintResultsDialog::Combo选择历史记录文件_Click()
{
    if (Combo选择历史记录文件->currentIndex() < 0)
        return;
    // HistoryFolder() is joined to the file name without adding a separator.
    loadRecordFile(HistoryFolder() + Combo选择历史记录文件->currentText());
}

void PrintResultsDialog::Command浏览外部文件_Click()
{
    const QString path =
        FileDialog::getOpenFileName(QString(), QString(), FileDialogFilter(QStringLiteral("文本文件( *.TXT)|*.txt")));
    if (path.isEmpty())
        return;
    // Kept for the source line of the simple document; cancelling above leaves the previous file.
    m_externalFile = path;
    Label3->setText(path);
    loadRecordFile(path);
}

void PrintResultsDialog::loadRecordFile(const QString& path)
{
    // A missing or non-regular file empties the view before the error is shown.
    if (!QFileInfo(path).isFile()) {
        RichTextBox打印内容显示->clear();
        MessageBox::show(QStringLiteral("文件不存在或无法读取：") + path, MsgIcon::Error);
        return;
    }
    RichTextBox打印内容显示->setPlainText(ReadListFile(path));
}

void PrintResultsDialog::recordTextChanged()
{
    const QString text = RichTextBox打印内容显示->toPlainText();
    const bool any = !text.isEmpty();
    // Print and export need records and no running job; print also needs a printer. Then the match
    // mode is guessed from the first record. When its last ☆ section contains '|', several fields
    // are matched. Example: "a☆b☆x|y" selects "多个项目".
    const bool busy = jobRunning();
    Command预览并打印->setEnabled(any && !busy && Combo打印机->count() > 0);
    Commandtest->setEnabled(any && !busy);
    if (!any)
        return;
    fitRecordWidth();
    const QString firstLine = text.section(u'\n', 0, 0);
    // section(u'☆', -1) is the whole line when the line has no ☆.
    const bool several = firstLine.section(u'☆', -1).contains(u'|');
    Option抽取结果匹配的项目数[several ? 1 : 0]->setChecked(true);
}

void PrintResultsDialog::fitRecordWidth()
{
    QTextEdit* view = RichTextBox打印内容显示;
    const QFontMetrics metrics(view->font());
    int widest = 0;
    const QString text = view->toPlainText();
    // The first lines tell the width: a long history does not hold the dialog up.
    int lines = 0;
    // QStringView split avoids copying each line; only the measured line is made a QString.
    for (QStringView line : QStringView(text).split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        if (++lines == 2000)
            break;
    }
    // Room beside the text: the document margin and frame on both sides, the scroll bar, and 4
    // pixels more.
    const int chrome = 2 * int(view->document()->documentMargin()) + 2 * view->frameWidth() +
                       view->verticalScrollBar()->sizeHint().width() + 4;
    int wanted = std::max(m_recordMinimumWidth, widest + chrome);
    // As wide as the screen allows beside the rest of the dialog.
    if (QScreen* s = screen()) {
        // Activating the layout first makes minimumSizeHint current before it is measured.
        if (QLayout* l = layout())
            l->activate();
        // rest is what the dialog needs apart from the view. Before the dialog is shown, its
        // window frame is estimated at 8 pixels.
        const int rest = minimumSizeHint().width() - view->minimumWidth();
        const int frame = isVisible() ? frameGeometry().width() - width() : 8;
        // The width never falls below m_recordMinimumWidth and never exceeds the screen minus
        // frame and rest. Example: screen 1366, frame 8, rest 600 gives at most 758.
        wanted = std::max(m_recordMinimumWidth, std::min(wanted, s->availableGeometry().width() - frame - rest));
    }
    // An unchanged width skips the relayout and resize.
    if (wanted == view->minimumWidth())
        return;
    view->setMinimumWidth(wanted);
    if (QLayout* l = layout())
        l->activate();
    // The dialog only grows to fit the wider view; it is never made narrower here.
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
    if (isVisible())
        KeepOnScreen(this);
}

void PrintResultsDialog::Option输出选项_Click(int index)
{
    Option输出选项[index]->setChecked(true);
    // The link controls show only for output kind 1; the template path label is refreshed for
    // either kind.
    Frame链接输出Excel工作表中的资料->setVisible(index == 1);
    showTemplateFile();
    // The link's controls make the dialog taller: it stays on the screen with its buttons.
    if (index == 1 && isVisible()) {
        layout()->activate();
        KeepOnScreen(this);
    }
}

void PrintResultsDialog::listPrinters()
{
    const QStringList all = AvailablePrinters();
    // ListPrinters and the combo leave out the same WRITER names, so the list is empty exactly
    // when the combo is.
    const QString list = ListPrinters(all);
    Combo打印机->clear();
    for (const QString& name : all) {
        if (!name.toUpper().contains(QLatin1String("WRITER")))
            Combo打印机->addItem(name);
    }
    // With no printer, print stays disabled, since recordTextChanged also requires Combo打印机 to
    // have entries.
    if (list.isEmpty()) {
        Label可用打印机->setText(QStringLiteral("可用打印机:无"));
        Command预览并打印->setEnabled(false);
        MessageBox::show(QStringLiteral("没有打印机可用！") + lineBreak() +
                             QStringLiteral("没安装打印机？打印机没连接？打印机有卡纸等错误？"),
                         MsgIcon::Error);
        return;
    }
    Label可用打印机->setText(QStringLiteral("可用打印机：") + list);
    // The default printer is selected when it is in the combo, else the first entry.
    const int preferred = Combo打印机->findText(DefaultPrinterName());
    Combo打印机->setCurrentIndex(preferred >= 0 ? preferred : 0);
    recordTextChanged();
}

QString PrintResultsDialog::chosenPrinter() const
{
    // "" when there is no printer.
    return Combo打印机->currentText();
}

// ---- settings

PrintSettings PrintResultsDialog::SettingsFromControls() const
{
    PrintSettings s;
    // -1 when neither output kind is checked.
    s.outputKind = Option输出选项[0]->isChecked() ? 0 : Option输出选项[1]->isChecked() ? 1 : -1;
    s.workbookPath = Text数据库文件路径->text();
    s.sheetName = Combo选择工作表->currentText();
    s.matchField = Combo抽取结果匹配数据库字段->currentText();
    s.keepColumns = {Check保留项目[0]->isChecked(), Check保留项目[1]->isChecked()};
    for (int i = 0; i < List已选项目->count(); ++i)
        s.chosenFields.append(List已选项目->item(i)->text());
    s.greyHeaderRow = Check表格第一行加灰色底->isChecked();
    return s;
}

void PrintResultsDialog::ApplySettings(const PrintSettings& s)
{
    // Only kinds 0 and 1 are applied; -1 keeps the kind set by the source.
    if (s.outputKind == 0 || s.outputKind == 1)
        Option输出选项_Click(s.outputKind);
    // A non-empty path opens its workbook at once. An .xlsx is read before the next line; a legacy
    // workbook is only converted in the background, so m_workbook is still empty then.
    Text数据库文件路径->setText(s.workbookPath);
    if (!s.workbookPath.isEmpty())
        Text数据库文件路径_Change();
    if (!m_workbook) { // otherwise the workbook's own lists chose them
        Combo选择工作表->setEditText(s.sheetName);
        Combo抽取结果匹配数据库字段->setEditText(s.matchField);
    }
    for (int i = 0; i < 2; ++i)
        Check保留项目[i]->setChecked(s.keepColumns[i]);
    // Text数据库文件路径_Change clears the chosen list, so the chosen fields are restored afterwards and
    // then reconciled with the sheet's fields.
    List已选项目->clear();
    List已选项目->addItems(s.chosenFields);
    reconcileFieldLists();
    Check表格第一行加灰色底->setChecked(s.greyHeaderRow);
}

// ---- the workbook link

void PrintResultsDialog::Text数据库文件路径_Change()
{
    // Everything from the previous workbook goes first, the chosen fields included, so a failed
    // open leaves empty lists.
    Combo选择工作表->clear();
    Combo抽取结果匹配数据库字段->clear();
    List候选项目->clear();
    List已选项目->clear();
    m_workbook.reset();
    m_headers.clear();
    const QString path = Text数据库文件路径->text();
    if (!QFileInfo(path).isFile()) {
        setStatus(QStringLiteral("错误"),
                  QStringLiteral("数据库（EXCEL）文件不存在：") + path + lineBreak() + QStringLiteral("请重新指定！"));
        return;
    }
    setStatus(QStringLiteral("正在读取数据库资料:"), path);
    // An .xlsx is read directly, with the same path shown in messages and read.
    if (!IsLegacyWorkbook(path))
        return workbookOpened(path, path);
    // A legacy workbook is read from an .xlsx copy that LibreOffice makes in the background.
    const QString scratch = ScratchFolder();
    if (scratch.isEmpty())
        return setStatus(QStringLiteral("错误"), QStringLiteral("无法读取：") + path);
    // The copy's name carries this dialog's address in hex, so two dialogs do not share a copy.
    const QString copy =
        scratch + QStringLiteral("print-link-") + QString::number(quintptr(this), 16) + QStringLiteral(".xlsx");
    // The callback may run after the dialog was deleted or closed; the QPointer and m_unloaded
    // stop it then.
    QPointer<PrintResultsDialog> self(this);
    m_job = ConvertDocumentInBackground(
        path, QStringLiteral("xlsx"), copy, this,
        [self, path, copy](bool ok, const QString& error) {
            if (!self || self->m_unloaded)
                return;
            // The job has ended, so the buttons are re-enabled before any outcome is reported.
            self->m_job.clear();
            self->recordTextChanged();
            if (!ok)
                return self->setStatus(QStringLiteral("错误"), error);
            // Still the file asked for: the user may have named another meanwhile.
            if (self->Text数据库文件路径->text() == path)
                self->workbookOpened(path, copy);
            // The copy is removed after it was read, and also when the path changed meanwhile.
            QFile::remove(copy);
        },
        QStringLiteral("正在读取数据库资料:"));
    // m_job is set now, so the buttons are re-checked while the conversion runs.
    recordTextChanged();
}

// path names the workbook in messages; readablePath is the file actually read, the .xlsx copy for
// a legacy workbook.
void PrintResultsDialog::workbookOpened(const QString& path, const QString& readablePath)
{
    QString error;
    std::optional<XlsxWorkbook> book = XlsxWorkbook::open(readablePath, &error);
    if (!book)
        return setStatus(QStringLiteral("错误"), path + lineBreak() + error);
    m_workbook = std::make_unique<XlsxWorkbook>(std::move(*book));
    const QStringList sheets = m_workbook->sheetNames();
    Combo选择工作表->addItems(sheets);
    // The remembered sheet is used only when settings were read. A negative index falls back to
    // the first sheet.
    const int remembered = m_settingsRead ? m_workbook->sheetIndex(m_remembered.sheetName) : -1;
    Combo选择工作表->setCurrentIndex(sheets.isEmpty() ? -1 : std::max(remembered, 0));
    // setCurrentIndex does not emit activated, so the sheet's fields are loaded by this direct
    // call.
    if (!sheets.isEmpty())
        Combo选择工作表_Click();
    setStatus(QStringLiteral("处理完毕！"), QString());
}

void PrintResultsDialog::Combo选择工作表_Click()
{
    if (!m_workbook || Combo选择工作表->currentIndex() < 0)
        return;
    List候选项目->clear();
    Combo抽取结果匹配数据库字段->clear();
    QString error;
    // The sheet is taken by position; a failure shows its error and leaves the field lists empty.
    XlsxSheet* sheet = m_workbook->sheet(Combo选择工作表->currentIndex(), &error);
    if (!sheet) {
        MessageBox::show(error, MsgIcon::Error);
        return;
    }
    // The field names: row 1 from column 1 up to the first empty cell.
    QStringList headers;
    // Example: row 1 holding "序号", "姓名", "", "性别" gives the fields 序号 and 姓名 only.
    for (int column = 1; column <= sheet->lastColumn() && !sheet->text(1, column).isEmpty(); ++column)
        headers.append(sheet->text(1, column));
    List候选项目->addItems(headers);
    Combo抽取结果匹配数据库字段->addItems(headers);
    // Fewer than two fields are reported, but the lists are filled anyway.
    if (headers.size() < 2)
        MessageBox::show(
            QStringLiteral("检测到这个工作表") + sheet->name() +
                QStringLiteral("的项目存在问题！工作表至少要有两个项目。") + lineBreak() +
                QStringLiteral("说明：工作表必须是一个标准的数据表；无标题、无空行、数据中无空格、无合并单元格；"
                               "第一行必须是字段名（学号、姓名、性别等名称）。"),
            MsgIcon::Error);
    // The remembered match field, else 姓名, else 序号; none of them leaves it unselected.
    int match = -1;
    if (m_settingsRead && !m_remembered.matchField.isEmpty())
        match = int(headers.indexOf(m_remembered.matchField));
    for (const QString& fallback : {QStringLiteral("姓名"), QStringLiteral("序号")}) {
        if (match < 0)
            match = int(headers.indexOf(fallback));
    }
    Combo抽取结果匹配数据库字段->setCurrentIndex(match);
    // The combo is editable, so its edit text is set as well; with no match it is cleared.
    Combo抽取结果匹配数据库字段->setEditText(match >= 0 ? headers.at(match) : QString());
    // Kept for reconcileFieldLists, which also runs from ApplySettings.
    m_headers = headers;
    reconcileFieldLists();
}

void PrintResultsDialog::reconcileFieldLists()
{
    // Chosen fields the sheet does not have go; a field is either a candidate or chosen, never both.
    if (m_workbook && Combo选择工作表->currentIndex() >= 0) {
        for (int i = List已选项目->count() - 1; i >= 0; --i) {
            if (!m_headers.contains(List已选项目->item(i)->text(), Qt::CaseInsensitive))
                delete List已选项目->takeItem(i);
        }
    }
    for (int i = List候选项目->count() - 1; i >= 0; --i) {
        // MatchFixedString ignores case, matching the duplicate rule of the list moves.
        if (!List已选项目->findItems(List候选项目->item(i)->text(), Qt::MatchFixedString).isEmpty())
            delete List候选项目->takeItem(i);
    }
}

// ---- building and printing

bool PrintResultsDialog::checksPass()
{
    // The checks run in order and the first failure shows its message and returns false. The
    // worksheet checks apply only to output kind 1. Passing always ends with the information box
    // before the build.
    if (RichTextBox打印内容显示->toPlainText().isEmpty()) {
        MessageBox::show(QStringLiteral("没有内容可打印呢。请注意相关设置！"), MsgIcon::Warning);
        return false;
    }
    if (Option输出选项[1]->isChecked()) {
        if (Combo选择工作表->count() == 0 || Combo选择工作表->currentText().isEmpty()) {
            MessageBox::show(QStringLiteral("所指定的数据库(EXCEL)文件无效：") + Text数据库文件路径->text(),
                             MsgIcon::Error);
            return false;
        }
        if (Combo抽取结果匹配数据库字段->count() == 0 || Combo抽取结果匹配数据库字段->currentText().isEmpty()) {
            MessageBox::show(QStringLiteral("未指定抽取结果匹配的数据库项目！"), MsgIcon::Error);
            return false;
        }
        if (List已选项目->count() == 0) {
            MessageBox::show(QStringLiteral("未指定“已选取项目！”"), MsgIcon::Error);
            return false;
        }
    }
    MessageBox::show(QStringLiteral("接下来，在生成打印文档的过程中可能要花费1至3分钟，请稍候...") + lineBreak() +
                         QStringLiteral("请留意打印机的动向及相关提示....") + lineBreak() +
                         QStringLiteral("请按[确定]"),
                     MsgIcon::Information);
    return true;
}

void PrintResultsDialog::buildDocument(std::function<void()> saved)
{
    // Kind 0 builds the simple document at once and calls saved on success. Kind 1 waits for
    // WithPrintTemplate's callback, which builds the linked document from the prepared template
    // and then calls saved.
    const QString path = TemporaryPrintDocumentPath();
    if (!Option输出选项[1]->isChecked()) {
        QString error;
        if (buildSimpleDocument(&error))
            return saved();
        setStatus(QStringLiteral("未能生成文档"), path);
        MessageBox::show(QStringLiteral("未能生成打印文档：") + path + lineBreak() + error, MsgIcon::Error);
        return;
    }
    QPointer<PrintResultsDialog> self(this);
    LibreOfficeJob* job =
        WithPrintTemplate(this, [self, path, saved = std::move(saved)](const QString& templateDocx, const QString& error) {
            if (!self || self->m_unloaded)
                return;
            // Cleared only when a job was kept, which happens below only when WithPrintTemplate
            // returned one.
            if (self->m_job) {
                self->m_job.clear();
                self->recordTextChanged();
            }
            // An empty template path means the template could not be prepared; error says why.
            if (templateDocx.isEmpty()) {
                self->setStatus(QStringLiteral("未能生成文档"), path);
                MessageBox::show(QStringLiteral("无法准备打印模板：") + PrintTemplatePath() + lineBreak() + error,
                                 MsgIcon::Error);
                return;
            }
            self->showTemplateFile();
            if (!self->buildLinkedDocument(templateDocx)) {
                self->setStatus(QStringLiteral("未能生成文档"), path);
                return;
            }
            saved();
        });
    // Only a returned job is kept as m_job, which disables the buttons until its callback runs.
    if (job) {
        m_job = job;
        recordTextChanged();
    }
}

bool PrintResultsDialog::buildSimpleDocument(QString* error)
{
    const QString path = TemporaryPrintDocumentPath();
    setStatus(QStringLiteral("正在生成简单输出文档："), path);
    // The first checked of sources 0 and 1, else 2. Example: neither checked gives 2.
    int source = 0;
    while (source < 2 && !Option内容选择[source]->isChecked())
        ++source;
    // Source 1 names the history file; the other sources use m_externalFile.
    const QString file = source == 1 ? Combo选择历史记录文件->currentText() : m_externalFile;
    SimplePrintContent content;
    content.title = ApplicationTitle();
    content.sourceLine = PrintSourceLine(SourceCaptions[source], source, file);
    // The records are written with CR LF line ends.
    content.records = RichTextBox打印内容显示->toPlainText().replace(u'\n', lineBreak());
    content.printedAt = QDateTime::currentDateTime();
    setStatus(QStringLiteral("正在保存文档："), path);
    return BuildSimplePrintDocument(content).save(path, error);
}

bool PrintResultsDialog::buildLinkedDocument(const QString& templateDocx)
{
    LinkedTableRequest request;
    request.records = RichTextBox打印内容显示->toPlainText().replace(u'\n', lineBreak());
    // Mode one gives the chosen field; mode several gives the text of Text项目对应表.
    request.matchFields = Option抽取结果匹配的项目数[0]->isChecked() ? Combo抽取结果匹配数据库字段->currentText()
                                                                : Text项目对应表->text();
    request.withNumber = Check保留项目[0]->isChecked();
    request.withTime = Check保留项目[1]->isChecked();
    for (int i = 0; i < List已选项目->count(); ++i)
        request.fields.append(List已选项目->item(i)->text());
    // The sheet is found by the name shown in the combo; with no workbook, or no such sheet, it
    // may be null.
    const XlsxSheet* sheet = m_workbook ? m_workbook->sheet(Combo选择工作表->currentText()) : nullptr;
    return BuildTemplatePrintDocument(sheet, Text数据库文件路径->text(), request, Check表格第一行加灰色底->isChecked(),
                                      templateDocx, TemporaryPrintDocumentPath(),
                                      [this](const QString& phase, const QString& detail) { setStatus(phase, detail); });
}

void PrintResultsDialog::Command预览并打印_Click()
{
    // A running job or a failed check stops here. After a successful build the user is asked
    // before printing.
    if (jobRunning() || !checksPass())
        return;
    buildDocument([this] { askAndPrint(); });
}

void PrintResultsDialog::askAndPrint()
{
    const QString path = TemporaryPrintDocumentPath();
    // The default answer is Cancel, and anything but OK ends without printing.
    if (MessageBox::show(QStringLiteral("文档已经准备好，请再次确认打印机已经准备好？") + lineBreak() +
                             QStringLiteral("打印机已经准备好，按[确定]；要取消打印按[取消]。"),
                         MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok) {
        setStatus(QStringLiteral("处理完毕！"), QString());
        return;
    }
    printDocument(path);
}

void PrintResultsDialog::printDocument(const QString& path)
{
    // "" when there is no printer, which PrintSavedDocument turns into the system default.
    const QString printer = chosenPrinter();
    setStatus(QStringLiteral("正在打印文档："), path);
    QPointer<PrintResultsDialog> self(this);
    // The callback clears m_job and re-enables the buttons before reporting. A failure shows the
    // error as well as the status.
    m_job = PrintSavedDocument(path, printer, this, [self, printer](bool ok, const QString& error) {
        if (!self || self->m_unloaded)
            return;
        self->m_job.clear();
        self->recordTextChanged();
        if (ok) {
            self->setStatus(QStringLiteral("处理完毕！"), QStringLiteral("已交给打印机：") + printer);
        } else {
            self->setStatus(QStringLiteral("打印失败"), printer);
            MessageBox::show(QStringLiteral("没有打印：") + lineBreak() + error, MsgIcon::Error);
        }
    });
    // m_job is set now, so the buttons are re-checked while printing runs.
    recordTextChanged();
}

void PrintResultsDialog::Commandtest_Click()
{
    if (jobRunning() || !checksPass())
        return;
    // The same checks and build as printing, then an offer to open the saved file.
    buildDocument([this] { offerToOpen(); });
}

void PrintResultsDialog::offerToOpen()
{
    const QString path = TemporaryPrintDocumentPath();
    if (MessageBox::show(QStringLiteral("文件已经保存到了") + path + lineBreak() + QStringLiteral("要打开吗？"),
                         MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes) {
        // A missing openFile service, or one that returns false, ends in a box with the file's
        // native path.
        if (!m_services.openFile || !m_services.openFile(path))
            MessageBox::show(QStringLiteral("无法打开文档，它在：") + lineBreak() + QDir::toNativeSeparators(path),
                             MsgIcon::Information);
        // Out of the way of the document: centred, near the bottom of the screen (1100 twips above it).
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            move(area.center().x() - width() / 2, area.bottom() - 1100 / 15);
        }
    }
    setStatus(QStringLiteral("处理完毕！"), QString());
}

void PrintResultsDialog::Command编辑打印模板_Click()
{
    // Afterwards the label shows whichever template is now chosen.
    EditPrintTemplate(this, m_services.openFile);
    showTemplateFile();
}

void PrintResultsDialog::showTemplateFile()
{
    const QString chosen = ChosenPrintTemplatePath();
    // Without a chosen template the label names the default path and notes that it is created on
    // first use.
    Label打印模板文件->setText(chosen.isEmpty()
                                   ? QStringLiteral("打印模板：") + QDir::toNativeSeparators(PrintTemplatePath()) +
                                         QStringLiteral("（还没有，第一次使用时新建）")
                                   : QStringLiteral("打印模板：") + QDir::toNativeSeparators(chosen));
}

// ---- closing

void PrintResultsDialog::Command退出_Click()
{
    // reject goes through done, which saves the settings.
    reject();
}

void PrintResultsDialog::done(int result)
{
    // m_unloaded makes the closing work run once. It is set before the cancel, so callbacks of the
    // cancelled job return early. The settings are saved from the controls as they stand; a
    // failure to save is shown.
    if (!m_unloaded) {
        m_unloaded = true;
        // A job still running goes with the dialog: its processes are ended, nothing is half printed.
        if (m_job)
            m_job->cancel();
        QString error;
        if (!SavePrintSettings(SettingsFromControls(), &error))
            MessageBox::show(error, MsgIcon::Error);
    }
    QDialog::done(result);
}
