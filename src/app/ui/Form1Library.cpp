// The file library of the main window: the buttons under the file box, the import menu and the
// templates folder. The rules live in sources/FileLibrary; this file keeps the file box in step.
#include "app/ui/Form1.h"

#include "core/Dialogs.h"
#include "core/OfficeVersion.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/ui/WindowHelpers.h"
#include "display/ui/BusyStatus.h"
#include "sources/FileLibrary.h"
#include "sources/ui/FileLibraryDialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shows the status window and the busy pointer while the library copies a file.
FileLibrary::WorkIndicator busyIndicator()
{
    return [](const QString& text) { return std::make_shared<BusyStatus>(text); };
}

} // namespace

void Form1::buildLibraryControls()
{
    auto* rows = qobject_cast<QBoxLayout*>(Frame抽取姓名->layout());
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, Frame抽取姓名);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    Command新建文件 = button(QStringLiteral("新建文件"), QStringLiteral("Command新建文件"));
    Command增加文件 = button(QStringLiteral("导入/更新文件"), QStringLiteral("Command增加文件"));
    Command增加文件->setToolTip(QStringLiteral("一行一个名字，每个名字不可超过4字"));
    Command编辑文件 = button(QStringLiteral("编辑文件"), QStringLiteral("Command编辑文件"));
    Command删除文件 = button(QStringLiteral("删除文件"), QStringLiteral("Command删除文件"));
    if (rows)
        rows->addLayout(buttons);

    connect(Command新建文件, &QPushButton::clicked, this, &Form1::NewLibraryFile);
    connect(Command增加文件, &QPushButton::clicked, this, &Form1::AddLibraryFile);
    connect(Command编辑文件, &QPushButton::clicked, this, &Form1::EditLibraryFile);
    connect(Command删除文件, &QPushButton::clicked, this, &Form1::DeleteLibraryFile);
    connect(menu_查看题目模板, &QAction::triggered, this, &Form1::ShowQuestionTemplates);
    menu_查看题目模板->setEnabled(true);
    for (int i : {0, 1, 2, 3}) {
        connect(menu_导入_sub[i], &QAction::triggered, this, [this, i] { ImportByKind(i); });
        menu_导入_sub[i]->setEnabled(true);
    }
}

void Form1::listLibraryFiles(int mode)
{
    const QSignalBlocker block(Combo选择姓名文件);
    Combo选择姓名文件->clear();
    Combo选择姓名文件->addItems(FileLibrary::List(mode));
    Combo选择姓名文件->setCurrentIndex(-1);
}

int Form1::selectedLibraryEntry() const
{
    const int i = Combo选择姓名文件->currentIndex();
    return i >= 0 && Combo选择姓名文件->itemText(i) == Combo选择姓名文件->currentText() ? i : -1;
}

void Form1::selectLibraryFile(const QString& name)
{
    // The exact name first: on this file system 名单.txt and 名单.TXT can both exist.
    if (SelectListEntry(Combo选择姓名文件, name, true) || SelectListEntry(Combo选择姓名文件, name, false))
        return;
    Combo选择姓名文件->setCurrentIndex(-1);
    Combo选择姓名文件->setEditText(QStringLiteral("请选择"));
}

void Form1::NewLibraryFile()
{
    const int mode = DrawMode();
    if (refusedDuringBatch() || FileLibrary::Folder(mode).isEmpty())
        return;
    closeQuestionDocument();
    const FileLibrary::Result result = FileLibraryDialogs::NewFile(mode, busyIndicator());
    if (result.outcome != FileLibrary::Outcome::Done && result.outcome != FileLibrary::Outcome::KeptExisting)
        return;
    if (result.outcome == FileLibrary::Outcome::Done && FindListEntry(Combo选择姓名文件, result.fileName, false) < 0)
        Option批量抽取的方式[0]->setChecked(true);
    listLibraryFiles(mode);
    selectLibraryFile(result.fileName);
    if (result.outcome == FileLibrary::Outcome::Done)
        EditLibraryFile();
}

void Form1::AddLibraryFile()
{
    const int mode = DrawMode();
    if (refusedDuringBatch() || FileLibrary::Folder(mode).isEmpty())
        return;
    closeQuestionDocument();
    const QString source = FileDialog::getOpenFileName(
        QStringLiteral("导入/更新文件"), QString(),
        FileDialogFilter(OfficeVersion::LibraryFileFilter(mode, Module公共变量::OfficeVersionText)));
    const FileLibrary::Result result = FileLibraryDialogs::AddFile(mode, source, busyIndicator());
    if (result.outcome == FileLibrary::Outcome::Workbook) {
        ShowNameImportDialog(source);
        return;
    }
    // After a failed copy the box is brought up to date all the same.
    if (result.fileName.isEmpty() ||
        (result.outcome != FileLibrary::Outcome::Done && result.outcome != FileLibrary::Outcome::Failed))
        return;
    listLibraryFiles(mode);
    selectLibraryFile(result.fileName);
}

void Form1::EditLibraryFile()
{
    const int entry = selectedLibraryEntry();
    const QString folder = FileLibrary::Folder(DrawMode());
    if (entry < 0 || folder.isEmpty())
        return;
    const QString name = Combo选择姓名文件->itemText(entry);
    MoveToLowerRightCorner();
    if (!FileLibraryDialogs::ConfirmEdit())
        return;
    closeQuestionDocument();
    ShellOpenOrShowPath(folder + name, QStringLiteral("文件“") + name + QStringLiteral("”"));
}

void Form1::DeleteLibraryFile()
{
    const int entry = selectedLibraryEntry();
    const int mode = DrawMode();
    if (refusedDuringBatch() || entry < 0 || FileLibrary::Folder(mode).isEmpty())
        return;
    const QString name = Combo选择姓名文件->itemText(entry);
    closeQuestionDocument();
    if (FileLibraryDialogs::DeleteFile(mode, name).outcome != FileLibrary::Outcome::Done)
        return;
    // The entry after the deleted one takes its place, or the one before it at the end of the list.
    const int count = Combo选择姓名文件->count();
    const QString next = entry + 1 < count ? Combo选择姓名文件->itemText(entry + 1)
                         : entry > 0       ? Combo选择姓名文件->itemText(entry - 1)
                                           : QString();
    {
        const QSignalBlocker block(Combo选择姓名文件);
        Combo选择姓名文件->removeItem(entry);
        Combo选择姓名文件->setCurrentIndex(-1);
    }
    if (!next.isEmpty() && SelectListEntry(Combo选择姓名文件, next, true))
        return;
    // Nothing left to choose: the candidates of the deleted file go with it.
    Combo选择姓名文件->setEditText(QString());
    ResetCandidateList();
}

void Form1::ShowQuestionTemplates()
{
    MoveToLowerRightCorner();
    ShellOpenOrShowPath(ProgramPath(DataFolder::Templates), QStringLiteral("模板文件夹"));
}

void Form1::ImportByKind(int index)
{
    switch (index) {
    case 0:
        // A new number project; it selects the number mode itself.
        CreateProject();
        break;
    case 1:
        SelectDrawModeFromMenu(ModeText);
        if (DrawMode() == ModeText)
            AddLibraryFile();
        break;
    case 2:
        SelectDrawModeFromMenu(ModeCombined);
        if (DrawMode() == ModeCombined)
            Command抽组合数据_数据来源_导入_Click();
        break;
    case 3:
        SelectDrawModeFromMenu(ModeQuestions);
        if (DrawMode() == ModeQuestions)
            NewLibraryFile();
        break;
    default:
        break;
    }
}
