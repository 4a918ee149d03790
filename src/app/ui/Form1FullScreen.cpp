// The main window's side of its full-screen windows and of the panels that countdowns, question mode,
// pictures, output and updates have: the routes each is given, made before the controls they build.
#include "app/ui/Form1.h"
#include "app/ui/DisplayPanel.h"
#include "app/ui/ResultsPanel.h"

#include "app/ui/CountdownLink.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/OutputMenu.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/UpdateLink.h"
#include "app/ui/Form1DisplayState.h"
#include "display/ui/ResultLabelStyle.h"
#include "app/ui/BatchPanel.h"
#include "app/ui/GroupPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

// The order matters: makeFullScreenLink reads m_pictures, m_questions, m_countdown and m_output
// into its context. It must therefore come after them, or it would pass pointers that are not yet
// made.
void Form1::createLinks()
{
    m_pictures = makePictureLoader();
    m_countdown = makeCountdownLink();
    m_questions = makeQuestionDesk();
    m_output = makeOutputMenu();
    m_updates = makeUpdateLink();
    m_fullScreen = makeFullScreenLink();
}

// Each route calls the window's own handler or reads a button's enabled state. Full-screen keys
// therefore go through the same refusals and locks as the buttons.
ScreenRoutes Form1::screenRoutes()
{
    ScreenRoutes r;
    r.window = this;
    r.session = m_session;
    r.options = m_options;
    r.display = m_shown;
    r.resultFont = [this] { return ChosenResultFont(Label结果); };
    r.canStart = [this] { return Command开始->isEnabled(); };
    r.canConfirm = [this] { return Command确定->isEnabled(); };
    r.start = [this] { Command开始_Click(); };
    r.confirm = [this] { Command确定_Click(); };
    r.undo = [this] { menu_撤消_Click(); };
    r.stepFontSize = [this](int index) { menu字号增减_Click(index); };
    r.popupDisplayMenu = [this](const QPoint& globalPos) { m_displayPanel->popupMenu(globalPos); };
    return r;
}

FullScreenLink* Form1::makeFullScreenLink()
{
    FullScreenLink::Context c;
    c.screen = screenRoutes();
    c.pictures = m_pictures;
    c.questions = m_questions;
    c.countdown = m_countdown;
    c.output = m_output;
    c.resultAlignment = [this] { return Label结果->alignment(); };
    // The size goes into the shared label style first. Then both result labels are fitted again to
    // it.
    c.setResultFontSize = [this](double points) {
        m_displayState->style.applySize(points);
        fitResultFont(Label结果);
        fitResultFont(Label结果2);
    };
    c.detailedTextColor = [this] { return Text高级结果->palette().color(QPalette::Text); };
    c.detailedTextBold = [this] { return Text高级结果->font().bold(); };
    c.runBatch = [this] {
        // The kind chosen in the batch panel; its buttons are disabled while the program is locked.
        if (!m_batch->groupsChosen())
            m_batch->pressChosenBatch();
        else
            m_groups->pressRun();
    };
    c.batchRunning = [this] { return m_batch->batchRunning(); };
    c.stopBatch = [this] { m_batch->stopBatch(); };
    c.copyResults = [this] { m_results->CopyResults(); };
    c.saveResults = [this] { m_results->SaveResultsAs(); };
    // The batch settings count as shown when the advanced panel is open or the window is
    // maximized.
    c.batchSettingsShown = [this] { return m_shown->advancedOpen() || isMaximized(); };
    c.showBatchSettings = [this] { toggleAdvancedPanel(); };
    // The flag left by a group batch is cleared here. In text mode a file's picture list is loaded
    // only once, guarded by CurHasLoadedPicList.
    c.preparePictures = [this] {
        m_pictures->DoNotLoadPicList = false;
        if (DrawMode() == ModeText && !Combo选择姓名文件->currentText().isEmpty() && !m_pictures->CurHasLoadedPicList)
            loadPictureList();
    };
    return new FullScreenLink(std::move(c), this);
}

// This uses m_fullScreen and m_batch, so it can only run after createLinks and after the batch
// panel exists.
void Form1::connectFullScreen()
{
    menu_全屏->setEnabled(true);
    connect(menu_全屏, &QAction::triggered, m_fullScreen, &FullScreenLink::sub_menu_设置全屏模式_单步_Click);
    connect(m_batch, &BatchPanel::finished, m_fullScreen, &FullScreenLink::batchFinished);
}
