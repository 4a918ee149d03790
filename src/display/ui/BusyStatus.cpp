/*
 * Every BusyStatus shares one status window and a count of live owners. Each owner pushes the
 * override cursor and sets its own text. When an owner ends, it puts back the outer owner's text,
 * or deletes the window if it was the last owner.
 */
#include "display/ui/BusyStatus.h"

#include "display/ui/StatusHintWindow.h"

#include <QApplication>
#include <QPointer>

namespace {

struct Shared
{
    QPointer<StatusHintWindow> window;
    int owners = 0;
};

Shared& shared()
{
    static Shared s;
    return s;
}

} // namespace

BusyStatus::BusyStatus(const QString& text, Qt::CursorShape cursor)
{
    Shared& s = shared();
    QApplication::setOverrideCursor(cursor);
    // The outer owner's text is saved so that this owner's destructor can restore it.
    if (!s.window)
        s.window = new StatusHintWindow;
    else
        m_previousText = s.window->text();
    ++s.owners;
    s.window->setText(text);
}

BusyStatus::~BusyStatus()
{
    Shared& s = shared();
    if (--s.owners <= 0) {
        s.owners = 0;
        delete s.window.data();
    } else if (s.window) {
        s.window->setText(m_previousText);
    }
    QApplication::restoreOverrideCursor();
}

void BusyStatus::setText(const QString& text)
{
    if (StatusHintWindow* w = window())
        w->setText(text);
}

StatusHintWindow* BusyStatus::window()
{
    return shared().window;
}
