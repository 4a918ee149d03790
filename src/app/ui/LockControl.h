#pragma once

#include "core/LockPassword.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QWidget;

// The access lock of the main window, the one holder of its state: whether the program is locked (the
// check mark of menu锁定 follows it), the password, and the list of controls and menu items it disables.
// Locking and unlocking ask for the password; the state is kept in LockState.dat at once.
class LockControl : public QObject
{
    Q_OBJECT
public:
    // window: the main window, hidden while a password dialog is open; the two menu items of the lock.
    LockControl(QWidget* window, QAction* lockMenu, QAction* passwordMenu);

    // The controls and menu items the lock disables: every descendant of the window whose object name is
    // one of the names, or a name followed by "_" and an index (the members of a control array); for a
    // menu, the items in it. Whatever enables one of them while locked is taken back at once.
    void guard(const QStringList& names);
    // The objects guarded, in the order they were found.
    const QList<QPointer<QObject>>& guarded() const { return m_guarded; }

    // Start-up: the password and the state from their files; a locked program starts locked.
    void load();
    bool isLocked() const { return m_state == 1; }
    // The state as LockState.dat holds it: 1 locked, 0 unlocked, any other number kept as read while the
    // lock is not toggled.
    int state() const { return m_state; }
    LockPassword& password() { return m_password; }

    // Locks or unlocks without asking.
    void ToggleLock();
    // The menu items: ask for the password, then toggle; change the password.
    void menu锁定_Click();
    void menu设置密码_Click();

signals:
    // After every toggle. Unlocked, the window gives back what depends on its lists.
    void lockChanged(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGuarded(const QObject* o) const;
    void disableGuarded();
    // Checks the entered text against the password off the user-interface thread and answers later; a
    // refused hash in the file is said and answers false.
    void checkPassword(const QString& entered, std::function<void(bool)> answer);
    // Shows a password dialog in place of the window, which comes back when it closes; accepted runs
    // when the dialog was accepted.
    void openPasswordDialog(QDialog* dialog, std::function<void()> accepted);

    QWidget* m_window;
    QAction* m_lockMenu;
    LockPassword m_password;
    int m_state = 0;
    QList<QPointer<QObject>> m_guarded;
    // What the lock disabled, given back when it opens.
    QList<QPointer<QObject>> m_disabled;
};
