#pragma once

#include "display/EdgeDocking.h"
#include "display/MarkerPulse.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class PresentationWindowFinder;
class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QPoint;
class QTimer;
class QWidget;
class ResultDisplay;
class ResultLabelStyle;

// The main window's display settings: the display menu (height, fonts, colours, alignment, window mode,
// docking), the hide icon with the settings controls it hides and shows together, docking at the top or
// left screen edge with its markers, and the move to the lower right corner.
class DisplayPanel : public QObject
{
    Q_OBJECT
public:
    // What the panel needs from the rest of the window.
    struct Host
    {
        std::function<bool()> advancedOpen;
        std::function<void()> toggleAdvancedPanel;
        // The window keeps to its screen after the display changed height.
        std::function<void()> fitToScreen;
        // The result labels fit their text again (the font size changed).
        std::function<void()> fitResultFonts;
        std::function<void(int code)> applyAlignment;
        // The screen's resolution changed: the program saves and starts again.
        std::function<void()> restart;
    };

    DisplayPanel(QMainWindow* window, ResultDisplay* display, Host host, QObject* parent = nullptr);
    ~DisplayPanel() override;

    // The hide icon, for the control row under the display.
    QLabel* buildHideIcon(QWidget* parent);
    // The markers along the bottom and right edges shown while the window is slid away.
    void buildMarkers(QWidget* parent);
    // The display menu, placed in `settingsMenu` before `options` (which it also offers, as the popup of
    // the result labels); `fullScreen` is its full-screen item.
    void buildMenu(QMenu* settingsMenu, QAction* options, QAction* fullScreen, ResultLabelStyle* style);
    void popupMenu(const QPoint& globalPos);
    // Starts the docking timer (it runs for the whole life of the window).
    void startDocking();
    // Start-up: the screen width a resolution change is measured against.
    void setStartScreenWidth(int pixels);

    // A control that the hide icon hides and shows; `shownWhen` says whether it comes back (always when
    // not given).
    void addSettingsControl(QWidget* control, std::function<bool()> shownWhen = {});
    QList<QWidget*> settingsControls() const;
    // The hide icon has hidden the settings controls.
    bool settingsControlsHidden() const { return m_settingsHidden; }
    void ToggleSettingsControls();

    void SetDisplayHeight(int pixels);
    void menu字号增减_Click(int index);
    void DockAtEdge(int index);
    void Timer检测要不要自动伸缩窗口_Timer();
    void MoveToLowerRightCorner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SettingsControl
    {
        QPointer<QWidget> control;
        std::function<bool()> shownWhen;
    };
    void pulseMarkers();

    QMainWindow* m_window;
    ResultDisplay* m_display;
    Host m_host;
    ResultLabelStyle* m_style = nullptr;
    EdgeDocking m_docking;
    MarkerPulse m_pulse;
    std::unique_ptr<PresentationWindowFinder> m_finder;
    QList<SettingsControl> m_settingsControls;
    bool m_settingsHidden = false;

    QLabel* Image隐藏或显示按钮 = nullptr;
    QFrame* Frame隐藏后等候再现的标记_水平 = nullptr;
    QFrame* Frame隐藏后等候再现的标记_垂直 = nullptr;
    QMenu* menu_显示 = nullptr;
    QTimer* Timer检测要不要自动伸缩窗口 = nullptr;
    QTimer* Timer隐藏后等候再现的标记 = nullptr;
};
