#include "core/ui/SecondaryWindow.h"

#include "core/ui/WindowHelpers.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void ShowSecondaryWindow(QWidget* mainWindow, QDialog* dialog,
                         std::function<void(QWidget* mainWindow, int result)> beforeReturn)
{
    QPointer<QWidget> main(mainWindow);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, main, beforeReturn](int result) {
        if (main) {
            if (beforeReturn)
                beforeReturn(main, result);
            main->show();
            main->raise();
            main->activateWindow();
        }
        dialog->deleteLater();
    });
    if (main)
        main->hide();
    // Its layout may still grow once the event loop runs (remembered settings show more controls), and
    // later by what the user opens in it: it stays wholly on its screen.
    KeepOnScreenWhenGrown(dialog);
    dialog->show();
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isVisible() || !window->screen())
        return;
    // A maximised or full-screen window is placed by the window system; a minimised one is not on screen.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = window->screen()->availableGeometry();
    QRect frame = window->frameGeometry();
    // Before the window manager has framed it, count a title bar and thin borders.
    if (frame == window->geometry() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        frame.adjust(-4, -title - 4, 4, 4);
    }
    const QPoint by = ShiftIntoArea(frame, area);
    if (!by.isNull())
        window->move(window->pos() + by);
}

void SetStaysOnTop(QWidget* window, bool onTop)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* handle = window->windowHandle()) {
        // Told to the window system in place; the widget's own record follows without a new window.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    // Not created yet: the flag simply goes with the window when it is made.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}
