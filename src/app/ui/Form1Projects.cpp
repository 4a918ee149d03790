// Number projects, the draw mode and the settings files of the main window.
#include "app/ui/Form1.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/LockControl.h"

#include "display/AudioControl.h"
#include "core/ui/Dialogs.h"
#include "core/NumberText.h"
#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"
#include "core/ProjectList.h"
#include "core/LockFiles.h"
#include "core/SettingsFiles.h"
#include "core/Rtf.h"
#include "core/SharedState.h"
#include "app/ui/TextDocumentRuns.h"
#include "core/TextFiles.h"
#include "core/ui/PromptBox.h"
#include "core/ui/WindowHelpers.h"
#include "core/WindowSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>

// The same index chooses both the number box that is read and the slot of the selected project
// that it is stored into.
void Form1::storeIntoSelectedProject(int textSetIndex)
{
    m_projectPanel->storeNumberBox(textSetIndex, TextSet[textSetIndex]->text());
}

// Values outside 0..3 are ignored. Otherwise the order is: session, batch panel, frame visibility,
// question layout and library listing, and last a candidate list rebuilt for the new mode.
void Form1::SwitchDrawMode(int index)
{
    if (index < 0 || index > 3)
        return;
    // The switch is refused, so the mode controls are set back to show the mode still in force.
    if (refusedDuringBatch()) {
        showMode(DrawMode());
        return;
    }
    m_session->setMode(index);
    m_batch->drawModeChanged(index);
    Frame抽取数字->setVisible(index == ModeNumbers);
    Frame抽取姓名->setVisible(index == ModeText || index == ModeQuestions);
    Frame抽组合数据->setVisible(index == ModeCombined);
    // The batch frame needs both a mode no higher than ModeCombined and the advanced panel open.
    Frame批量抽取->setVisible(index <= ModeCombined && m_shown->advancedOpen());
    m_questions->panel()->setVisible(index == ModeQuestions);
    // The question, its answer and analysis need room to be read: two fifths of the lower part at least.
    if (index == ModeQuestions)
        QTimer::singleShot(0, this, [this] {
            widenLeftPane(std::max(m_questions->panel()->sizeHint().width(), Frame下部分隔线->width() * 2 / 5),
                          false);
        });
    Command查看图片列表->setVisible(index == ModeText && !settingsControlsHidden());
    // A question shown in the big display, with its pictures, leaves with its mode.
    if (index != ModeQuestions)
        clearQuestionDisplay();
    if (index == ModeText)
        m_questions->hideExtraInfo();

    // Only the text and question modes draw from library files, so only they relist the file box.
    if (index == ModeText || index == ModeQuestions)
        listLibraryFiles(index);
    ResetCandidateList();
}

void Form1::SelectDrawModeFromMenu(int index)
{
    if (index < 0 || index > 3)
        return;
    SwitchDrawMode(index);
}

// Collects the window's settings from the batch panel, the controls and the combined panel, then
// saves them together with the projects, sound set, password, lock state and blocked list. The
// session is marked saved only when no file failed, but the report is shown either way.
void Form1::SaveSettings()
{
    WindowSettings s;
    m_batch->storeSettings(s);
    s.advancedPanelOpen = m_shown->advancedOpen();
    s.projectIndex = m_projectPanel->selectedEntry();
    // The check box values of the file: 0 unticked, 1 ticked, 2 greyed.
    s.autoExclude = Check自动排除->checkState() == Qt::Checked ? 1 : Check自动排除->checkState() == Qt::Unchecked ? 0 : 2;
    s.cloneCount = Text分身个数->text();
    s.forbidTwoConsecutive = Check禁止2连号->isChecked() ? 1 : 0;
    s.forbidThreeConsecutive = Check禁止3连号->isChecked() ? 1 : 0;
    s.consecutiveRange = Option禁止范围[1]->isChecked() ? 1 : 0;
    s.drawMode = DrawMode();
    s.sourceFile = Combo选择姓名文件->currentText();
    s.excludeBlocked = Check自动排除已抽2->isChecked();
    s.resultAlignment = resultAlignmentCode();
    s.resultBoxHeight = resultBoxHeightTwips();
    // The integer division turns 3200 twips into whole pixels before the subtraction, and the
    // result is then scaled back to twips.
    s.separatorLeft = (width() - 3200 / TwipsPerPixel) * TwipsPerPixel;
    m_combined->storeSettings(s);

    SettingsFiles::SaveInput input;
    input.projects = &m_projectPanel->ProjectRecords();
    input.window = s;
    input.saveSoundSet = [this](QString* error) { return m_audio->SaveSoundSet(error); };
    input.password = &m_lock->password();
    input.lockState = m_lock->state();
    input.saveBlockedList = [this](QString* error) {
        return Rtf::save(SettingsFiles::blockedListPath(), m_session->blockedRuns(), error);
    };
    const FileFailures failures = SettingsFiles::saveAll(input);
    if (failures.isEmpty())
        m_session->noteSettingsSaved();
    ShowPrompt(SettingsFiles::saveReport(failures));
}

// Projects are loaded first. A missing file stops here before any project is set, and an
// incomplete load keeps the projects it read but skips every window setting.
void Form1::LoadSettings()
{
    SettingsFiles::ProjectsLoad loaded = SettingsFiles::loadProjects();
    ShowPrompt(loaded.report);
    if (!loaded.fileFound)
        return;
    m_projectPanel->setProjects(std::move(loaded.projects));
    if (!loaded.complete)
        return;

    const auto settings = WindowSettingsFile::read(WindowSettingsFile::filePath());
    if (!settings)
        return;
    const WindowSettings& s = *settings;
    m_batch->applySettings(s);
    // The first show presses the panel button once, which brings the saved state back.
    m_shown->setAdvancedOpen(!s.advancedPanelOpen);
    m_projectPanel->chooseEntry(s.projectIndex);
    Check自动排除->setCheckState(s.autoExclude == 0   ? Qt::Unchecked
                                 : s.autoExclude == 2 ? Qt::PartiallyChecked
                                                      : Qt::Checked);
    Text分身个数->setText(s.cloneCount);
    Check禁止2连号->setChecked(s.forbidTwoConsecutive != 0);
    Check禁止3连号->setChecked(s.forbidThreeConsecutive != 0);
    // The clamp keeps a damaged value on one of the two option buttons.
    Option禁止范围[std::clamp(s.consecutiveRange, 0, 1)]->setChecked(true);

    bool ok = false;
    const RtfRuns runs = Rtf::load(SettingsFiles::blockedListPath(), &ok);
    if (ok)
        m_session->setBlockedRuns(runs);

    // The mode switch lists the files; the saved file is chosen afterwards.
    m_pictures->DoNotLoadPicList = true;
    SelectDrawModeFromMenu(std::clamp(s.drawMode, 0, 3));
    m_pictures->DoNotLoadPicList = false;
    if (s.drawMode == ModeText || s.drawMode == ModeQuestions) {
        // When the saved file is found, the candidate list is rebuilt for it. When it is not, the
        // box is left empty with a prompt.
        const int i = FindListEntry(Combo选择姓名文件, s.sourceFile, false);
        if (i >= 0) {
            Combo选择姓名文件->setCurrentIndex(i);
            ResetCandidateList();
        } else {
            Combo选择姓名文件->setCurrentIndex(-1);
            Combo选择姓名文件->setEditText(QStringLiteral("请选择"));
        }
    }
    Check自动排除已抽2->setChecked(s.excludeBlocked);
    // One saved value sets both exclusion boxes.
    Check自动排除已抽2_抽组合数据的副本->setChecked(s.excludeBlocked);
    // The alignment and box height are applied only when the file holds them.
    if (s.resultAlignment)
        applyResultAlignment(*s.resultAlignment);
    if (s.resultBoxHeight)
        applyResultBoxHeight(*s.resultBoxHeight);
    m_combined->applySettings(s);

    m_audio->LoadSoundSet();
    // The button shows ✕ when the sound is muted and ♪ otherwise.
    Image声音控制->setText(m_audio->isMuted() ? QStringLiteral("✕") : QStringLiteral("♪"));
}
