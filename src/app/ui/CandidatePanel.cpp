/*
 * Builds and runs the main window's candidate and blocked lists on top of a DrawSession, and hands
 * every change back to the session. The constructor only makes the two count timers. buildHint and
 * buildLists create the widgets, and buildLists must run before any procedure touches them; it
 * also wires the session's signals through connectSession. The blocked list flows both ways:
 * session signals rewrite the rich-text box, and the user's edits in the box go back as runs.
 * m_updatingBlocked stops the program's own writes from echoing back. Counts refresh on session
 * signals, and also on the timers once startCounting runs.
 */
#include "app/ui/CandidatePanel.h"

#include "app/ui/TextDocumentRuns.h"
#include "core/CandidateModel.h"
#include "core/Candidates.h"
#include "core/ControlNames.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/ProgramFolder.h"
#include "core/Rtf.h"
#include "core/TextFiles.h"
#include "display/ui/BlockedListColor.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

// Sets the Qt object name and returns the same pointer, so creating, naming and storing a widget
// fit in one expression.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Shared by the export and import dialogs. ExportBlockedList picks the format from the chosen
// name's ending, not from the filter the user picked.
const QString BlockedListFilter = QStringLiteral("RTF文件 (*.rtf);;文本文件 (*.txt);;所有文件 (*)");

} // namespace

CandidatePanel::CandidatePanel(DrawSession* session, Host host, QObject* parent)
    : QObject(parent), m_session(session), m_host(std::move(host))
{
    setObjectName(QStringLiteral("CandidatePanel"));
    // Each timer is parented to the panel, so Qt deletes it with the panel. None starts until
    // startCounting.
    auto timer = [this](const QString& name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
        return t;
    };
    // The plain count labels refresh every 500 ms; the option captions and the hint refresh every
    // 300 ms.
    Timer候选个数 = timer(QStringLiteral("Timer候选个数"), 500);
    Timer检测候选及屏蔽个数 = timer(QStringLiteral("Timer检测候选及屏蔽个数"), 300);
    connect(Timer候选个数, &QTimer::timeout, this, &CandidatePanel::Timer候选个数_Timer);
    connect(Timer检测候选及屏蔽个数, &QTimer::timeout, this, &CandidatePanel::Timer检测候选及屏蔽个数_Timer);
}

QLabel* CandidatePanel::buildHint(QWidget* parent)
{
    Label候选屏蔽提示 = named(new QLabel(parent), QStringLiteral("Label候选屏蔽提示"));
    return Label候选屏蔽提示;
}

QLayout* CandidatePanel::buildLists(QWidget* parent)
{
    auto* lists = new QVBoxLayout;
    auto* listRow = new QHBoxLayout;
    Option列表显示[0] = named(new QRadioButton(QStringLiteral("候选"), parent), IndexedName(QStringLiteral("Option列表显示"), 0));
    Option列表显示[1] = named(new QRadioButton(QStringLiteral("屏蔽"), parent), IndexedName(QStringLiteral("Option列表显示"), 1));
    Label1候选列表 = named(new QLabel(QStringLiteral("(0个)"), parent), QStringLiteral("Label1候选列表"));
    Label姓名候选个数 = named(new QLabel(QStringLiteral("(0个)"), parent), QStringLiteral("Label姓名候选个数"));
    // Hidden, but Timer候选个数_Timer still keeps its text equal to Label1候选列表's.
    Label姓名候选个数->hide();
    listRow->addWidget(Option列表显示[0]);
    listRow->addWidget(Option列表显示[1]);
    listRow->addStretch(1);
    lists->addLayout(listRow);
    List抽我 = named(new QListView(parent), QStringLiteral("List抽我"));
    // The view shows the session's candidate model directly, so it follows the model without code
    // here. The edit triggers below keep items read-only.
    List抽我->setModel(m_session->candidates());
    List抽我->setUniformItemSizes(true);
    List抽我->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List抽我->setContextMenuPolicy(Qt::CustomContextMenu);
    lists->addWidget(List抽我, 1);
    Frame屏蔽 = named(new QFrame(parent), QStringLiteral("Frame屏蔽"));
    Frame屏蔽->setFrameShape(QFrame::StyledPanel);
    auto* blocked = new QVBoxLayout(Frame屏蔽);
    blocked->setContentsMargins(0, 0, 0, 0);
    RichTextBox屏蔽列表 = named(new QTextEdit(Frame屏蔽), QStringLiteral("RichTextBox屏蔽列表"));
    RichTextBox屏蔽列表->setAcceptRichText(false);
    RichTextBox屏蔽列表->setContextMenuPolicy(Qt::CustomContextMenu);
    blocked->addWidget(RichTextBox屏蔽列表, 1);
    Frame管理屏蔽列表 = named(new QFrame(Frame屏蔽), QStringLiteral("Frame管理屏蔽列表"));
    auto* blockedButtons = new QHBoxLayout(Frame管理屏蔽列表);
    blockedButtons->setContentsMargins(0, 0, 0, 0);
    blockedButtons->addStretch(1);
    Command清除屏蔽名单 = named(new QPushButton(QStringLiteral("清除"), Frame管理屏蔽列表), QStringLiteral("Command清除屏蔽名单"));
    Command导出屏蔽名单 = named(new QPushButton(QStringLiteral("导出"), Frame管理屏蔽列表), QStringLiteral("Command导出屏蔽名单"));
    Command导入屏蔽名单 = named(new QPushButton(QStringLiteral("导入"), Frame管理屏蔽列表), QStringLiteral("Command导入屏蔽名单"));
    for (QPushButton* b : {Command清除屏蔽名单, Command导出屏蔽名单, Command导入屏蔽名单})
        blockedButtons->addWidget(b);
    blocked->addWidget(Frame管理屏蔽列表);
    // Must start hidden: the candidate option is checked before its toggled handler is connected,
    // so the handler never sets the first state.
    Frame屏蔽->hide();
    lists->addWidget(Frame屏蔽, 1);
    Command清除屏蔽列表2 =
        named(new QPushButton(QStringLiteral("清除已屏蔽名单"), parent), QStringLiteral("Command清除屏蔽列表2"));
    Command已抽姓名 = named(new QPushButton(QStringLiteral("清除已屏蔽名单"), parent), QStringLiteral("Command已抽姓名"));
    Command1 = named(new QPushButton(QStringLiteral("清除已屏蔽名单"), parent), QStringLiteral("Command1"));
    // Both start disabled; showBlockedCounts enables them once the blocked list has an entry.
    for (QPushButton* b : {Command清除屏蔽列表2, Command已抽姓名})
        b->setEnabled(false);
    Command已抽姓名->hide();
    Command1->hide();
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(Label1候选列表);
    countRow->addWidget(Label姓名候选个数);
    countRow->addWidget(Command清除屏蔽列表2, 1);
    lists->addLayout(countRow);

    // The two option buttons are one group of their own.
    auto* group = new QButtonGroup(this);
    // The ids equal the array indexes, and the group, being exclusive, keeps exactly one of the
    // two checked.
    for (int i = 0; i < 2; ++i)
        group->addButton(Option列表显示[i], i);
    Option列表显示[0]->setChecked(true);
    connect(Option列表显示[0], &QRadioButton::toggled, this, [this](bool on) {
        List抽我->setVisible(on);
        Frame屏蔽->setVisible(!on);
    });

    menu_从候选设为屏蔽菜单 = new QMenu(QStringLiteral("从候选设为屏蔽菜单"), parent);
    menu_从候选设为屏蔽菜单->setObjectName(QStringLiteral("menu_从候选设为屏蔽菜单"));
    QAction* block = menu_从候选设为屏蔽菜单->addAction(QStringLiteral("设为屏蔽"));
    block->setObjectName(QStringLiteral("menu_设为屏蔽"));
    connect(block, &QAction::triggered, this, &CandidatePanel::SetAsBlocked);
    connect(List抽我, &QListView::customContextMenuRequested, this, [this](const QPoint& p) {
        // A right-click over an item first makes it current, so SetAsBlocked acts on the clicked
        // row. Over empty space the old current row stays and the menu still opens.
        if (List抽我->indexAt(p).isValid())
            List抽我->setCurrentIndex(List抽我->indexAt(p));
        menu_从候选设为屏蔽菜单->popup(List抽我->viewport()->mapToGlobal(p));
    });

    menu_文本颜色设置菜单 = new QMenu(parent);
    menu_文本颜色设置菜单->setObjectName(QStringLiteral("menu_文本颜色设置菜单"));
    // Index 0 (blue, manual) or 1 (red, automatic) is what BlockedListColor::applyToSelection
    // receives for the selected text.
    static const char16_t* colourItems[] = {u"设为蓝色（手动屏蔽）", u"设为红色（自动屏蔽）"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = menu_文本颜色设置菜单->addAction(QString::fromUtf16(colourItems[i]));
        a->setObjectName(QStringLiteral("menu_文本颜色设置菜单_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { BlockedListColor::applyToSelection(RichTextBox屏蔽列表, i); });
    }
    connect(RichTextBox屏蔽列表, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_文本颜色设置菜单->popup(RichTextBox屏蔽列表->viewport()->mapToGlobal(p)); });

    // All four clear buttons, the hidden ones included, share the handler that asks before wiping.
    for (QPushButton* b : {Command清除屏蔽名单, Command清除屏蔽列表2, Command已抽姓名, Command1})
        connect(b, &QPushButton::clicked, this, &CandidatePanel::ClearBlockedList);
    connect(Command导出屏蔽名单, &QPushButton::clicked, this, &CandidatePanel::ExportBlockedList);
    connect(Command导入屏蔽名单, &QPushButton::clicked, this, &CandidatePanel::ImportBlockedList);
    // Also fires on the program's own writes; RichTextBox屏蔽列表_Change ignores those through
    // m_updatingBlocked.
    connect(RichTextBox屏蔽列表, &QTextEdit::textChanged, this, &CandidatePanel::RichTextBox屏蔽列表_Change);
    connectSession();
    return lists;
}

void CandidatePanel::connectSession()
{
    // The lists show the session: counts, captions and the blocked list follow its signals.
    connect(m_session->candidates(), &CandidateModel::countChanged, this, &CandidatePanel::showCandidateCounts);
    connect(m_session, &DrawSession::blockedChanged, this, [this] {
        showBlockedList();
        showBlockedCounts();
    });
    // Only the new line is added at the end, instead of rebuilding the document. The flag keeps
    // the resulting textChanged from sending the whole list back, and clearing the stacks keeps
    // the user from undoing a program write.
    connect(m_session, &DrawSession::blockedAppended, this, [this](const QString& line, std::optional<quint32> color) {
        m_updatingBlocked = true;
        AppendDocumentLine(RichTextBox屏蔽列表->document(), line, color);
        RichTextBox屏蔽列表->document()->clearUndoRedoStacks();
        RichTextBox屏蔽列表->moveCursor(QTextCursor::End);
        m_updatingBlocked = false;
    });
    // Excluded numbers appear only in the hint, so only the hint and option captions are redone.
    connect(m_session, &DrawSession::excludedNumbersChanged, this, &CandidatePanel::Timer检测候选及屏蔽个数_Timer);
    connect(m_session, &DrawSession::modeChanged, this, &CandidatePanel::showCandidateCounts);
}

void CandidatePanel::startCounting()
{
    Timer候选个数->start();
    Timer检测候选及屏蔽个数->start();
}

void CandidatePanel::FillCandidateList(double minimum, double maximum, double step, const QString& excluded)
{
    m_session->resetCandidates(m_host.buildCandidates(minimum, maximum, step, excluded));
}

void CandidatePanel::ShuffleCandidates()
{
    CandidateModel* candidates = m_session->candidates();
    // An empty list is left as it is, without touching the model.
    if (candidates->count() == 0)
        return;
    QStringList items = candidates->items();
    // Shuffled in a copy and handed back whole through setItems.
    Candidates::shuffle(items);
    candidates->setItems(std::move(items));
}

bool CandidatePanel::FoundANumInItems(double NumToBeFound, const QString& Str) const
{
    return Candidates::foundANumInItems(NumToBeFound, Str, m_session->stopFlag());
}

int CandidatePanel::CountBlocked() const { return m_session->countBlocked(); }

QString CandidatePanel::BlockedText() const { return m_session->blockedText(); }

void CandidatePanel::SetBlockedText(const QString& text) { m_session->setBlockedText(text); }

void CandidatePanel::AppendBlocked(const QString& line, int rgb)
{
    // A negative rgb means the default colour and becomes an empty optional; anything else is
    // taken as 0xRRGGBB, e.g. 0xFF0000 for red.
    m_session->appendBlocked(line, rgb < 0 ? std::nullopt : std::optional<quint32>(quint32(rgb)));
}

void CandidatePanel::SetAsBlocked()
{
    // The current row is the one the context-menu handler just set; with no current row nothing is
    // blocked.
    const QModelIndex current = List抽我->currentIndex();
    if (current.isValid())
        m_session->blockCandidate(current.row());
}

void CandidatePanel::ClearBlockedList()
{
    // Who has been drawn is wiped only when the user says so.
    const int blocked = CountBlocked();
    // An empty list skips the question. With entries, any answer but Ok leaves the list untouched;
    // Cancel is the default answer passed in.
    if (blocked > 0 && MessageBox::show(QStringLiteral("确定要清除屏蔽名单中的全部%1个条目吗？").arg(blocked),
                                        MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    // Cleared through the session, whose blockedChanged signal then rewrites the box and the
    // counts.
    m_session->setBlockedRuns({});
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok) {
        // The candidate view is shown again, so the user sees the refilled list.
        Option列表显示[0]->setChecked(true);
        m_host.resetCandidateList();
    }
}

void CandidatePanel::ClearExcludedNumbers()
{
    // Cleared without asking, unlike the blocked list. Focus returns to the excluded-numbers field
    // whatever the answer.
    m_session->setExcludedNumbers({});
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok)
        m_host.resetCandidateList();
    m_host.focusExcludedNumbers();
}

void CandidatePanel::ExportBlockedList()
{
    const QString name =
        FileDialog::getSaveFileName(QStringLiteral("导出屏蔽名单"), ProgramFolder(), BlockedListFilter);
    if (name.isEmpty())
        return;
    // Plain text only when ".TXT" first occurs as the name's ending.
    const QString upper = name.toUpper();
    // "A.TXT" has size 5 and index 1 = 5-4, so it is saved as text. "ABC" has no match: index -1
    // also equals 3-4, so only the size check sends it on to RTF.
    if (upper.indexOf(QStringLiteral(".TXT")) == upper.size() - 4 && upper.size() >= 4) {
        if (QString error; !WriteTXTFile(BlockedText(), name, &error))
            MessageBox::show(error, MsgIcon::Error);
        return;
    }
    QString error;
    // Every other name is saved as RTF from the session's runs rather than from the plain text.
    if (!Rtf::save(name, m_session->blockedRuns(), &error))
        MessageBox::show(error, MsgIcon::Error);
}

void CandidatePanel::ImportBlockedList()
{
    const QString name =
        FileDialog::getOpenFileName(QStringLiteral("导入屏蔽名单"), ProgramFolder(), BlockedListFilter);
    if (name.isEmpty())
        return;
    QString message;
    const std::optional<RtfRuns> runs = Rtf::loadForImport(name, &message);
    if (!runs) {
        // The list stays as it was.
        MessageBox::show(message, MsgIcon::Error);
        return;
    }
    // A good load replaces the whole list rather than appending to it.
    m_session->setBlockedRuns(*runs);
}

void CandidatePanel::RichTextBox屏蔽列表_Change()
{
    // The user typed in the box: the session takes the list as the box shows it.
    if (!m_updatingBlocked)
        m_session->setBlockedRuns(RunsFromDocument(RichTextBox屏蔽列表->document()));
}

void CandidatePanel::showBlockedList()
{
    // Skips the rewrite when the box already matches. This happens when the user's own edit comes
    // back from the session, and skipping keeps that edit's cursor and undo history.
    if (RunsFromDocument(RichTextBox屏蔽列表->document()) == m_session->blockedRuns())
        return;
    m_updatingBlocked = true;
    SetDocumentRuns(RichTextBox屏蔽列表->document(), m_session->blockedRuns());
    // What the program writes into the box is never on the box's own undo stack.
    RichTextBox屏蔽列表->document()->clearUndoRedoStacks();
    m_updatingBlocked = false;
}

void CandidatePanel::showBlockedCounts()
{
    const int n = CountBlocked();
    // For example, 3 entries give the caption 屏蔽3个. In modes other than numbers, the hint copies
    // this caption.
    Option列表显示[1]->setText(QStringLiteral("屏蔽") + QString::number(n) + QStringLiteral("个"));
    emit blockedCountChanged(n);
    Command已抽姓名->setEnabled(n > 0);
    Command清除屏蔽列表2->setEnabled(n > 0);
    // Called last, so the hint picks up the caption just set.
    Timer检测候选及屏蔽个数_Timer();
}

void CandidatePanel::showCandidateCounts()
{
    Timer候选个数_Timer();
    Timer检测候选及屏蔽个数_Timer();
}

void CandidatePanel::Timer候选个数_Timer()
{
    // E.g. 12 candidates give (12个) on both labels.
    const QString text = u'(' + QString::number(m_session->candidates()->count()) + QStringLiteral("个)");
    Label1候选列表->setText(text);
    Label姓名候选个数->setText(text);
}

void CandidatePanel::Timer检测候选及屏蔽个数_Timer()
{
    Option列表显示[0]->setText(QStringLiteral("候选") + QString::number(m_session->candidates()->count()) +
                               QStringLiteral("个"));
    // Built from the caption just set. E.g. 候选12个 屏蔽3个, or in numbers mode 候选12个 排除5个, where the
    // excluded count takes the blocked caption's place.
    QString hint = Option列表显示[0]->text() + u' ';
    if (m_session->mode() == DrawSession::Numbers)
        hint += QStringLiteral("排除") + QString::number(m_session->countExcluded()) + QStringLiteral("个");
    else
        hint += Option列表显示[1]->text();
    Label候选屏蔽提示->setText(hint);
}
