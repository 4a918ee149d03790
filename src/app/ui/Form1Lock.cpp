// The access lock of the main window: its two password dialogs and the controls it disables.
#include "app/ui/Form1.h"

#include "app/ui/CandidatePanel.h"

#include "core/Dialogs.h"
#include "core/LockFiles.h"
#include "core/SharedState.h"
#include "settings/ui/PasswordDialogs.h"
#include "sources/BatchPlan.h"
#include "sources/MultiGroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

namespace {

bool taggedLock(const QObject* o) { return o->property("Tag").toString().contains(u"lock"); }

} // namespace

void Form1::tagLockControls()
{
    // Tags as the window design gives them: "lock" for the controls the lock disables.
    auto tag = [](const QList<QObject*>& objects, const char16_t* text) {
        for (QObject* o : objects)
            o->setProperty("Tag", QString::fromUtf16(text));
    };
    QList<QObject*> locked{Command开始,
                           CommandReset,
                           Frame抽取数字,
                           Combo项目,
                           Combo选择姓名文件,
                           Text要出多少个号码,
                           Text每行放多少个号码,
                           Command复制结果,
                           Command另存,
                           Command请除抽取记录,
                           Command打印批量抽取结果,
                           Command查看高级抽取记录文件,
                           Command多组复合抽取,
                           Command开始多次批量抽取,
                           Command开始批量抽取,
                           Command开始分身,
                           Text分身个数,
                           CommandExit};
    for (QRadioButton* b : Option抽取方式)
        locked.append(b);
    for (QRadioButton* b : Option时间间隔)
        locked.append(b);
    // Whatever else changes what is drawn, how, or what is kept of it: the second clear button of the
    // blocked list, the rules of Confirm, the batch and group settings, the source workbook, and the menu
    // items and popup items that draw, undo, reset, switch the mode, import or clear records.
    for (const char16_t* name : {u"List抽我", u"RichTextBox屏蔽列表", u"Command清除屏蔽名单", u"Command导出屏蔽名单",
                                 u"Command导入屏蔽名单", u"Command清除屏蔽列表2"})
        locked.append(findChild<QWidget*>(QString::fromUtf16(name)));
    locked << Check自动排除 << Check自动排除已抽2 << Check自动排除已抽2_抽组合数据的副本
           << Check抽中后执行动作_组合数据 << Check禁止2连号 << Check禁止3连号 << Check抽取结果添加序号
           << Check批量抽取每抽完一个暂停 << Text每抽完一个暂停多少秒 << Text抽组合数据_数据来源_Excel表
           << Command抽组合数据_数据来源_浏览;
    for (QRadioButton* b : Option禁止范围)
        locked.append(b);
    for (QRadioButton* b : Option批量抽取的方式)
        locked.append(b);
    for (int i = 0; i < BatchRowCount; ++i)
        locked << Check选取抽取批次[i] << Text各批次名称[i] << Text各批次数量[i];
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i)
        locked << Check多组复合选择[i] << Combo多组复合中的组选择[i] << Text多组复合中每组的数量[i];
    for (int i = 0; i < MultiGroup::ConditionRowCount; ++i)
        locked << Check多组复合选择_组合数据[i] << Combo多组复合_组合数据_筛选条件中的项目名称[i]
               << Combo多组复合_组合数据_比较方法[i] << Text多组复合_组合数据_被比较的值[i]
               << Combo多组复合_组合数据_数据类型[i] << Text多组复合_组合数据_每组的数量[i];
    locked << menu_开始抽取 << menu_撤消 << menu_批量抽取 << menu_重置候选列表 << menu_清除历史记录
           << menu_清除高级抽取记录文本文件 << menu_分身术多个抽取器同时工作 << menu_名字_文本_对应的图片
           << findChild<QAction*>(QStringLiteral("menu_设为屏蔽"));
    for (QAction* a : menu_切换抽取模式_sub)
        locked.append(a);
    for (QAction* a : menu_导入_sub)
        locked.append(a);
    for (QMenu* m : findChildren<QMenu*>(QStringLiteral("menu_文本颜色设置菜单"))) {
        for (QAction* a : m->actions())
            locked.append(a);
    }
    tag(locked, u"lock");

    QList<QObject*> hiding{Command清除排除数字, Command抽组合数据_数据来源_导入};
    for (const char16_t* name : {u"Command新建文件", u"Command编辑文件", u"Command删除文件", u"Command增加文件",
                                 u"Command已抽姓名", u"Command1"})
        hiding.append(findChild<QPushButton*>(QString::fromUtf16(name)));
    for (QPushButton* b : Command删增数字项目)
        hiding.append(b);
    for (QLineEdit* e : TextSet)
        hiding.append(e);
    tag(hiding, u"lock");

    // Whatever enables a locked control later, the lock takes it back at once.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (taggedLock(w))
            w->installEventFilter(this);
    }
    for (QAction* a : findChildren<QAction*>()) {
        if (taggedLock(a))
            connect(a, &QAction::enabledChanged, this, [this, a](bool enabled) {
                if (enabled && isLocked()) {
                    if (!m_lockedActions.contains(a))
                        m_lockedActions.append(a);
                    a->setEnabled(false);
                }
            });
    }
}

void Form1::loadLockState()
{
    // Read whatever became of the other settings files: a locked program always starts locked.
    Module公共变量::LockPassword = LockFiles::readPassword(LockFiles::passwordPath());
    Module公共变量::LockState = LockFiles::readLockState(LockFiles::lockStatePath());
    if (Module公共变量::LockState == 1 && !isLocked())
        ToggleLock();
}

bool Form1::isLocked() const { return menu锁定->isChecked(); }

bool Form1::lockFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::EnabledChange || !isLocked())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && !w->testAttribute(Qt::WA_ForceDisabled) && taggedLock(w)) {
        if (!m_lockedControls.contains(w))
            m_lockedControls.append(w);
        w->setEnabled(false);
    }
    return false;
}

void Form1::applyLock()
{
    if (!isLocked())
        return;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (taggedLock(w) && !w->testAttribute(Qt::WA_ForceDisabled)) {
            if (!m_lockedControls.contains(w))
                m_lockedControls.append(w);
            w->setEnabled(false);
        }
    }
    for (QAction* a : findChildren<QAction*>()) {
        if (taggedLock(a) && a->isEnabled()) {
            m_lockedActions.append(a);
            a->setEnabled(false);
        }
    }
}

void Form1::ToggleLock()
{
    const bool locking = !isLocked();
    menu锁定->setChecked(locking);
    if (locking) {
        applyLock();
    } else {
        for (const QPointer<QWidget>& w : std::as_const(m_lockedControls)) {
            if (w)
                w->setEnabled(true);
        }
        for (const QPointer<QAction>& a : std::as_const(m_lockedActions)) {
            if (a)
                a->setEnabled(true);
        }
        m_lockedControls.clear();
        m_lockedActions.clear();
        // Controls whose state depends on the lists take it again.
        TextSet_Change(3);
        m_candidates->showBlockedCounts();
        Command开始->setEnabled(DrawStopped());
    }
    Module公共变量::LockState = locking ? 1 : 0;
    // The state is kept at once: a program that ends without its exit sequence still starts locked.
    if (!LockFiles::writeLockState(LockFiles::lockStatePath(), Module公共变量::LockState))
        MessageBox::show(QStringLiteral("无法保存锁定状态：") + LockFiles::lockStatePath(), MsgIcon::Error);
}

bool Form1::lockPasswordMatches(const QString& entered)
{
    const LockPassword& password = Module公共变量::LockPassword;
    if (!password.refusal().isEmpty()) {
        MessageBox::show(QStringLiteral("密码文件“") + QDir::toNativeSeparators(LockFiles::passwordPath()) +
                             QStringLiteral("”中的") + password.refusal() +
                             QStringLiteral("，已拒绝，不做验证。请删除这个文件后重新设置密码（没有密码文件时密码为空）。"),
                         MsgIcon::Error);
        return false;
    }
    // The hash check takes a moment of computing: the window keeps painting meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool matches = password.matchesOffThread(entered);
    QApplication::restoreOverrideCursor();
    return matches;
}

void Form1::menu锁定_Click()
{
    auto* dialog = new LockPasswordDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    hide();
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        show();
        // Cancel and the close box change nothing, whatever the password.
        if (result != QDialog::Accepted)
            return;
        if (!Module公共变量::LockPassword.refusal().isEmpty())
            lockPasswordMatches(QString()); // says why the file's hash is refused
        else if (lockPasswordMatches(dialog->enteredPassword()))
            ToggleLock();
        else
            MessageBox::show(QStringLiteral("密码错误！"), MsgIcon::Error);
    });
    dialog->open();
}

void Form1::menu设置密码_Click()
{
    auto* dialog = new ChangePasswordDialog(
        [this](const QString& old) { return lockPasswordMatches(old); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    hide();
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        show();
        if (result != QDialog::Accepted)
            return;
        Module公共变量::LockPassword = LockPassword::fromPlainText(dialog->newPassword());
        // Kept at once, as its hash: a crash must not bring the old password back.
        if (!LockFiles::writePassword(LockFiles::passwordPath(), Module公共变量::LockPassword)) {
            MessageBox::show(QStringLiteral("无法保存密码文件：") + LockFiles::passwordPath(), MsgIcon::Error);
            return;
        }
        MessageBox::show(QStringLiteral("密码修改成功！"), MsgIcon::Information);
    });
    dialog->open();
}
