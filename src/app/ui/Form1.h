#pragma once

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
class CandidatePanel;
class DisplayPanel;
class LibraryPanel;
class PictureList;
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
class Form1 : public QMainWindow, private Form1Ui, private BatchHost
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

    explicit Form1(QWidget* parent = nullptr);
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
    // While a batch runs, the draw, reset, mode, file and batch commands are refused.
    bool batchRunning() const;
    void Command开始批量抽取_Click();
    void Command开始多次批量抽取_Click();
    void menu_批量抽取_Click();
    void Option批量抽取的方式_Click(int index);
    void Command单组多批次设置切屏_Click(int index);
    void LoadMultiBatchSettings();
    void SaveMultiBatchSettings();

    // Combined data (Form1Combined.cpp): the controls refreshed from the combined-data files (SetDef also
    // preselects the conditions), the choice and the import of the source workbook, and the action of a
    // drawn row.
    void ResetCombDataItems(bool SetDef);
    void Command抽组合数据_数据来源_浏览_Click();
    void Command抽组合数据_数据来源_导入_Click();
    void RunCombDataAction(const QString& item);
    void ExecuteCombDataAction(qint16 actionType, const QString& information, const QString& description);
    // The import dialog of the combined data for the workbook ImportSourcePath.
    void OpenCombinedImportDialog(const QString& ImportSourcePath);

    // Multi-group draws (Form1Groups.cpp): groups of projects or name files, or conditions on the columns
    // of the combined data, each drawn as one batch.
    void Command多组复合抽取_Click();
    void Combo多组复合中的组选择_Click(int index);
    void Command复合抽取设置切屏_Click(int index);
    QString DescribeCondition(int k) const;
    void LoadMultiGroupSettings();
    void SaveMultiGroupSettings();

    // History and the results log of the advanced panel.
    void ViewHistory();
    void ViewAdvancedRecord();
    void CopyResults();
    void SaveResultsAs();
    void ClearScreen();
    // The access lock.
    void menu锁定_Click();
    void menu设置密码_Click();
    // Locks or unlocks without asking.
    void ToggleLock();
    bool isLocked() const;

    // The file library of the name and question modes.
    LibraryPanel* library() const;

    // The spreadsheet import dialogs (Form1Import.cpp): the name list dialog and the combined-data dialog
    // for a workbook. The main window hides while one is open and comes back when it closes.
    SheetImportDialog* ShowNameImportDialog(const QString& workbookPath);
    SheetImportDialog* ShowCombinedImportDialog(const QString& workbookPath);
    // Draw statistics (Form1Statistics.cpp): writes the run's records to a history file first, then opens
    // the statistics dialog in place of the main window.
    void menu_抽取统计_Click();

    // Display: height, font size steps, the settings controls, docking.
    DisplayPanel* display() const;
    QString ResultsLogText() const;

    // Number projects.
    int FindProject(const QString& name) const;
    void ProjectChosen();
    void ProjectBoxEdited();
    void CreateProject();
    void DeleteProject();
    const QList<DrawProject>& ProjectRecords() const { return m_projects; }
    // Project title, review time and place of the print template.
    const ProjectInfo& ProjectInformation() const { return m_projectInfo; }

    // Speech and sound effects of the window.
    AudioControl* Audio() const { return m_audio; }
    // Reads a text aloud with the given voices, language choice, volume and rates. Returns at once; with
    // Wait, Audio()'s spoken() follows when the text has ended.
    void SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong, int YinLiang,
                   int BaseYuShu, int ExtendYuShu, bool Wait);

    // Texts of the draw-mode buttons and menu items.
    static QString ModeButtonCaption(int mode);
    static QString ModeMenuCaption(int mode);

    // The full-screen result display (Form全屏): the single-step entry, the batch entries (1 picture grid,
    // 2 detailed text) and the window while it is open.
    void sub_menu_设置全屏模式_单步_Click();
    void sub_menu_设置全屏模式_批量_Click(int index);
    FullScreenWindow* FullScreen() const;

    // ---- countdowns (Form1Countdown.cpp) ----
    // The general countdown: opens Form设置倒时时间 and, once it is accepted, counts its time down in the
    // result labels. Does nothing while the dialog is open.
    void menu_倒计时器_Click();
    bool CountdownDialogOpen() const;
    bool CountdownCancelled() const;
    // The open time dialog, or null.
    QWidget* CountdownTimeDialog() const;
    bool GeneralCountdownRunning() const;
    // The answer countdown of question mode: counts AnswerTimeLimit down in Label答题剩余时间.
    void Command抽题倒计时开始_Click();
    int AnswerTimeLimit() const;
    // Sets the answer time of the current question, brought into 0..32767 seconds.
    void SetAnswerTimeLimit(int seconds);
    // What a confirmed question does with its answer time: sets AnswerTimeLimit, enables
    // Command抽题倒计时开始 for a start by hand (ChouTiShouDongStartTime), or, when the question is not
    // read aloud first (ReadafterChou_TiMu), starts the countdown a second later unless a draw comes first.
    void AnswerCountdownAfterConfirm(int seconds);
    // Stops the answer countdown (an answer submitted or published); the seconds shown stay.
    void StopAnswerCountdown();
    bool AnswerCountdownRunning() const;
    // The seconds left shown in Label答题剩余时间, as a number: -1 before a countdown of this question.
    int AnswerSecondsLeft() const;
    static QString SecondToTimeStr(int Sec);
    // The ticks, callable directly by tests: each shows what the clock says and re-arms itself.
    void Timer专门的倒计时器_Timer();
    void Timer答题计时_Timer();

    // The version check and the updater tools (Form1Update.cpp). StartTool runs the exit sequence and then
    // starts the tool of the program folder with "auto" and this process's id; false when it cannot.
    void menu_检查新版本_Click();
    bool StartTool(const QString& toolName);

    // Output (Form1Output.cpp): the print dialog (source 0 the batch results, 1 the history files), the
    // project information of the print template, and further windows of the program. StartClones starts
    // as many further windows as Text分身个数 says (at most 9), each 800 by 600 twips further down and to
    // the right, one a second.
    void OpenPrintDialog(int source);
    void menu_项目设置_Click();
    void menu_分身术多个抽取器同时工作_Click();
    void StartClones();
    // Tests: starts a clone instead of QProcess::startDetached (an empty launcher restores it).
    using CloneLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetCloneLauncherForTesting(CloneLauncher launcher);

    // Question mode (Form1Questions.cpp): the question of a key in the bank read last (nullptr when there
    // is none), publishing the answer, the score buttons (0 "+points", 1 "+0", 2 "-points", 3 "总分清零").
    const QuestionRecord* FindQuestion(const QString& key) const;
    void Command公布答案_Click();
    void Command题目分数处理_Click(int index);
    // True while a question bank is read or a legacy bank converted: no second read starts meanwhile.
    bool questionReadRunning() const;
    // The full-screen question window (Form抽题时全屏): opens it (the main window hides), and the window
    // while it is open.
    void ShowQuestionFullScreen();
    QuestionFullScreenWindow* QuestionFullScreen() const;

private:
    void connectOutputCommands();
    // Starts further window i (1 to 9), placed i steps further down and to the right of the origin.
    bool startClone(int i, QPoint originTwips);
    class QuestionDesk;
    QuestionDesk* m_questions = nullptr;
    void buildQuestionControls();
    QStringList readQuestionBank(const QString& file, const QString& bank);
    void convertLegacyBank(const QString& bank);
    void reportFailedRead(const QString& message);
    void showQuestionPane(QTextEdit* pane, const QString& html) const;
    void Text题目信息_Change(int index);
    // The answer countdown of the question on screen: its start (only for a question with a time limit) and
    // the seconds left (nothing before a countdown of this question).
    void startAnswerCountdown();
    std::optional<int> answerSecondsLeft() const;
    void questionScreenClosed();

private:
    void setUpVersionCheck();
    void Timer一次性AutoUpdate_Timer();
    void requestVersionCheck(bool automatic);
    void versionCheckFinished(const VersionCheck::Result& result);
    VersionCheck* m_versionCheck = nullptr;
    bool m_automaticCheck = false;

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
    class CountdownLink;
    CountdownLink* m_countdown = nullptr;
    void connectCountdown();
    void startGeneralCountdown(qint32 seconds);
    void playCountdownCue(int cue);
    void showAnswerSeconds(qint32 seconds);

private:
    // The main window's side of a full-screen window, shared by both kinds.
    template <class Host>
    class ScreenLink;
    class FullScreenLink;
    FullScreenLink* m_fullScreen = nullptr;
    void connectFullScreen();
    void openFullScreen(int mode);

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
    void openImportDialog(SheetImportDialog* dialog, QObject* link);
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

    // The lock: tags the controls it disables, disables them, and takes back any enabling while locked.
    void tagLockControls();
    void loadLockState();
    void applyLock();
    bool lockFilter(QObject* watched, QEvent* event);
    // Checks the lock password off the user-interface thread; a refused hash in the file is said.
    bool lockPasswordMatches(const QString& entered);

    // Settings, history and the services of the other subsystems, reached through these calls.
    // The office probe and the speech engine's set-up run on other threads while the window is made;
    // what they found, and their messages when they fail, come once the window shows.
    void startOfficeProbe(const std::function<QString()>& probe);
    void takeOfficeProbe(bool wait);
    void afterFirstShow();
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
    void buildCombinedControls();
    void buildGroupPanel();
    // Reads the combined-data files for a reset: the rows as text; the actions and field names are kept.
    QString combinedRowsText();
    // Refills the column boxes of the conditions; with keepChoices each box keeps its column by name.
    void fillColumnBoxes(const QStringList& names, bool keepChoices);
    void showGroupSettings(int index);
    BatchRows groupRows() const;
    void showGroupRows(const BatchRows& rows);
    QList<MultiGroup::ConditionRow> conditionRows() const;
    bool prepareGroup(const BatchPart& part) override;
    // Makes every group's list before a multi-group run; false (the reason shown) when one is refused.
    bool groupsCanBeDrawn(const BatchPlan& plan);
    // Back to the project or file (with its number boxes) the window showed before the groups were made.
    void restoreSource(QComboBox* source, int index, const QString& text, const QStringList& numbers);
    CombinedData::ActionIndex m_comboActions;
    QStringList m_comboFieldNames;
    QStringList m_columnBoxNames;
    MultiGroup::Groups m_groups;

    // Batch draws (Form1Batch.cpp).
    void buildBatchPanel();
    void startBatch(const BatchPlan& plan, const QString& source);
    void stopBatch();
    // True when a draw command comes from outside while a batch runs: it is refused.
    bool refusedDuringBatch() const { return batchRunning() && !m_batchCalling; }
    void lockForBatch(bool locked);
    BatchRows batchRows() const;
    void showBatchRows(const BatchRows& rows);
    ItemSettings itemSettings() override;
    std::optional<QString> drawAtOnce() override;
    bool startFlashing() override;
    std::optional<QString> confirmFlashing() override;
    void replaceText(const QString& text) override;
    void appendText(const QString& text) override;
    void showCountdown(int secondsLeft) override;
    void showProgress(int percent, qint64 k, qint64 n) override;
    void showRandomWait(const QString& caption) override;
    void batchBegins(const BatchPart& part) override;
    void batchRunEnded(const BatchPlan& plan, bool completed) override;

public:
    // The picture list of the current names file is loaded / a reset must not load it.
    bool CurHasLoadedPicList = false;
    bool DoNotLoadPicList = false;

    // ---- pictures of names (Form1Pictures.cpp) ----
    // Empties the picture list, stopping a preload that is still running.
    void ResetPictureList();
    // Finds the pictures of the names file's names and, after asking (unless DefaultReadPic), decodes them
    // in the background; the status window shows the progress and Esc cancels.
    void PreloadPictures(const QString& namesFile);
    void ShowNamePicture(const QString& name);
    void Command查看图片列表_Click();
    void menu_名字_文本_对应的图片_Click();
    const ::PictureList& Pictures() const;
    bool picturesLoading() const;
    void cancelPicturePreload();
    // Blocks until a running preload has handed back every picture (tests, benchmarks).
    void waitForPicturePreload();

private:
    class PictureLoader;
    PictureLoader* m_pictureLoader = nullptr;
    void connectPictures();
    QImage pictureImage(const QString& name) const;
    QImage recordPicture(const QString& picture) const;

private:
    DrawSession* m_session = nullptr;
    DisplayModel* m_shown = nullptr;
    QList<QPointer<QWidget>> m_lockedControls;
    QList<QPointer<QAction>> m_lockedActions;
    QTimer* m_confirmCountdown = nullptr;
    QLabel* m_countdownLabel = nullptr;
    int m_countdownLeft = 0;
    struct DisplayState;
    std::unique_ptr<DisplayState> m_displayState;
    AudioControl* m_audio = nullptr;
    // The options this window runs with and hands to the windows it opens.
    OptionsContext* m_options;
    ResultDisplay* m_display = nullptr;
    QList<DrawProject> m_projects;
    ProjectInfo m_projectInfo;
    ProjectList::EntryMemory m_entryMemory;
    std::future<QString> m_officeProbe;
    bool m_loadedOk = true;
    bool m_exiting = false;
    BatchRunner* m_batchRunner = nullptr;
    bool m_batchCalling = false;      // the running batch itself calls Start and Confirm
    bool m_batchIsMulti = false;
    bool m_centreWhenShown = false;
    int m_widthBeforePanel = 0; // the window's width before the advanced panel widened it; 0 when it did not
    QList<int> m_splitBeforePanel;              // the lower splitter's sizes before the advanced panel opened
    QList<QPair<QObject*, bool>> m_batchLocked; // controls disabled for the batch, with their state before
};
