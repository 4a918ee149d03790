// Combined data in the main window: the source workbook and its buttons, the refresh of the controls
// from the combined-data files, and the action that follows the draw of a row.
#include "app/ui/CombinedPanel.h"

#include "core/ui/Dialogs.h"
#include "core/OfficeVersion.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"
#include "core/WindowSettings.h"
#include "core/ui/WindowHelpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

template <typename W>
W* named(W* w, const char16_t* name)
{
    w->setObjectName(QString::fromUtf16(name));
    return w;
}

} // namespace

CombinedPanel::CombinedPanel(Host* host, QObject* parent) : QObject(parent), m_host(host)
{
    setObjectName(QStringLiteral("CombinedPanel"));
}

void CombinedPanel::build(QFrame* frame, QBoxLayout* ticks)
{
    Check抽中后执行动作_组合数据 =
        named(new QCheckBox(QStringLiteral("抽中后执行动作"), frame), u"Check抽中后执行动作_组合数据");
    Check抽中后执行动作_组合数据->setChecked(true);
    ticks->addWidget(Check抽中后执行动作_组合数据);

    auto* rows = qobject_cast<QBoxLayout*>(frame->layout());
    auto* workbookRow = new QHBoxLayout;
    workbookRow->addWidget(named(new QLabel(QStringLiteral("数据来源(Excel表):"), frame), u"Label数据来源"));
    Text抽组合数据_数据来源_Excel表 = named(new QLineEdit(frame), u"Text抽组合数据_数据来源_Excel表");
    workbookRow->addWidget(Text抽组合数据_数据来源_Excel表, 1);
    auto* sheetRow = new QHBoxLayout;
    LabelText抽组合数据_数据来源_Excel表_工作表 = named(new QLabel(frame), u"LabelText抽组合数据_数据来源_Excel表_工作表");
    Command抽组合数据_数据来源_浏览 =
        named(new QPushButton(QStringLiteral("浏览"), frame), u"Command抽组合数据_数据来源_浏览");
    Command抽组合数据_数据来源_导入 =
        named(new QPushButton(QStringLiteral("导入..."), frame), u"Command抽组合数据_数据来源_导入");
    sheetRow->addWidget(LabelText抽组合数据_数据来源_Excel表_工作表, 1);
    sheetRow->addWidget(Command抽组合数据_数据来源_浏览);
    sheetRow->addWidget(Command抽组合数据_数据来源_导入);
    rows->insertLayout(0, workbookRow);
    rows->insertLayout(1, sheetRow);

    connect(Command抽组合数据_数据来源_浏览, &QPushButton::clicked, this,
            &CombinedPanel::Command抽组合数据_数据来源_浏览_Click);
    connect(Command抽组合数据_数据来源_导入, &QPushButton::clicked, this,
            &CombinedPanel::Command抽组合数据_数据来源_导入_Click);
}

QString CombinedPanel::rowsText()
{
    CombinedData::Snapshot data = CombinedData::load();
    m_comboActions = std::move(data.actions);
    m_comboFieldNames = data.fieldNames;
    // A new import may bring other columns: the conditions keep theirs by name.
    if (!data.fieldNames.isEmpty() && data.fieldNames != m_host->columnBoxNames())
        m_host->fillColumnBoxes(data.fieldNames, true);
    return data.rows.join(QStringLiteral("\r\n"));
}

void CombinedPanel::ResetCombDataItems(bool SetDef)
{
    using namespace ComboDataFormat;
    const QStringList names = CombinedData::fieldNames(ReadTextFile(CombinedData::filePath(FieldNamesFile)));
    if (!names.isEmpty())
        m_host->fillColumnBoxes(names, !SetDef);
    if (const auto source = CombinedData::sourceInfo(ReadTextFile(CombinedData::filePath(SourceInfoFile)))) {
        Text抽组合数据_数据来源_Excel表->setText(source->workbook);
        LabelText抽组合数据_数据来源_Excel表_工作表->setText(source->sheet);
    }
    if (SetDef)
        m_host->presetConditions();
}

void CombinedPanel::Command抽组合数据_数据来源_浏览_Click()
{
    const QString current = Text抽组合数据_数据来源_Excel表->text();
    const QString path = FileDialog::getOpenFileName(QStringLiteral("选择组合数据的Excel工作簿"),
                                                     current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                                     workbookFilter());
    if (!path.isEmpty())
        Text抽组合数据_数据来源_Excel表->setText(QDir::toNativeSeparators(path));
}

void CombinedPanel::Command抽组合数据_数据来源_导入_Click()
{
    if (m_host->refusedDuringBatch())
        return;
    auto path = [this] { return QDir::fromNativeSeparators(Text抽组合数据_数据来源_Excel表->text().trimmed()); };
    if (path().isEmpty())
        Command抽组合数据_数据来源_浏览_Click();
    if (!path().isEmpty() && !QFileInfo(path()).isFile())
        Command抽组合数据_数据来源_浏览_Click();
    if (!path().isEmpty() && QFileInfo(path()).isFile())
        OpenCombinedImportDialog(path());
}

void CombinedPanel::OpenCombinedImportDialog(const QString& ImportSourcePath)
{
    m_host->openCombinedImport(ImportSourcePath);
}

void CombinedPanel::RunCombDataAction(const QString& item)
{
    // The actions were indexed when the candidate list was made.
    const CombinedData::Action action = m_comboActions.find(item);
    ExecuteCombDataAction(action.type, action.info, CombinedData::describeRow(m_comboFieldNames, item));
}

void CombinedPanel::ExecuteCombDataAction(qint16 actionType, const QString& information, const QString& description)
{
    if (information.isEmpty() || actionType <= 0)
        return;
    switch (ComboDataFormat::ActionType(actionType)) {
    case ComboDataFormat::ActionType::OpenQuestionBank: {
        // Only a question bank of the library: a plain file name in the question folder.
        const QString path = ProgramPath(DataFolder::Questions) + information;
        if (!isPlainFileName(information) || !QFileInfo(path).isFile()) {
            m_host->hideQuestionNote();
            MessageBox::show(QStringLiteral("不存在题目文件：") + information, MsgIcon::Error);
            return;
        }
        m_host->openQuestionBank(information, description);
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
        m_host->beforeOpeningFile();
        if (!ShellOpen(path))
            MessageBox::show(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path), MsgIcon::Error);
        return;
    }
    case ComboDataFormat::ActionType::None:
        return;
    }
}

bool CombinedPanel::actionAfterDraw() const
{
    return Check抽中后执行动作_组合数据->isChecked();
}

void CombinedPanel::storeSettings(WindowSettings& s) const
{
    s.actionAfterDraw = Check抽中后执行动作_组合数据->isChecked();
}

void CombinedPanel::applySettings(const WindowSettings& s)
{
    Check抽中后执行动作_组合数据->setChecked(s.actionAfterDraw);
}

QList<QObject*> CombinedPanel::settingsControls() const
{
    return {Command抽组合数据_数据来源_导入, Check抽中后执行动作_组合数据, Command抽组合数据_数据来源_浏览};
}
