/*
 * Keeps the lock state and applies it to a set of named controls and menu items of the main
 * window. guard collects objects by name into m_guarded and watches them: widgets through this
 * object's event filter, actions through their enabledChanged signal. Anything enabled while
 * locked is disabled again and recorded in m_disabled. ToggleLock either disables the guarded
 * objects or gives back exactly those recorded, then emits lockChanged and writes the state file.
 * The two menu items show a password dialog in place of the hidden window, and act only after an
 * asynchronous hash check answers.
 */
#include "app/ui/LockControl.h"

#include "core/ui/Dialogs.h"
#include "core/LockFiles.h"
#include "settings/ui/PasswordDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The name itself, or the name of a control array followed by "_" and an index.
bool nameMatches(const QString& objectName, const QStringList& names)
{
    if (objectName.isEmpty())
        return false;
    for (const QString& name : names) {
        if (objectName == name)
            return true;
        // Example: with the name "Command", "Command_3" matches, while "Command_" and "Command_x"
        // do not; the size check requires at least one character after the underscore.
        if (objectName.size() > name.size() + 1 && objectName.startsWith(name) && objectName.at(name.size()) == u'_') {
            bool index = false;
            // toInt sets its flag only when the whole suffix parses as an integer, so "Command_3a"
            // is refused.
            objectName.sliced(name.size() + 1).toInt(&index);
            if (index)
                return true;
        }
    }
    return false;
}

// Widgets and actions are the only kinds guard records; any other object is left untouched.
void setObjectEnabled(QObject* o, bool enabled)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(enabled);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(enabled);
}

} // namespace

LockControl::LockControl(QWidget* window, QAction* lockMenu, QAction* passwordMenu)
    : QObject(window), m_window(window), m_lockMenu(lockMenu)
{
    setObjectName(QStringLiteral("LockControl"));
    m_lockMenu->setCheckable(true);
    connect(m_lockMenu, &QAction::triggered, this, [this] {
        // The check mark follows the lock, not the click.
        m_lockMenu->setChecked(isLocked());
        menu锁定_Click();
    });
    connect(passwordMenu, &QAction::triggered, this, &LockControl::menu设置密码_Click);
}

bool LockControl::isGuarded(const QObject* o) const
{
    // The comparison goes through QPointer, so a guarded object that has been destroyed reads as
    // null and no longer matches anything.
    return std::any_of(m_guarded.cbegin(), m_guarded.cend(), [o](const QPointer<QObject>& g) { return g == o; });
}

void LockControl::guard(const QStringList& names)
{
    QList<QObject*> found;
    for (QObject* o : m_window->findChildren<QObject*>()) {
        if (!nameMatches(o->objectName(), names))
            continue;
        // A matching menu stands for its items: the actions it holds at this moment are guarded,
        // not the menu widget itself.
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            for (QAction* a : menu->actions())
                found.append(a);
        } else if (o->isWidgetType() || qobject_cast<QAction*>(o)) {
            found.append(o);
        }
    }
    // Objects already guarded are skipped, so calling guard again with overlapping names neither
    // connects an action twice nor records a duplicate.
    for (QObject* o : std::as_const(found)) {
        if (isGuarded(o))
            continue;
        m_guarded.append(o);
        if (o->isWidgetType()) {
            o->installEventFilter(this);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            // Actions send no EnabledChange event, so this signal plays the filter's part;
            // disabling the action here emits enabledChanged(false), which the handler ignores.
            connect(a, &QAction::enabledChanged, this, [this, a](bool enabled) {
                if (enabled && isLocked()) {
                    if (!m_disabled.contains(a))
                        m_disabled.append(a);
                    a->setEnabled(false);
                }
            });
        }
    }
    // Objects guarded while the program is already locked are disabled at once, just like those
    // guarded before locking.
    if (isLocked())
        disableGuarded();
}

bool LockControl::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever enables a guarded control while locked, the lock takes it back at once.
    if (event->type() == QEvent::EnabledChange && isLocked()) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A widget still explicitly disabled needs nothing; only one whose own disabled flag was
        // cleared is disabled again and recorded.
        if (w && !w->testAttribute(Qt::WA_ForceDisabled) && isGuarded(w)) {
            if (!m_disabled.contains(w))
                m_disabled.append(w);
            // This sends another EnabledChange, but the widget now carries WA_ForceDisabled, so
            // the filter does nothing the second time.
            w->setEnabled(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LockControl::disableGuarded()
{
    for (const QPointer<QObject>& o : std::as_const(m_guarded)) {
        if (!o)
            continue;
        auto* w = qobject_cast<QWidget*>(o.data());
        auto* a = qobject_cast<QAction*>(o.data());
        // For widgets the explicit flag is read instead of isEnabled. A control disabled only
        // through its parent is therefore disabled and recorded, while one the window disabled
        // itself is left out, so unlocking does not enable it.
        const bool enabled = w ? !w->testAttribute(Qt::WA_ForceDisabled) : a && a->isEnabled();
        if (!enabled)
            continue;
        // m_disabled holds only what the lock itself turned off, so unlocking restores no more
        // than that.
        if (!m_disabled.contains(o))
            m_disabled.append(o);
        setObjectEnabled(o, false);
    }
}

void LockControl::load()
{
    m_password = LockFiles::readPassword(LockFiles::passwordPath());
    // Read whatever became of the other settings files: a locked program always starts locked.
    const int state = LockFiles::readLockState(LockFiles::lockStatePath());
    // A state of 1 in the file locks the program unless it is already locked. Any other number,
    // such as 2, is kept as read and counts as unlocked.
    if (state == 1) {
        if (!isLocked()) {
            // ToggleLock picks its direction from the current state, so setting 0 first makes it
            // lock; it also writes 1 back to the file.
            m_state = 0;
            ToggleLock();
        }
    } else {
        m_state = state;
        m_lockMenu->setChecked(false);
    }
}

void LockControl::ToggleLock()
{
    const bool locking = !isLocked();
    m_state = locking ? 1 : 0;
    m_lockMenu->setChecked(locking);
    if (locking) {
        disableGuarded();
    } else {
        // The list is emptied before anything is enabled, so the next lock starts from an empty
        // record; objects destroyed meanwhile are skipped.
        const QList<QPointer<QObject>> disabled = std::exchange(m_disabled, {});
        for (const QPointer<QObject>& o : disabled) {
            if (o)
                setObjectEnabled(o, true);
        }
    }
    emit lockChanged(locking);
    // The state is kept at once: a program that ends without its exit sequence still starts locked.
    if (!LockFiles::writeLockState(LockFiles::lockStatePath(), m_state))
        MessageBox::show(QStringLiteral("无法保存锁定状态：") + LockFiles::lockStatePath(), MsgIcon::Error);
}

void LockControl::checkPassword(const QString& entered, std::function<void(bool)> answer)
{
    // A non-empty refusal means the stored hash is unusable: the user is told, and the answer is
    // false without any check.
    if (!m_password.refusal().isEmpty()) {
        MessageBox::show(QStringLiteral("密码文件“") + QDir::toNativeSeparators(LockFiles::passwordPath()) +
                             QStringLiteral("”中的") + m_password.refusal() +
                             QStringLiteral("，已拒绝，不做验证。请删除这个文件后重新设置密码（没有密码文件时密码为空）。"),
                         MsgIcon::Error);
        answer(false);
        return;
    }
    // The hash check takes a moment of computing: the windows keep answering meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The answer arrives later from this callback, which also restores the cursor; callers must
    // not expect a result when checkPassword returns.
    m_password.matchLater(entered, this, [answer = std::move(answer)](bool matches) {
        QApplication::restoreOverrideCursor();
        answer(matches);
    });
}

void LockControl::openPasswordDialog(QDialog* dialog, std::function<void()> accepted)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_window->hide();
    // accepted runs from finished, while the dialog still exists, so the callers' lambdas can
    // still read what was entered.
    connect(dialog, &QDialog::finished, this, [this, accepted = std::move(accepted)](int result) {
        m_window->show();
        // Cancel and the close box change nothing, whatever the password.
        if (result == QDialog::Accepted)
            accepted();
    });
    // open() returns at once with a window-modal dialog; everything that follows happens in the
    // finished slot.
    dialog->open();
}

void LockControl::menu锁定_Click()
{
    auto* dialog = new LockPasswordDialog(m_window);
    openPasswordDialog(dialog, [this, dialog] {
        checkPassword(dialog->enteredPassword(), [this](bool matches) {
            // On a mismatch the error is shown only when no refusal was already reported by
            // checkPassword.
            if (matches)
                ToggleLock();
            else if (m_password.refusal().isEmpty())
                MessageBox::show(QStringLiteral("密码错误！"), MsgIcon::Error);
        });
    });
}

void LockControl::menu设置密码_Click()
{
    // The dialog checks the old password through the same asynchronous checkPassword before it can
    // be accepted.
    auto* dialog = new ChangePasswordDialog(
        [this](const QString& old, std::function<void(bool)> answer) { checkPassword(old, std::move(answer)); },
        m_window);
    openPasswordDialog(dialog, [this, dialog] {
        m_password = LockPassword::fromPlainText(dialog->newPassword());
        // Kept at once, as its hash: a crash must not bring the old password back.
        if (!LockFiles::writePassword(LockFiles::passwordPath(), m_password)) {
            MessageBox::show(QStringLiteral("无法保存密码文件：") + LockFiles::passwordPath(), MsgIcon::Error);
            return;
        }
        MessageBox::show(QStringLiteral("密码修改成功！"), MsgIcon::Information);
    });
}
