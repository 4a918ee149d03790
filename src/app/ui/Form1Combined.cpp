// The main window's side of the combined-data panel: the conditions its columns fill, the import dialog,
// and the question desk and window an action after a draw uses.
#include "app/ui/Form1.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/QuestionDesk.h"

#include "core/SharedState.h"
#include "display/ui/FullScreenWindow.h"

#include <QLabel>

class Form1::CombinedLink : public QObject, public CombinedPanel::Host
{
public:
    explicit CombinedLink(Form1* form) : QObject(form), f(form) {}

    bool refusedDuringBatch() const override { return f->refusedDuringBatch(); }
    void openCombinedImport(const QString& workbookPath) override
    {
        f->m_imports->ShowCombinedImportDialog(workbookPath);
    }

    void fillColumnBoxes(const QStringList& names, bool keepChoices) override
    {
        f->m_groups->fillColumnBoxes(names, keepChoices);
    }
    QStringList columnBoxNames() const override { return f->m_groups->columnNames(); }
    void presetConditions() override { f->m_groups->presetConditions(); }

    void openQuestionBank(const QString& file, const QString& description) override
    {
        f->m_questions->showExtraInfo(description);
        f->SelectDrawModeFromMenu(ModeQuestions);
        f->selectLibraryFile(file);
        f->ResetCandidateList();
        // Drawn in the full-screen result window: the question window opens over it and returns to it.
        if (FullScreenWindow* full = f->m_fullScreen->FullScreen()) {
            full->Exit_Mode = 1;
            full->CloseFullScreenOnNextKey = true;
            Module公共变量::ReturnToResultFullScreen = true;
            f->m_questions->ShowQuestionFullScreen();
        }
    }

    void hideQuestionNote() override { f->m_questions->hideExtraInfo(); }

    void beforeOpeningFile() override
    {
        if (FullScreenWindow* full = f->m_fullScreen->FullScreen())
            full->CloseFullScreenOnNextKey = true;
        f->DockAtEdge(0);
    }

private:
    Form1* f;
};

void Form1::makeCombinedPanel()
{
    m_combinedLink = new CombinedLink(this);
    m_combined = new CombinedPanel(m_combinedLink, this);
    makeImportDialogs();
}

void Form1::runCombinedDataAction(const QString& result)
{
    m_combined->RunCombDataAction(result);
}
