#pragma once

#include "display/ui/ScreenHost.h"
#include "display/FullScreenOptions.h"
#include "settings/FullScreenScreenOption.h"
#include "settings/GeneralOptions.h"

#include <functional>

// What the main window gives the links of its full-screen windows: the draw cycle, the display model
// and the display menu, as routes to its own procedures.
struct ScreenRoutes
{
    QWidget* window = nullptr;
    DrawSession* session = nullptr;
    OptionsContext* options = nullptr;
    DisplayModel* display = nullptr;
    std::function<QFont()> resultFont;
    std::function<bool()> canStart;
    std::function<bool()> canConfirm;
    std::function<void()> start;
    std::function<void()> confirm;
    std::function<void()> undo;
    std::function<void(int)> stepFontSize;
    std::function<void(const QPoint&)> popupDisplayMenu;
};

// The main window's side of a full-screen window: what every kind of them reads and asks of it.
template <class Host>
class ScreenLink : public Host
{
public:
    explicit ScreenLink(ScreenRoutes routes) : m_routes(std::move(routes)) {}

    QWidget* mainWindow() const override { return m_routes.window; }
    DrawSession* session() const override { return m_routes.session; }
    const FullScreenOptions& options() const override
    {
        const GeneralOptions& o = m_routes.options->values();
        m_shownOptions.AutoSetFontSize = o.AutoSetFontSize;
        m_shownOptions.ShowAnswerFrameAfterDone_ChouTi = o.ShowAnswerFrameAfterDone_ChouTi;
        m_shownOptions.TiMuStyle_ChouTi = o.TiMuStyle_ChouTi;
        m_shownOptions.FullScreenPic_Path = o.FullScreenPic_Path;
        m_shownOptions.FullScreenPic_LeftBL = o.FullScreenPic_LeftBL;
        m_shownOptions.FullScreenPic_TopBL = o.FullScreenPic_TopBL;
        m_shownOptions.FullScreenPic_WidthBL = o.FullScreenPic_WidthBL;
        m_shownOptions.FullScreenPic_HeightBL = o.FullScreenPic_HeightBL;
        m_shownOptions.FullScreenPic_Use = o.FullScreenPic_Use;
        m_shownOptions.FullScreenShowHaoXuanList = o.FullScreenShowHaoXuanList;
        m_shownOptions.ChouTiShouDongStartTime = o.ChouTiShouDongStartTime;
        m_shownOptions.ReadafterChou_TiMu = o.ReadafterChou_TiMu;
        return m_shownOptions;
    }
    QString chosenScreen() const override { return FullScreenScreenOption::load(); }
    DisplayModel* display() const override { return m_routes.display; }
    QFont resultFont() const override { return m_routes.resultFont(); }

    bool canStart() const override { return m_routes.canStart(); }
    bool canConfirm() const override { return m_routes.canConfirm(); }
    void start() override { m_routes.start(); }
    void confirm() override { m_routes.confirm(); }
    void undo() override { m_routes.undo(); }

    void stepFontSize(int index) override { m_routes.stepFontSize(index); }
    void popupDisplayMenu(const QPoint& globalPos) override { m_routes.popupDisplayMenu(globalPos); }

protected:
    ScreenRoutes m_routes;

private:
    // What the windows read, taken from the settings at each read.
    mutable FullScreenOptions m_shownOptions;
};
