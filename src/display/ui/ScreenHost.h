#pragma once

#include <QFont>
#include <QPoint>

class DisplayModel;
class DrawSession;
struct FullScreenOptions;
class QWidget;

// What every full-screen window reads from the main window and asks of it. The main window implements it
// with its public procedures; a full-screen window keeps no draw state of its own and paints what the
// display model holds.
class ScreenHost
{
public:
    virtual ~ScreenHost() = default;

    // The main window: hidden while the full-screen window is shown; its screen is the one covered and
    // its caption the title shown.
    virtual QWidget* mainWindow() const = 0;
    virtual DrawSession* session() const = 0;
    // The options the main window runs with.
    virtual const FullScreenOptions& options() const = 0;
    // The name of the screen chosen for full screen, "" for the main window's; read when a window opens.
    virtual QString chosenScreen() const = 0;
    // What the screens show: the result texts and which of them is shown, the blink, the results log,
    // the results of the run.
    virtual DisplayModel* display() const = 0;
    // The font chosen for the result (before a long text is shrunk to the width).
    virtual QFont resultFont() const = 0;

    // The draw cycle: Start and Confirm act only while their buttons are enabled.
    virtual bool canStart() const = 0;
    virtual bool canConfirm() const = 0;
    virtual void start() = 0;
    virtual void confirm() = 0;
    virtual void undo() = 0;

    // "字号+5" (0) and "字号-5" (1).
    virtual void stepFontSize(int index) = 0;
    virtual void popupDisplayMenu(const QPoint& globalPos) = 0;
};
