#pragma once

#include "sources/CombinedData.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct WindowSettings;

// Combined data in the main window: the source workbook with its browse and import buttons, the refresh
// of the controls from the combined-data files, the rows the candidate list is made of, and the action
// that follows the draw of a row. The conditions, the question desk and the import dialog are reached
// through the host.
class CombinedPanel : public QObject
{
    Q_OBJECT
public:
    // What combined data needs from the rest of the main window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // True when a command from outside comes while a batch runs: it is refused.
        virtual bool refusedDuringBatch() const = 0;
        // Opens the import dialog of the combined data for a workbook.
        virtual void openCombinedImport(const QString& workbookPath) = 0;
        // The column boxes of the conditions: refilled (keeping each box's column by name, or none), the
        // names they hold, and the choice of a first start.
        virtual void fillColumnBoxes(const QStringList& names, bool keepChoices) = 0;
        virtual QStringList columnBoxNames() const = 0;
        virtual void presetConditions() = 0;
        // The actions of a drawn row: the question bank of the library (file) opened in question mode with
        // the row described beside the question, or its note hidden when there is no such bank; a file to
        // open, for which the window makes room first.
        virtual void openQuestionBank(const QString& file, const QString& description) = 0;
        virtual void hideQuestionNote() = 0;
        virtual void beforeOpeningFile() = 0;
    };

    explicit CombinedPanel(Host* host, QObject* parent = nullptr);

    // Builds the workbook rows at the top of the combined-data frame and the action tick into its row of
    // ticks.
    void build(QFrame* frame, QBoxLayout* ticks);

    // ---- the procedures of combined data ----
    void ResetCombDataItems(bool SetDef);
    void Command抽组合数据_数据来源_浏览_Click();
    void Command抽组合数据_数据来源_导入_Click();
    void RunCombDataAction(const QString& item);
    void ExecuteCombDataAction(qint16 actionType, const QString& information, const QString& description);
    // The import dialog of the combined data for the workbook ImportSourcePath.
    void OpenCombinedImportDialog(const QString& ImportSourcePath);

    // Reads the combined-data files for a new candidate list: the rows as text; the actions and field
    // names are kept for the actions after a draw.
    QString rowsText();
    // A drawn row runs its action (Check抽中后执行动作_组合数据).
    bool actionAfterDraw() const;

    // The panel's values in the window's settings file.
    void storeSettings(WindowSettings& settings) const;
    void applySettings(const WindowSettings& settings);
    // The controls the hide icon hides with the other settings.
    QList<QObject*> settingsControls() const;

private:
    Host* m_host;
    CombinedData::ActionIndex m_comboActions;
    QStringList m_comboFieldNames;

    QLineEdit* Text抽组合数据_数据来源_Excel表 = nullptr;
    QLabel* LabelText抽组合数据_数据来源_Excel表_工作表 = nullptr;
    QPushButton* Command抽组合数据_数据来源_浏览 = nullptr;
    QPushButton* Command抽组合数据_数据来源_导入 = nullptr;
    QCheckBox* Check抽中后执行动作_组合数据 = nullptr;
};
