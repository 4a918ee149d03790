// The access lock of the main window: its two password dialogs and the controls it disables.
#include "core/ui/Form1.h"

#include "core/Dialogs.h"
#include "core/LockFiles.h"
#include "core/SharedState.h"
#include "settings/ui/PasswordDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

bool taggedLock(const QObject* o) { return o->property("Tag").toString().contains(u"lock"); }

} // namespace

void Form1::tagLockControls()
{
    QList<QWidget*> controls;
    controls << Command开始 << CommandReset << Frame抽取数字 << Combo项目 << Combo选择姓名文件 << List抽我
             << RichTextBox屏蔽列表 << Command清除屏蔽名单 << Command导出屏蔽名单 << Command导入屏蔽名单
             << Text要出多少个号码 << Text每行放多少个号码 << Command复制结果 << Command另存 << Command请除抽取记录
             << Command打印批量抽取结果
             << Command查看高级抽取记录文件 << Command开始批量抽取 << Command开始多次批量抽取 << Text分身个数 << Command开始分身
             << CommandExit << Command新建文件 << Command编辑文件 << Command删除文件 << Command增加文件;
    for (QRadioButton* b : Option抽取方式)
        controls.append(b);
    for (QRadioButton* b : Option时间间隔)
        controls.append(b);
    for (QWidget* w : controls)
        w->setProperty("Tag", QStringLiteral("lock"));
    // These also hide with the settings controls.
    QList<QWidget*> hiding;
    hiding << Command清除排除数字 << Command已抽姓名 << Command1;
    for (QPushButton* b : Command删增数字项目)
        hiding.append(b);
    for (QLineEdit* e : TextSet)
        hiding.append(e);
    for (QWidget* w : hiding)
        w->setProperty("Tag", QStringLiteral("lockSometimeHide"));

    // Whatever enables a locked control later, the lock takes it back at once.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (taggedLock(w))
            w->installEventFilter(this);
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
        showBlockedCounts();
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
