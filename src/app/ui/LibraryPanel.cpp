/*
 * Adds four file buttons to a frame's layout and carries out the new, import, edit and delete
 * commands on the file library of the current draw mode, keeping the file box in step. Most
 * commands ask the host for the mode and whether to refuse, close the question document, run the
 * matching FileLibraryDialogs step, then relist the box and select the file. ImportByKind routes
 * each kind of import through the host, after switching to the mode it needs. The box is refilled
 * with its signals blocked, so relisting alone reaches no listener; only the selection that
 * follows does.
 */
#include "app/ui/LibraryPanel.h"

#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/OfficeVersion.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/ui/WindowHelpers.h"
#include "display/ui/BusyStatus.h"
#include "sources/FileLibrary.h"
#include "sources/ui/FileLibraryDialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace {

// Shows the status window and the busy pointer while the library copies a file.
FileLibrary::WorkIndicator busyIndicator()
{
    // The library calls this with a text and holds the returned pointer, so the status lasts as
    // long as it keeps it.
    return [](const QString& text) { return std::make_shared<BusyStatus>(text); };
}

// Named ints used as the case labels of ImportByKind.
constexpr int ModeNumbers = DrawSession::Numbers;
constexpr int ModeText = DrawSession::Text;
constexpr int ModeCombined = DrawSession::Combined;
constexpr int ModeQuestions = DrawSession::Questions;

} // namespace

LibraryPanel::LibraryPanel(QWidget* frame, QComboBox* fileBox, Host host, QObject* parent)
    : QObject(parent), m_fileBox(fileBox), m_host(std::move(host))
{
    setObjectName(QStringLiteral("LibraryPanel"));
    // The buttons are placed only when the frame's layout is a box layout; otherwise they are made
    // but not added.
    auto* rows = qobject_cast<QBoxLayout*>(frame->layout());
    auto* buttons = new QHBoxLayout;
    auto button = [frame, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, frame);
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

    connect(Command新建文件, &QPushButton::clicked, this, &LibraryPanel::NewLibraryFile);
    connect(Command增加文件, &QPushButton::clicked, this, &LibraryPanel::AddLibraryFile);
    connect(Command编辑文件, &QPushButton::clicked, this, &LibraryPanel::EditLibraryFile);
    connect(Command删除文件, &QPushButton::clicked, this, &LibraryPanel::DeleteLibraryFile);
}

void LibraryPanel::listFiles(int mode)
{
    // Clearing and filling change the index; blocked, they reach no listener, and the box ends
    // with nothing chosen.
    const QSignalBlocker block(m_fileBox);
    m_fileBox->clear();
    m_fileBox->addItems(FileLibrary::List(mode));
    m_fileBox->setCurrentIndex(-1);
}

int LibraryPanel::selectedEntry() const
{
    const int i = m_fileBox->currentIndex();
    // An entry counts only while the edit text still matches it: text typed over a chosen entry
    // gives -1.
    return i >= 0 && m_fileBox->itemText(i) == m_fileBox->currentText() ? i : -1;
}

void LibraryPanel::selectFile(const QString& name)
{
    // The exact name first: on this file system 名单.txt and 名单.TXT can both exist.
    if (SelectListEntry(m_fileBox, name, true) || SelectListEntry(m_fileBox, name, false))
        return;
    // No match: nothing is chosen and the prompt shows instead.
    m_fileBox->setCurrentIndex(-1);
    m_fileBox->setEditText(QStringLiteral("请选择"));
}

void LibraryPanel::NewLibraryFile()
{
    const int mode = m_host.drawMode();
    if (m_host.refused() || FileLibrary::Folder(mode).isEmpty())
        return;
    m_host.closeQuestionDocument();
    const FileLibrary::Result result = FileLibraryDialogs::NewFile(mode, busyIndicator());
    // A file that already existed and was kept is selected like a new one, but is not opened for
    // editing.
    if (result.outcome != FileLibrary::Outcome::Done && result.outcome != FileLibrary::Outcome::KeptExisting)
        return;
    // Checked before relisting, because afterwards the name would always be found; only a name new
    // to the box switches to the single-group batch.
    if (result.outcome == FileLibrary::Outcome::Done && FindListEntry(m_fileBox, result.fileName, false) < 0)
        m_host.chooseSingleGroupBatch();
    listFiles(mode);
    selectFile(result.fileName);
    if (result.outcome == FileLibrary::Outcome::Done)
        EditLibraryFile();
}

void LibraryPanel::AddLibraryFile()
{
    const int mode = m_host.drawMode();
    if (m_host.refused() || FileLibrary::Folder(mode).isEmpty())
        return;
    m_host.closeQuestionDocument();
    const QString source = FileDialog::getOpenFileName(
        QStringLiteral("导入/更新文件"), QString(),
        FileDialogFilter(OfficeVersion::LibraryFileFilter(mode, Module公共变量::OfficeVersionText)));
    const FileLibrary::Result result = FileLibraryDialogs::AddFile(mode, source, busyIndicator());
    // A workbook is not copied; it goes to the name import dialog.
    if (result.outcome == FileLibrary::Outcome::Workbook) {
        m_host.importNameWorkbook(source);
        return;
    }
    // After a failed copy the box is brought up to date all the same.
    if (result.fileName.isEmpty() ||
        (result.outcome != FileLibrary::Outcome::Done && result.outcome != FileLibrary::Outcome::Failed))
        return;
    listFiles(mode);
    selectFile(result.fileName);
}

// Opens the selected file with the desktop's program after the user confirms; the window first
// moves to a corner so that program can be seen.
void LibraryPanel::EditLibraryFile()
{
    const int entry = selectedEntry();
    const QString folder = FileLibrary::Folder(m_host.drawMode());
    if (entry < 0 || folder.isEmpty())
        return;
    const QString name = m_fileBox->itemText(entry);
    m_host.moveToLowerRightCorner();
    if (!FileLibraryDialogs::ConfirmEdit())
        return;
    m_host.closeQuestionDocument();
    ShellOpenOrShowPath(folder + name, QStringLiteral("文件“") + name + QStringLiteral("”"));
}

void LibraryPanel::DeleteLibraryFile()
{
    const int entry = selectedEntry();
    const int mode = m_host.drawMode();
    if (m_host.refused() || entry < 0 || FileLibrary::Folder(mode).isEmpty())
        return;
    const QString name = m_fileBox->itemText(entry);
    m_host.closeQuestionDocument();
    if (FileLibraryDialogs::DeleteFile(mode, name).outcome != FileLibrary::Outcome::Done)
        return;
    // The entry after the deleted one takes its place, or the one before it at the end of the list.
    const int count = m_fileBox->count();
    // With A, B, C in the box, deleting B (index 1) selects C, deleting C selects B, and deleting
    // the only entry leaves nothing.
    const QString next = entry + 1 < count ? m_fileBox->itemText(entry + 1)
                         : entry > 0       ? m_fileBox->itemText(entry - 1)
                                           : QString();
    {
        // Removing and unselecting stay silent; the selection below is not blocked, so listeners
        // load the next file.
        const QSignalBlocker block(m_fileBox);
        m_fileBox->removeItem(entry);
        m_fileBox->setCurrentIndex(-1);
    }
    if (!next.isEmpty() && SelectListEntry(m_fileBox, next, true))
        return;
    // Nothing left to choose: the candidates of the deleted file go with it.
    m_fileBox->setEditText(QString());
    m_host.resetCandidateList();
}

void LibraryPanel::ShowQuestionTemplates()
{
    m_host.moveToLowerRightCorner();
    ShellOpenOrShowPath(ProgramPath(DataFolder::Templates), QStringLiteral("模板文件夹"));
}

// The index is a draw mode; the text, combined and question imports go ahead only when the host
// could switch to that mode.
void LibraryPanel::ImportByKind(int index)
{
    switch (index) {
    case ModeNumbers:
        // A new number project; it selects the number mode itself.
        m_host.createProject();
        break;
    case ModeText:
        if (m_host.selectDrawMode(ModeText))
            AddLibraryFile();
        break;
    case ModeCombined:
        if (m_host.selectDrawMode(ModeCombined))
            m_host.importCombinedData();
        break;
    case ModeQuestions:
        if (m_host.selectDrawMode(ModeQuestions))
            NewLibraryFile();
        break;
    default:
        break;
    }
}
