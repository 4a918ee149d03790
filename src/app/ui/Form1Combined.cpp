// Combined data in the main window: the source workbook and its buttons, the refresh of the controls
// from the combined-data files, and the action that follows the draw of a row.
#include "app/ui/Form1.h"

#include "core/Dialogs.h"
#include "core/OfficeVersion.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"
#include "core/ui/WindowHelpers.h"
#include "display/ui/FullScreenWindow.h"
#include "sources/CombinedData.h"
#include "sources/Conditions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The workbook filter of the open dialog, the format the office suite prefers first.
QString workbookFilter()
{
    const QString xlsx = QStringLiteral("Excel工作簿2007以上版本 (*.xlsx)");
    const QString xls = QStringLiteral("Excel工作簿97-2003 (*.xls)");
    return OfficeVersion::PrefersLegacyFormats(Module公共变量::OfficeVersionText) ? xls + QStringLiteral(";;") + xlsx
                                                                                  : xlsx + QStringLiteral(";;") + xls;
}

// A question bank of the library is named by its plain file name: no folder, no way out of the folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u':');
}

// The file a cell names: "\" is a folder separator too, and a relative path starts at the program folder.
QString cellFilePath(const QString& information)
{
    QString path = information.trimmed();
    path.replace(u'\\', u'/');
    if (QDir::isRelativePath(path))
        path = ProgramFolder() + path;
    return QDir::cleanPath(path);
}

} // namespace

void Form1::buildCombinedControls()
{
    auto* rows = qobject_cast<QVBoxLayout*>(Frame抽组合数据->layout());
    auto named = [](auto* w, const char16_t* name) {
        w->setObjectName(QString::fromUtf16(name));
        return w;
    };
    auto* workbookRow = new QHBoxLayout;
    workbookRow->addWidget(named(new QLabel(QStringLiteral("数据来源(Excel表):"), Frame抽组合数据), u"Label数据来源"));
    Text抽组合数据_数据来源_Excel表 = named(new QLineEdit(Frame抽组合数据), u"Text抽组合数据_数据来源_Excel表");
    workbookRow->addWidget(Text抽组合数据_数据来源_Excel表, 1);
    auto* sheetRow = new QHBoxLayout;
    LabelText抽组合数据_数据来源_Excel表_工作表 =
        named(new QLabel(Frame抽组合数据), u"LabelText抽组合数据_数据来源_Excel表_工作表");
    Command抽组合数据_数据来源_浏览 =
        named(new QPushButton(QStringLiteral("浏览"), Frame抽组合数据), u"Command抽组合数据_数据来源_浏览");
    Command抽组合数据_数据来源_导入 =
        named(new QPushButton(QStringLiteral("导入..."), Frame抽组合数据), u"Command抽组合数据_数据来源_导入");
    sheetRow->addWidget(LabelText抽组合数据_数据来源_Excel表_工作表, 1);
    sheetRow->addWidget(Command抽组合数据_数据来源_浏览);
    sheetRow->addWidget(Command抽组合数据_数据来源_导入);
    rows->insertLayout(0, workbookRow);
    rows->insertLayout(1, sheetRow);

    connect(Command抽组合数据_数据来源_浏览, &QPushButton::clicked, this,
            &Form1::Command抽组合数据_数据来源_浏览_Click);
    connect(Command抽组合数据_数据来源_导入, &QPushButton::clicked, this,
            &Form1::Command抽组合数据_数据来源_导入_Click);
}

QString Form1::combinedRowsText()
{
    CombinedData::Snapshot data = CombinedData::load();
    m_comboActions = std::move(data.actions);
    m_comboFieldNames = data.fieldNames;
    // A new import may bring other columns: the conditions keep theirs by name.
    if (!data.fieldNames.isEmpty() && data.fieldNames != m_groups->columnNames())
        m_groups->fillColumnBoxes(data.fieldNames, true);
    return data.rows.join(QStringLiteral("\r\n"));
}

void Form1::ResetCombDataItems(bool SetDef)
{
    using namespace ComboDataFormat;
    const QStringList names = CombinedData::fieldNames(ReadTextFile(CombinedData::filePath(FieldNamesFile)));
    if (!names.isEmpty())
        m_groups->fillColumnBoxes(names, !SetDef);
    if (const auto source = CombinedData::sourceInfo(ReadTextFile(CombinedData::filePath(SourceInfoFile)))) {
        Text抽组合数据_数据来源_Excel表->setText(source->workbook);
        LabelText抽组合数据_数据来源_Excel表_工作表->setText(source->sheet);
    }
    if (SetDef)
        m_groups->presetConditions();
}

void Form1::Command抽组合数据_数据来源_浏览_Click()
{
    const QString current = Text抽组合数据_数据来源_Excel表->text();
    const QString path = FileDialog::getOpenFileName(QStringLiteral("选择组合数据的Excel工作簿"),
                                                     current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                                     workbookFilter());
    if (!path.isEmpty())
        Text抽组合数据_数据来源_Excel表->setText(QDir::toNativeSeparators(path));
}

void Form1::Command抽组合数据_数据来源_导入_Click()
{
    if (refusedDuringBatch())
        return;
    auto path = [this] { return QDir::fromNativeSeparators(Text抽组合数据_数据来源_Excel表->text().trimmed()); };
    if (path().isEmpty())
        Command抽组合数据_数据来源_浏览_Click();
    if (!path().isEmpty() && !QFileInfo(path()).isFile())
        Command抽组合数据_数据来源_浏览_Click();
    if (!path().isEmpty() && QFileInfo(path()).isFile())
        OpenCombinedImportDialog(path());
}

void Form1::runCombinedDataAction(const QString& result)
{
    RunCombDataAction(result);
}

void Form1::RunCombDataAction(const QString& item)
{
    // The actions were indexed when the candidate list was made.
    const CombinedData::Action action = m_comboActions.find(item);
    ExecuteCombDataAction(action.type, action.info, CombinedData::describeRow(m_comboFieldNames, item));
}

void Form1::ExecuteCombDataAction(qint16 actionType, const QString& information, const QString& description)
{
    if (information.isEmpty() || actionType <= 0)
        return;
    switch (ComboDataFormat::ActionType(actionType)) {
    case ComboDataFormat::ActionType::OpenQuestionBank: {
        // Only a question bank of the library: a plain file name in the question folder.
        const QString path = ProgramPath(DataFolder::Questions) + information;
        if (!isPlainFileName(information) || !QFileInfo(path).isFile()) {
            Label抽题时的附加信息->hide();
            MessageBox::show(QStringLiteral("不存在题目文件：") + information, MsgIcon::Error);
            return;
        }
        Label抽题时的附加信息->setText(description);
        Label抽题时的附加信息->show();
        SelectDrawModeFromMenu(ModeQuestions);
        selectLibraryFile(information);
        ResetCandidateList();
        // Drawn in the full-screen result window: the question window opens over it and returns to it.
        if (FullScreenWindow* full = FullScreen()) {
            full->Exit_Mode = 1;
            full->CloseFullScreenOnNextKey = true;
            Module公共变量::ReturnToResultFullScreen = true;
            ShowQuestionFullScreen();
        }
        return;
    }
    case ComboDataFormat::ActionType::OpenFile: {
        // The file is handed to the desktop's opener as a file, never to a command line.
        const QString path = cellFilePath(information);
        if (!QFileInfo(path).isFile() && !QFileInfo(path).isDir()) {
            MessageBox::show(QStringLiteral("要打开的文件不存在：") + information + QStringLiteral("\r\n（") +
                                 QDir::toNativeSeparators(path) + u'）',
                             MsgIcon::Error);
            return;
        }
        if (FullScreenWindow* full = FullScreen())
            full->CloseFullScreenOnNextKey = true;
        DockAtEdge(0);
        if (!ShellOpen(path))
            MessageBox::show(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path), MsgIcon::Error);
        return;
    }
    case ComboDataFormat::ActionType::None:
        return;
    }
}
