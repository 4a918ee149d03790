#pragma once

#include "sources/BatchRunner.h"
#include "sources/MultiBatchSettings.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <array>
#include <optional>

class DisplayModel;
class DrawSession;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
struct WindowSettings;

// The batch draws of the advanced panel: the single batch of Text要出多少个号码 items, the multi-batch of
// the ticked named rows (ten rows on each of two screens), the per-item settings, the progress, and the
// rows' settings file DuoPiChiSet.dat. The panel runs every batch, the multi-group draw's too; the draw
// cycle and the rest of the window are reached through its host.
class BatchPanel : public QObject, private BatchHost
{
    Q_OBJECT
public:
    // What the batches need from the rest of the main window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The draw cycle of one item (see BatchHost).
        virtual std::optional<QString> drawAtOnce() = 0;
        virtual bool startFlashing() = 0;
        virtual std::optional<QString> confirmFlashing() = 0;
        // Seconds left before the flashing item is confirmed; -1 empties the display.
        virtual void showCountdown(int secondsLeft) = 0;
        virtual void playSound(const QString& fileName) = 0;
        // A group of a multi-group run: its candidate list is made; false stops the run.
        virtual bool prepareGroup(const BatchPart& part) = 0;
        // The project (numbers mode) or the file (other modes) a multi-batch draws from.
        virtual QString sourceName() const = 0;
        // The run's earlier records go to a history file (a single batch keeps only its own).
        virtual void writeHistory() = 0;
        // A batch begins: the window's other commands wait for its end. It ended: the window's draw
        // commands come back, and a multi-batch or multi-group run keeps its advanced record.
        virtual void batchStarting() = 0;
        virtual void batchEnded(const BatchPlan& plan) = 0;
        // Opens the advanced panel when it is closed.
        virtual void openAdvancedPanel() = 0;
        // The multi-group settings for the chosen kind (0 the multi-batch, 1 the groups), and their command.
        virtual void showGroupSettings(int kind) = 0;
        virtual void runGroups() = 0;
    };

    BatchPanel(Host* host, DrawSession* session, DisplayModel* shown, QObject* parent = nullptr);

    // Builds the controls: the settings, the column of the multi-batch rows and the progress row, each a
    // part of its own that the window lays out in its advanced panel. Deferred, the twenty rows wait until
    // they are wanted (their column shows, or a procedure reads or shows them); what loading gave them
    // meanwhile is kept.
    void build(QWidget* parent, bool deferRows = false);
    // Builds the rows now if they wait.
    void ensureRowsBuilt();
    bool rowsBuilt() const { return m_rowsBuilt; }
    QWidget* settingsPart() const { return m_settingsPart; }
    QWidget* rowsPart() const { return m_rowsPart; }
    QWidget* progressPart() const { return m_progressPart; }
    // Settings of another kind of batch, in the rows' column below the multi-batch rows.
    void addKindSettings(QWidget* settings);

    // ---- the procedures of the batch panel ----
    // While a batch runs, the draw, reset, mode, file and batch commands are refused.
    bool batchRunning() const;
    void Command开始批量抽取_Click();
    void Command开始多次批量抽取_Click();
    void menu_批量抽取_Click();
    void Option批量抽取的方式_Click(int index);
    void Command单组多批次设置切屏_Click(int index);
    void LoadMultiBatchSettings();
    void SaveMultiBatchSettings();

    // Runs a plan made elsewhere (the multi-group draw); source names the multi-batch heading.
    void startBatch(const BatchPlan& plan, const QString& source);
    // Ends a running batch at once: what was drawn stays.
    void stopBatch();
    // The batch key of the full-screen window: the multi-batch when one of its rows is ticked, else the single
    // batch, as their buttons would (nothing while the button is disabled). groupsChosen() tells when the
    // multi-group kind is chosen instead: its own command runs then.
    bool groupsChosen() const;
    void pressChosenBatch();
    // A new draw mode: the multi-batch is chosen again, and the second kind is named after the mode.
    void drawModeChanged(int mode);
    // Chooses a kind without showing its settings.
    void checkKind(int index);
    // Items per line as typed (the multi-group plan reads it too).
    QString perLineText() const;

    // The panel's values in the window's settings file.
    void storeSettings(WindowSettings& settings) const;
    void applySettings(const WindowSettings& settings);

signals:
    // A batch ended, drawn whole or stopped.
    void finished(bool completed);
    // The deferred rows were built (the access lock guards them from then on).
    void rowsWereBuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // BatchHost: what the runner asks.
    ItemSettings itemSettings() override;
    std::optional<QString> drawAtOnce() override;
    bool startFlashing() override;
    std::optional<QString> confirmFlashing() override;
    void replaceText(const QString& text) override;
    void appendText(const QString& text) override;
    void showCountdown(int secondsLeft) override;
    void showProgress(int percent, qint64 k, qint64 n) override;
    void showRandomWait(const QString& caption) override;
    bool prepareGroup(const BatchPart& part) override;
    void batchBegins(const BatchPart& part) override;
    void playSound(const QString& fileName) override;
    void batchRunEnded(const BatchPlan& plan, bool completed) override;

    void buildSettings(QWidget* parent);
    void buildRowsPart(QWidget* parent);
    void buildRows();
    void holdForBatch(bool held);
    BatchRows batchRows() const;
    void showBatchRows(const BatchRows& rows);

    Host* m_host;
    DrawSession* m_session;
    DisplayModel* m_shown;
    BatchRunner* m_runner = nullptr;
    bool m_isMulti = false;
    bool m_rowsBuilt = false;
    bool m_heldForBatch = false;
    BatchRows m_pendingRows; // the rows while they are not built
    QList<QPair<QPointer<QWidget>, bool>> m_held; // controls disabled for the batch, with their state before

    QWidget* m_settingsPart = nullptr;
    QWidget* m_rowsPart = nullptr;
    QWidget* m_progressPart = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;

    QLineEdit* Text要出多少个号码 = nullptr;
    QLineEdit* Text每行放多少个号码 = nullptr;
    std::array<QRadioButton*, 5> Option时间间隔{};
    std::array<QRadioButton*, 2> Option批量抽取的方式{};
    QCheckBox* Check抽取结果添加序号 = nullptr;
    QCheckBox* Check批量抽取每抽完一个暂停 = nullptr;
    QLineEdit* Text每抽完一个暂停多少秒 = nullptr;
    QPushButton* Command开始批量抽取 = nullptr;
    QProgressBar* ProgressBar批量抽取进度 = nullptr;
    QLabel* Label批量进度提示 = nullptr;
    QLabel* Label批量抽取提示 = nullptr;
    QFrame* Frame多次批量抽取的设置 = nullptr;
    QFrame* Frame多次批量抽取的设置2 = nullptr;
    std::array<QCheckBox*, BatchRowCount> Check选取抽取批次{};
    std::array<QLineEdit*, BatchRowCount> Text各批次名称{};
    std::array<QLineEdit*, BatchRowCount> Text各批次数量{};
    QPushButton* Command开始多次批量抽取 = nullptr;
    std::array<QPushButton*, 2> Command单组多批次设置切屏{};
};
