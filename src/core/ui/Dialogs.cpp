/*
 * Message boxes, input boxes and file dialogs all answer in the same order: a queued test answer
 * first, then the installed presenter, then a fixed fallback. Each kind keeps its own
 * function-local state. Message and input boxes also record every text asked, and clearHistory
 * drops that record together with any queued answers still waiting. File dialogs keep no history;
 * their three entry points share askFile and differ only in the Kind passed on. FileDialogFilter
 * stands apart and only rewrites filter text.
 */
#include "core/ui/Dialogs.h"

#include <QCoreApplication>
#include <QQueue>
#include <QRegularExpression>

namespace {

struct MessageState
{
    MessageBox::Presenter presenter;
    QQueue<MsgAnswer> answers;
    QStringList history;
};

MessageState& messageState()
{
    static MessageState s;
    return s;
}

struct InputState
{
    InputBox::Presenter presenter;
    QQueue<std::optional<QString>> answers;
    QStringList history;
};

InputState& inputState()
{
    static InputState s;
    return s;
}

struct FileState
{
    FileDialog::Presenter presenter;
    QQueue<QString> answers;
};

FileState& fileState()
{
    static FileState s;
    return s;
}

// With no queued name and no presenter the result is an empty string, which callers take the same
// way as a cancelled dialog.
QString askFile(FileDialog::Kind kind, const QString& caption, const QString& dir, const QString& filter)
{
    FileState& s = fileState();
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.presenter)
        return s.presenter(kind, caption, dir, filter);
    return {};
}

} // namespace

MsgAnswer MessageBox::show(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultAnswer,
                           const QString& title)
{
    MessageState& s = messageState();
    s.history.append(text);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.presenter)
        return s.presenter(text, title.isEmpty() ? ApplicationTitle() : title, icon, buttons, defaultAnswer);
    // With neither a queued answer nor a presenter, nothing is shown and the caller's default
    // answer comes back.
    return defaultAnswer;
}

void MessageBox::setPresenter(Presenter presenter) { messageState().presenter = std::move(presenter); }
void MessageBox::setNextAnswer(MsgAnswer answer) { messageState().answers.enqueue(answer); }
QStringList MessageBox::history() { return messageState().history; }
void MessageBox::clearHistory()
{
    messageState().history.clear();
    messageState().answers.clear();
}

std::optional<QString> InputBox::ask(const QString& prompt, const QString& title, const QString& defaultText)
{
    InputState& s = inputState();
    s.history.append(prompt);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.presenter)
        return s.presenter(prompt, title.isEmpty() ? ApplicationTitle() : title, defaultText);
    // With no queued answer and no presenter, the result reads as a cancel.
    return std::nullopt;
}

void InputBox::setPresenter(Presenter presenter) { inputState().presenter = std::move(presenter); }
void InputBox::setNextAnswer(std::optional<QString> answer) { inputState().answers.enqueue(std::move(answer)); }
QStringList InputBox::history() { return inputState().history; }
void InputBox::clearHistory()
{
    inputState().history.clear();
    inputState().answers.clear();
}

QString FileDialog::getOpenFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return askFile(Kind::Open, caption, dir, filter);
}

QString FileDialog::getSaveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return askFile(Kind::Save, caption, dir, filter);
}

QString FileDialog::getExistingDirectory(const QString& caption, const QString& dir)
{
    return askFile(Kind::Folder, caption, dir, {});
}

void FileDialog::setPresenter(Presenter presenter) { fileState().presenter = std::move(presenter); }
// Queued names carry no Kind, so the next open, save or folder request takes the name, whichever
// it is.
void FileDialog::setNextFileName(const QString& path) { fileState().answers.enqueue(path); }

QString FileDialogFilter(const QString& pairs)
{
    // Matches only a parenthesised group at the very end of a description, with blanks around it,
    // so "Text (*.txt)" becomes "Text" before the cleaned patterns are added again.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // The loop steps over description/pattern pairs, and a last description with no patterns is
    // dropped. Example: "Text|*.txt; *.log|All|*.*" gives "Text (*.txt *.log);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        description.remove(trailingPatterns);
        const QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        QStringList cleaned;
        for (const QString& pattern : patterns) {
            if (!pattern.trimmed().isEmpty())
                cleaned.append(pattern.trimmed());
        }
        filters.append(description.trimmed() + QStringLiteral(" (") + cleaned.join(u' ') + u')');
    }
    return filters.join(QStringLiteral(";;"));
}
