// The candidate list, the excluded numbers and the blocked list of the main window.
#include "core/ui/Form1.h"

#include "core/Candidates.h"
#include "core/Dialogs.h"
#include "settings/GeneralOptions.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/ui/TextDocumentRuns.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

// Stops any running draw and blanks the result display, then refills the candidate list from the
// current settings. It then stops the sound and answer timers and, in text mode, reloads the
// picture list.
void Form1::ResetCandidateList()
{
    // A reset stops any draw first.
    Command开始->setEnabled(true);
    Command确定->setEnabled(false);
    TimerCreating->stop();
    // While this is set, PickRandomCandidate refuses to pick, so a TimerCreating tick that is
    // already queued changes nothing.
    DrawStopped = true;

    Label结果->setText(QStringLiteral("----"));
    Label结果->show();
    Label结果2->hide();
    Image图片->clear();

    // TextSet fields 0 to 3 hold the minimum, maximum, step and excluded numbers;
    // FillCandidateList uses them only in the numbers mode.
    FillCandidateList(Val(TextSet[0]->text()), Val(TextSet[1]->text()), Val(TextSet[2]->text()), TextSet[3]->text());

    // Blocked entries are taken out only outside the numbers mode, which keeps its exclusions in
    // TextSet[3] instead.
    if (DrawMode() != ModeNumbers && Check自动排除已抽2->isChecked()) {
        QStringList items = CandidateList->items();
        const qsizetype before = items.size();
        Candidates::removeBlocked(items, BlockedText());
        if (items.size() != before)
            CandidateList->setItems(std::move(items));
    }

    Timer播放抽取中声音->stop();
    Timer答题计时->stop();
    Command抽题倒计时开始->setEnabled(false);
    Module公共变量::CountdownRunning = false;

    // The picture list counts as not loaded for the new list. It is loaded again only in text
    // mode, with a name file selected and DoNotLoadPicList unset.
    CurHasLoadedPicList = false;
    if (DrawMode() == ModeText && Combo选择姓名文件->currentIndex() >= 0 && !DoNotLoadPicList)
        loadPictureList();

    Command开始->setFocus();
}

// The numbers mode builds a range from minimum, maximum and step, with the excluded numbers passed
// along. Every other mode takes the non-empty lines of its source text, shuffled when the
// RandomWaitingList option is on.
void Form1::FillCandidateList(double minimum, double maximum, double step, const QString& excluded)
{
    const int mode = DrawMode();
    if (mode == ModeNumbers) {
        CandidateList->setItems(Candidates::numberRange(minimum, maximum, step, excluded));
        return;
    }
    QStringList items = Candidates::nonEmptyLines(sourceTextForMode(mode));
    if (opts().RandomWaitingList)
        Candidates::shuffle(items);
    CandidateList->setItems(std::move(items));
}

// Gives the raw text whose lines become the candidates. It is empty when no file is selected, when
// a question file has an unsupported type, or when the mode is unknown.
QString Form1::sourceTextForMode(int mode)
{
    switch (mode) {
    case ModeText:
        if (Combo选择姓名文件->currentIndex() < 0)
            return {};
        return ReadListFile(ProgramPath(DataFolder::Names) + Combo选择姓名文件->currentText());
    case ModeQuestions: {
        if (Combo选择姓名文件->currentIndex() < 0)
            return {};
        const QString name = Combo选择姓名文件->currentText();
        // The suffix is compared upper-cased, so "a.Docx" counts as DOCX. Any other ending shows
        // an error and yields no text.
        const QString ending = QFileInfo(name).suffix().toUpper();
        if (ending == u"DOC" || ending == u"DOCX" || ending == u"XLS" || ending == u"XLSX")
            return questionKeys(ProgramPath(DataFolder::Questions) + name).join(QStringLiteral("\r\n"));
        MessageBox::show(QStringLiteral("不支持的文件类型！ ") + name, MsgIcon::Error);
        return {};
    }
    case ModeCombined:
        // Each fill in combined mode also reloads the header and field texts into shared state.
        // Only the temp file's body becomes candidates.
        Module公共变量::ComboDataHeaderText = ReadTextFile(ProgramPath(u"ComboDataTempFile_h.lu"));
        Module公共变量::ComboDataFieldsText = ReadTextFile(ProgramPath(u"ComboDataZD.lu"));
        return ReadTextFile(ProgramPath(u"ComboDataTempFile.lu"));
    default:
        return {};
    }
}

void Form1::ShuffleCandidates()
{
    // An empty list is left alone rather than rewritten.
    if (CandidateList->count() == 0)
        return;
    QStringList items = CandidateList->items();
    Candidates::shuffle(items);
    CandidateList->setItems(std::move(items));
}

bool Form1::FoundANumInItems(double NumToBeFound, const QString& Str) const
{
    // The address of DrawStopped is passed, so the search sees the flag's current value instead of
    // a copy taken at the call.
    return Candidates::foundANumInItems(NumToBeFound, Str, &DrawStopped);
}

int Form1::CountBlocked() const { return Candidates::countBlocked(BlockedText()); }

QString Form1::BlockedText() const
{
    // toPlainText separates lines with '\n'. Converting to CRLF, for example "A\nB" to "A\r\nB",
    // gives the form the Candidates helpers and TXT export receive; SetBlockedText undoes it.
    QString text = RichTextBox屏蔽列表->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void Form1::SetBlockedText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RichTextBox屏蔽列表->setPlainText(plain);
}

void Form1::AppendBlocked(const QString& line, int rgb)
{
    // A negative rgb means no colour. Otherwise the value becomes the line's colour, as with
    // 0xFF0000 from Command确定_Click.
    AppendDocumentLine(RichTextBox屏蔽列表->document(), line,
                       rgb < 0 ? std::nullopt : std::optional<quint32>(quint32(rgb)));
    // Moving the cursor to the end keeps the newest blocked line in view.
    RichTextBox屏蔽列表->moveCursor(QTextCursor::End);
}

void Form1::SetAsBlocked()
{
    const QModelIndex current = List抽我->currentIndex();
    if (!current.isValid())
        return;
    // The text is read before removeAt, since afterwards the row would name a different candidate.
    // An empty blocked list gets the entry without a leading line break.
    const QString candidate = CandidateList->at(current.row());
    CandidateList->removeAt(current.row());
    const QString old = BlockedText();
    SetBlockedText(old.isEmpty() ? candidate : old + QStringLiteral("\r\n") + candidate);
}

void Form1::ClearBlockedList()
{
    // The blocked text is cleared whatever the answer. OK also switches the view to the candidates
    // option and resets the list.
    RichTextBox屏蔽列表->clear();
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok) {
        Option列表显示[0]->setChecked(true);
        ResetCandidateList();
    }
}

void Form1::ClearExcludedNumbers()
{
    // The excluded numbers are cleared whatever the answer, and focus returns to this field either
    // way.
    TextSet[3]->clear();
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok)
        ResetCandidateList();
    TextSet[3]->setFocus();
}

void Form1::ExportBlockedList()
{
    const QString name = FileDialog::getSaveFileName(QStringLiteral("导出屏蔽名单"), ProgramFolder(),
                                                     QStringLiteral("RTF文件 (*.rtf);;文本文件 (*.txt);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    // Plain text only when ".TXT" first occurs as the name's ending.
    const QString upper = name.toUpper();
    // Example: "ABC" has size 3, and its missing ".TXT" gives -1, which equals 3 - 4. The size
    // check keeps such a name out of the text branch. "X.TXT.BAK.TXT" is saved as RTF, since its
    // first ".TXT" is at 1, not 9.
    if (upper.indexOf(QStringLiteral(".TXT")) == upper.size() - 4 && upper.size() >= 4) {
        WriteTXTFile(BlockedText(), name);
        return;
    }
    QString error;
    if (!Rtf::save(name, RunsFromDocument(RichTextBox屏蔽列表->document()), &error))
        MessageBox::show(error, MsgIcon::Error);
}

void Form1::ImportBlockedList()
{
    const QString name = FileDialog::getOpenFileName(QStringLiteral("导入屏蔽名单"), ProgramFolder(),
                                                     QStringLiteral("RTF文件 (*.rtf);;文本文件 (*.txt);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    QString message;
    const std::optional<RtfRuns> runs = Rtf::loadForImport(name, &message);
    // A failed load shows the loader's message and returns before the document is touched.
    if (!runs) {
        // The list stays as it was.
        MessageBox::show(message, MsgIcon::Error);
        return;
    }
    SetDocumentRuns(RichTextBox屏蔽列表->document(), *runs);
}

void Form1::TextSet_Change(int index)
{
    const QString excluded = TextSet[3]->text();
    Command清除排除数字->setEnabled(!excluded.isEmpty());

    const double minimum = Val(TextSet[0]->text());
    const double maximum = Val(TextSet[1]->text());
    const double step = Val(TextSet[2]->text());
    if (step != 0) {
        // Example: 1 to 10 in steps of 3 gives floor(9 / 3) + 1 = 4 numbers (1, 4, 7, 10). With a
        // step of 0 the caption keeps its old text rather than dividing by zero.
        const double total = std::floor((maximum - minimum) / step) + 1;
        Check自动排除->setText(QStringLiteral("自动排除 （") + QString::number(Candidates::countExcluded(excluded)) +
                               u'/' + NumberToText(total) + QStringLiteral("）"));
    }
    // index says which field changed and is handed on to the selected project.
    storeIntoSelectedProject(index);
}

void Form1::RichTextBox屏蔽列表_Change()
{
    // One blocked count drives both captions and enables the two buttons only while something is
    // blocked.
    const int n = CountBlocked();
    Option列表显示[1]->setText(QStringLiteral("屏蔽") + QString::number(n) + QStringLiteral("个"));
    Check自动排除已抽2->setText(QStringLiteral("自动屏蔽已抽(") + QString::number(n) + u')');
    Command已抽姓名->setEnabled(n > 0);
    Command清除屏蔽列表2->setEnabled(n > 0);
}

void Form1::Timer候选个数_Timer()
{
    // Both labels show the same text, for example "(12个)".
    const QString text = u'(' + QString::number(CandidateList->count()) + QStringLiteral("个)");
    Label1候选列表->setText(text);
    Label姓名候选个数->setText(text);
}

void Form1::Timer检测候选及屏蔽个数_Timer()
{
    Option列表显示[0]->setText(QStringLiteral("候选") + QString::number(CandidateList->count()) + QStringLiteral("个"));
    // The candidate caption is set first and then read back into the hint. In numbers mode the
    // hint adds the excluded count; otherwise it adds the blocked caption that
    // RichTextBox屏蔽列表_Change keeps current.
    QString hint = Option列表显示[0]->text() + u' ';
    if (DrawMode() == ModeNumbers)
        hint += QStringLiteral("排除") + QString::number(Candidates::countExcluded(TextSet[3]->text())) +
                QStringLiteral("个");
    else
        hint += Option列表显示[1]->text();
    Label候选屏蔽提示->setText(hint);
}
