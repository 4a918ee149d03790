/*
 * Wraps QFontDialog behind a static getFont. Each call records its preset font in a shared
 * history. While answers are queued, the next one is returned instead of opening the dialog.
 */
#include "display/ui/FontDialog.h"

#include "core/Dialogs.h"

#include <QFontDialog>
#include <QQueue>

namespace {

struct State
{
    QQueue<std::optional<QFont>> answers;
    QList<QFont> history;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::optional<QFont> FontDialog::getFont(const QFont& initial, QWidget* parent, const QString& title)
{
    State& s = state();
    // The preset is recorded before any queued answer is used, so history holds one font per call,
    // whether or not a dialog was shown.
    s.history.append(initial);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    bool ok = false;
    // Strikethrough and underline are part of the result font, so the dialog offers them.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title.isEmpty() ? ApplicationTitle() : title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void FontDialog::setNextAnswer(std::optional<QFont> answer)
{
    state().answers.enqueue(std::move(answer));
}

QList<QFont> FontDialog::history()
{
    return state().history;
}

void FontDialog::clearHistory()
{
    state().history.clear();
    state().answers.clear();
}
