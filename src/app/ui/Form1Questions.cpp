// The main window's side of question mode: what the question desk is given, and the routes the draw
// and the candidate list take to it.
#include "app/ui/Form1.h"

#include "app/ui/FullScreenLink.h"
#include "app/ui/QuestionDesk.h"
#include "core/SharedState.h"
#include "display/ui/FullScreenWindow.h"

#include <QRadioButton>

QuestionDesk* Form1::makeQuestionDesk()
{
    QuestionDesk::Context c;
    c.screen = screenRoutes();
    c.audio = m_audio;
    c.countdown = m_countdown;
    c.editBank = [this] { EditLibraryFile(); };
    c.bankConverted = [this] {
        if (DrawMode() == ModeQuestions)
            ResetCandidateList();
    };
    c.screenClosed = [this] { questionScreenClosed(); };
    return new QuestionDesk(std::move(c), this);
}

QStringList Form1::questionKeys(const QString& path)
{
    return m_questions->questionKeys(path);
}

void Form1::closeQuestionDocument()
{
    if (m_questions)
        m_questions->closeQuestionDocument();
}

void Form1::showDrawnQuestion(const QString& key)
{
    m_questions->showDrawnQuestion(key);
}

void Form1::questionScreenClosed()
{
    if (m_exiting)
        return;
    if (Module公共变量::ReturnToResultFullScreen) {
        // Opened over the result window by the after-draw action of combined data: back to that mode and window.
        Module公共变量::ReturnToResultFullScreen = false;
        Option抽取方式[ModeCombined]->click();
        if (FullScreenWindow* result = m_fullScreen->FullScreen()) {
            result->show();
            result->raise();
            result->activateWindow();
            return;
        }
    }
    Module公共变量::ReturnToResultFullScreen = false;
    showNormal();
    raise();
    activateWindow();
}
