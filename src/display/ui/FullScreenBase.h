#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class DisplayModel;
class DrawSession;
class QKeyEvent;
class QLabel;
class QScreen;
class ScreenHost;

// What both full-screen windows are: a frameless window over the whole screen that holds the main
// window, painting the display model's result texts onto a background drawn once per size. It keeps no
// draw state: the main window runs the draw through the host, and this window follows the model.
//
// A key handler may let other events run, the window's close among them: keyHandled() counts the
// handlers running, and the window is deleted once the last has returned.
class FullScreenBase : public QWidget
{
    Q_OBJECT
public:
    ~FullScreenBase() override;

    // The screen a full-screen window opens on: the one named chosen (in the options) while it is connected,
    // else the one that holds the main window (the first screen when there is no main window).
    static QScreen* screenFor(const QWidget* mainWindow, const QString& chosen);

signals:
    // The window has closed.
    void closed();

protected:
    FullScreenBase(ScreenHost* host, const QString& objectName, const QString& title, QWidget* parent);

    // Covers the screen chosen for the full-screen windows (screenFor), the main window's by default.
    void coverMainWindowScreen();
    // Shows the window on top, with the keyboard focus.
    void showOnTop();
    // Keys land here even after a click elsewhere, unless a dialog or a popup is open on top.
    void keepFocus();

    // The background: a vertical gradient, or a picture stretched over the window.
    void setBackground(const QColor& top, const QColor& bottom);
    void setBackground(const QImage& picture);

    // The title shows the main window's caption.
    void refreshTitle();
    // The result labels show the display model's texts in the font, shrunk to fit their width.
    void paintResultTexts(const QFont& font);
    // Which of them shows follows the model.
    void showResultLabels();
    static void setTextColor(QLabel* label, const QColor& color);

    // The keys that start a draw or confirm it: Space, Page Down, Up and Down, and what a presenter remote
    // sends for its forward and start buttons (Right, F5 and Shift+F5).
    static bool isAdvanceKey(int key)
    {
        return key == Qt::Key_Space || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
               key == Qt::Key_Right || key == Qt::Key_F5;
    }
    // The keys both windows share: Z undoes the last result (not when held down), Clear and Pause make the
    // result font 5 points larger or smaller. False for any other key.
    bool handleSharedKey(const QKeyEvent* event);
    // Around a key handler: the window is deleted only after the last handler has returned.
    void keyHandlerBegins() { ++m_busy; }
    void keyHandlerEnds();
    // The close of the window: true the first time; the caller stops its work and calls closeFinished.
    bool beginClose();
    void closeFinished();
    bool closing() const { return m_closing; }

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The title along the top and the two result labels (a right click on them pops up the main
    // window's display menu).
    QLabel* Label标题 = nullptr;
    QLabel* Label结果 = nullptr;
    QLabel* Label结果2 = nullptr;

    ScreenHost* const m_screenHost;
    const QPointer<DrawSession> m_session;
    const QPointer<DisplayModel> m_display;
    const QPointer<QWidget> m_main;

private:
    void renderBackground();

    QPixmap m_background;
    QColor m_top;
    QColor m_bottom;
    QImage m_picture;
    bool m_closing = false;
    int m_busy = 0;
};
