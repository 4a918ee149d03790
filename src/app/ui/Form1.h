#pragma once

#include "app/ui/BatchPanel.h"
#include "app/ui/CombinedPanel.h"
#include "app/ui/GroupPanel.h"
#include "app/ui/ImportDialogs.h"
#include "core/CandidateModel.h"
#include "core/DrawSession.h"
#include "app/ui/Form1Ui.h"
#include "core/DrawProject.h"
#include "core/DrawResult.h"
#include "core/ProjectInfo.h"
#include "core/ProjectList.h"
#include "display/DisplayModel.h"
#include "sources/BatchRunner.h"
#include "sources/CombinedData.h"
#include "sources/MultiGroup.h"
#include "updater/VersionCheck.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class AudioControl;
class CountdownLink;
class FullScreenLink;
class OutputMenu;
class QuestionDesk;
class UpdateLink;
struct ScreenRoutes;
class ProjectPanel;
class ResultsPanel;
class LockControl;
class CandidatePanel;
class DisplayPanel;
class LibraryPanel;
class PictureList;
class PictureLoader;
class QImage;
class FullScreenWindow;
class QuestionFullScreenWindow;
struct QuestionRecord;
struct GeneralOptions;
class OptionsContext;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class ResultDisplay;
class SheetImportDialog;
class QTextEdit;
class QTimer;

// The main window. It owns the draw session (mode, project, candidate list, blocked list, run
// records, current pick, stop flag) and shows it; the work is done by the plain classes of the core.
// Its controls are private (Form1Ui); other windows go through the public procedures, tests find the
// controls by object name.
class Form1 : public QMainWindow, private Form1Ui
{
    Q_OBJECT
public:
    // Start-up switches that a test or a tool can change.
    struct Startup
    {
        QStringList arguments;                 // the command line after the program name
        bool checkScreen = true;               // end the program on a screen below 1024*768
        std::function<QString()> officeProbe;  // name and version of the office suite, "" for none
    };

    // VisibleFirst: the parts the first window does not show (the multi-batch and multi-group rows) are
    // built once it has painted, or when something wants them earlier; AllAtOnce builds everything now.
    enum class Panels { AllAtOnce, VisibleFirst };
    explicit Form1(QWidget* parent = nullptr, Panels panels = Panels::AllAtOnce);
    ~Form1() override;

    // The start-up sequence; the window shows itself on the first tick of TimerShowAdvance.
    void Load(const Startup& startup);
    // False once the screen check ended the program during Load.
    bool isLoadedOk() const { return m_loadedOk; }

    // ---- draw state ----
    enum Mode {
        ModeNumbers = DrawSession::Numbers,
        ModeText = DrawSession::Text,
        ModeCombined = DrawSession::Combined,
        ModeQuestions = DrawSession::Questions
    };
    DrawSession* Session() const { return m_session; }
    int DrawMode() const { return m_session->mode(); }
    bool DrawStopped() const { return m_session->drawStopped(); }
    const QString& FlashingPick() const { return m_session->flashingPick(); }
    const ::RunRecords& RunRecords() const { return m_session->runRecords(); }
    CandidateModel* CandidateList() const { return m_session->candidates(); }
    // What the screens show: every window paints the result, the results log and the countdown from it.
    DisplayModel* Shown() const { return m_shown; }

    // ---- public procedures ----
    void Command开始_Click();
    void Command确定_Click();
    void menu_撤消_Click();
    void CommandExit_Click();
    void ResetCandidateList();
    // The candidate list and the blocked list.
    CandidatePanel* candidates() const;
    QString PickRandomCandidate(bool* refused = nullptr);
    // One flashing tick: a new pick shown in the result label.
    void TimerCreating_Timer();
    QString InstantDraw(int seconds);
    void SwitchDrawMode(int index);
    void SelectDrawModeFromMenu(int index);

    // Batch draws: the single batch, the multi-batch of the ticked rows, and the menu item that runs it.
    BatchPanel* batch() const { return m_batch; }

    // Combined data: the controls refreshed from the combined-data files, the choice and the import of
    // the source workbook, and the action of a drawn row.
    CombinedPanel* combined() const { return m_combined; }

    // Multi-group draws: groups of projects or name files, or conditions on the columns of the combined
    // data, each drawn as one batch.
    GroupPanel* groups() const { return m_groups; }

    // History and the results log of the advanced panel.
    ResultsPanel* results() const { return m_results; }
    // The access lock: its state, its password and the controls it disables.
    LockControl* lock() const { return m_lock; }

    // The file library of the name and question modes.
    LibraryPanel* library() const;

    // The spreadsheet import dialogs: the name list dialog and the combined-data dialog for a workbook.
    ImportDialogs* imports() const { return m_imports; }

    // Display: height, font size steps, the settings controls, docking.
    DisplayPanel* display() const;

    // Number projects, and the project information of the print template.
    ProjectPanel* projects() const { return m_projectPanel; }

    // Speech and sound effects of the window.
    AudioControl* Audio() const { return m_audio; }
    // Reads a text aloud with the given voices, language choice, volume and rates. Returns at once; with
    // Wait, Audio()'s spoken() follows when the text has ended.
    void SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong, int YinLiang,
                   int BaseYuShu, int ExtendYuShu, bool Wait);

    // The full-screen result display (FullScreenLink): its entries and the window while it is open.
    FullScreenLink* fullScreen() const { return m_fullScreen; }

    // The countdowns (CountdownLink): the general countdown and the answer countdown of question mode.
    CountdownLink* countdown() const { return m_countdown; }

    // The version check and the updater tools (UpdateLink).
    UpdateLink* updates() const { return m_updates; }

    // Output (OutputMenu): printing, the print template, the project information, statistics and further
    // windows of the program.
    OutputMenu* output() const { return m_output; }

    // Question mode (QuestionDesk): the bank read last, the answer panel, the score and the full-screen
    // question window.
    QuestionDesk* questions() const { return m_questions; }

private:
    // Texts of the draw-mode buttons and menu items.
    static QString ModeButtonCaption(int mode);
    static QString ModeMenuCaption(int mode);

    OutputMenu* m_output = nullptr;
    OutputMenu* makeOutputMenu();
    void connectOutputCommands();
    QuestionDesk* m_questions = nullptr;
    QuestionDesk* makeQuestionDesk();
    // The full-screen question window has closed: the main window, or the result window it was opened
    // over, comes back.
    void questionScreenClosed();

private:
    UpdateLink* m_updates = nullptr;
    UpdateLink* makeUpdateLink();

    // Verifiable draws: ends the open round and discloses its seed (Form1Journal.cpp).
    void DiscloseVerifiableSeed();

private:
    // The journal of the run and verifiable draws (Form1Journal.cpp).
    void recoverRunJournals();
    void startRunJournal();
    void connectRunSafety();
    QString verifiableSettingsText() const;
    // With verifiable draws on: opens a round for the current candidates when none holds for them,
    // shows its commitment and asks for the public value.
    void prepareVerifiableRound();
    QAction* menu_公开可验证种子 = nullptr;
    bool m_recoveredBlockedList = false;

private:
    CountdownLink* m_countdown = nullptr;
    CountdownLink* makeCountdownLink();

private:
    // The panels of the countdowns, pictures, question mode, output, updates and full screen, made before
    // the controls they build; the routes every full-screen window is given (Form1FullScreen.cpp).
    void createLinks();
    ScreenRoutes screenRoutes();
    FullScreenLink* m_fullScreen = nullptr;
    FullScreenLink* makeFullScreenLink();
    void connectFullScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void groupOptionButtons();
    void buildMenus();
    void buildDisplayMenu();
    void buildTimers();
    void connectSignals();

    // The file library's panel and menu items (Form1Library.cpp), and the routes to it.
    void buildLibraryControls();
    LibraryPanel* m_library = nullptr;
    void listLibraryFiles(int mode);
    // The position of the file box's entry while the box shows it, otherwise -1 (typed text is no entry).
    int selectedLibraryEntry() const;
    void selectLibraryFile(const QString& name);
    void EditLibraryFile();

    // The display panel (Form1Layout.cpp): built with the controls; its hide icon goes in the control row.
    QLabel* buildDisplayPanel(QWidget* central);
    void registerSettingsControls();
    DisplayPanel* m_displayPanel = nullptr;
    void SetDisplayHeight(int pixels);
    void MoveToLowerRightCorner();
    void DockAtEdge(int index);
    void menu字号增减_Click(int index);
    bool settingsControlsHidden() const;

    // The spreadsheet import dialogs (Form1Import.cpp).
    ImportDialogs* m_imports = nullptr;
    void makeImportDialogs();
    void nameListImported(const QString& fileName);
    void combinedDataImported();

    // Start-up and lifecycle.
    void placeFromCommandLine(const QStringList& arguments);
    bool screenTooSmall() const;
    void TimerShowTime_Timer();
    void TimerShowAdvance_Timer();
    void toggleAdvancedPanel();

    // Candidate list and counts.
    void TextSet_Change(int index);
    // The candidate panel (Form1Candidates.cpp): built with the controls; its hint goes in the settings column.
    QLabel* buildCandidatePanel(QWidget* parent);
    CandidatePanel* m_candidates = nullptr;
    QString sourceTextForMode(int mode);
    QStringList buildCandidates(double minimum, double maximum, double step, const QString& excluded);

    // Draw cycle.
    void Timer闪_Timer();
    void clearQuestionDisplay();
    // The countdown to an automatic Confirm (after Start, or an instant draw with seconds): one step a second.
    void startConfirmCountdown(int seconds, QLabel* label);
    void confirmCountdownStep();
    void stopConfirmCountdown();

    // Showing the session: follows its signals.
    void connectSession();
    void showExcludedNumbers(const QString& text);
    void showMode(int mode);
    // A result label shows the text whole: a long text in a smaller size than the chosen font.
    void showResultText(QLabel* label, const QString& text);
    void fitResultFont(QLabel* label);
    // The result labels, their blink and the results log follow the display model.
    void connectDisplayModel();
    void paintResults();
    void paintResultsLog(const QString& text);
    bool m_paintingLog = false;

    // Hands the lock the controls it disables; tags the settings controls that the hide icon hides.
    void tagLockControls();

    // Settings, history and the services of the other subsystems, reached through these calls.
    // The office probe and the speech engine's set-up run on other threads once the window has painted;
    // what they found, and their messages when they fail, come then.
    void startOfficeProbe(const std::function<QString()>& probe);
    void takeOfficeProbe(bool wait);
    // Once the window has first painted (or, failing a paint, a moment after it shows): the parts left for
    // later are built and the services that load in the background start, none of them competing with the
    // first window for the processors.
    void afterFirstPaint();
    bool m_firstPaintSeen = false;
    bool m_afterFirstPaintDone = false;
    void createSpeechEngine();
    void loadGeneralOptions();
    void checkRecordFolders();
    void LoadSettings();
    void SaveSettings();
    void loadDisplaySettings();
    void saveDisplaySettings();
    bool restoreSavedGeometry();
    // After the first show, when the saved place was refused: fits the framed window to its screen and
    // centres it there.
    void placeOnScreen();
    // Folds the advanced panel and lowers the display as far as needed for the window to fit its screen.
    void fitToScreen();
    // Gives the panel left of the lower splitter (batch or answers) up to `wanted` pixels, first widening
    // the window as far as its screen allows when widenWindow says so.
    void widenLeftPane(int wanted, bool widenWindow = true);
    static constexpr char16_t WindowGeometryFile[] = u"WindowGeometry.dat";
    void LoadProjectInfo();
    void ListAdvancedRecords();
    void WriteHistoryFile();
    void ClearHistory(bool ask);
    void closeQuestionDocument();
    bool alwaysOnTopOption() const;
    bool deleteHistoryOnExitOption() const;
    QStringList questionKeys(const QString& path);
    void playSound(const QString& fileName);
    void stopSound(const QString& fileName);
    void speakResult(const QString& text);
    bool soundMuted() const;
    void showPictureFor(const QString& name);

    QString pictureFor(const QString& item) const;
    void showDrawnQuestion(const QString& key);
    void runCombinedDataAction(const QString& result);
    void loadPictureList();
    void storeIntoSelectedProject(int textSetIndex);
    const GeneralOptions& opts() const;
    int resultAlignmentCode() const;
    int resultBoxHeightTwips() const;
    void applyResultAlignment(int code);
    void applyResultBoxHeight(int twips);

    // Combined data and multi-group draws (Form1Combined.cpp, Form1Groups.cpp).
    // The combined-data panel and the window's side of it (Form1Combined.cpp).
    class CombinedLink;
    CombinedPanel* m_combined = nullptr;
    CombinedLink* m_combinedLink = nullptr;
    void makeCombinedPanel();
    // The group panel and the window's side of it (Form1Groups.cpp).
    class GroupLink;
    GroupPanel* m_groups = nullptr;
    GroupLink* m_groupLink = nullptr;
    void makeGroupPanel(bool deferRows);
    // The panels left for after the first paint; the lock then guards their controls too.
    void buildDeferredPanels();
    bool m_visibleFirst = false; // the window was made with Panels::VisibleFirst

    // The batch panel and the window's side of it (Form1Batch.cpp).
    class BatchLink;
    BatchPanel* m_batch = nullptr;
    BatchLink* m_batchLink = nullptr;
    void makeBatchPanel();
    void connectBatchPanel();
    // True when a draw command comes from outside while a batch runs: it is refused.
    bool refusedDuringBatch() const { return m_batch->batchRunning() && !m_batchCalling; }
    void holdForBatch(bool held);

public:
    // Pictures of names (PictureLoader): the picture list of the names file, its preload and the picture box.
    PictureLoader* pictureLoader() const { return m_pictures; }

private:
    PictureLoader* m_pictures = nullptr;
    PictureLoader* makePictureLoader();
    void connectPictures();

private:
    DrawSession* m_session = nullptr;
    DisplayModel* m_shown = nullptr;
    LockControl* m_lock = nullptr;
    ResultsPanel* m_results = nullptr;
    QTimer* m_confirmCountdown = nullptr;
    QLabel* m_countdownLabel = nullptr;
    int m_countdownLeft = 0;
    struct DisplayState;
    std::unique_ptr<DisplayState> m_displayState;
    AudioControl* m_audio = nullptr;
    // The options this window runs with and hands to the windows it opens.
    OptionsContext* m_options;
    ResultDisplay* m_display = nullptr;
    ProjectPanel* m_projectPanel = nullptr;
    std::function<QString()> m_officeProbeWork; // until the window shows
    std::future<QString> m_officeProbe;
    bool m_loadedOk = true;
    bool m_exiting = false;
    bool m_batchCalling = false;      // the running batch itself calls Start and Confirm
    bool m_centreWhenShown = false;
    int m_widthBeforePanel = 0; // the window's width before the advanced panel widened it; 0 when it did not
    QList<int> m_splitBeforePanel;              // the lower splitter's sizes before the advanced panel opened
    QList<QPair<QObject*, bool>> m_batchLocked; // controls disabled for the batch, with their state before
};
