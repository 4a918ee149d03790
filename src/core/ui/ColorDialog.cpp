/*
 * Each colour request is answered by a queued test answer if there is one, otherwise by the
 * standard colour dialog titled with the application title. One function-local State, shared by
 * every caller, holds the queue and the list of initial colours.
 */
#include "core/ui/ColorDialog.h"

#include "core/ui/Dialogs.h"

#include <QColorDialog>
#include <QQueue>

namespace {

struct State
{
    QQueue<std::optional<QColor>> answers;
    QList<QColor> history;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::optional<QColor> ColorDialog::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    State& s = state();
    // The initial colour is recorded before the queue is checked, so history() lists every call,
    // even those answered from the queue.
    s.history.append(initial);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    const QColor chosen = QColorDialog::getColor(initial, parent, title.isEmpty() ? ApplicationTitle() : title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void ColorDialog::setNextAnswer(std::optional<QColor> answer)
{
    state().answers.enqueue(std::move(answer));
}

QList<QColor> ColorDialog::history()
{
    return state().history;
}

void ColorDialog::clearHistory()
{
    state().history.clear();
    state().answers.clear();
}
