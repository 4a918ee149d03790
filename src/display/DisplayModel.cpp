/*
 * Holds the display state shared by the windows and emits a change signal only when a value
 * actually changes, so listeners repaint only then. The shown results come from the followed
 * DrawSession: its confirmed and undone signals append and remove entries, keeping each serial
 * equal to its position plus one. results() stays empty until follow is given a session.
 */
#include "display/DisplayModel.h"

#include "core/DrawResult.h"
#include "core/DrawSession.h"

DisplayModel::DisplayModel(QObject* parent) : QObject(parent) {}

void DisplayModel::follow(DrawSession* session)
{
    // Removes every connection from the old session to this model, so switching sessions never
    // delivers one result twice.
    if (m_session)
        m_session->disconnect(this);
    m_session = session;
    if (!session)
        return;
    connect(session, &DrawSession::confirmed, this, &DisplayModel::onConfirmed);
    connect(session, &DrawSession::undone, this, &DisplayModel::onUndone);
}

void DisplayModel::setResultText(int which, const QString& text)
{
    // Any value other than Confirmed selects the rolling text, matching resultText.
    QString& t = m_text[which == Confirmed ? 1 : 0];
    if (t == text)
        return;
    t = text;
    emit resultChanged();
}

void DisplayModel::setResultTexts(const QString& text)
{
    if (m_text[0] == text && m_text[1] == text)
        return;
    m_text[0] = text;
    m_text[1] = text;
    emit resultChanged();
}

void DisplayModel::showResult(int which)
{
    // Values other than Confirmed are treated as Rolling, so m_shown is always 0 or 1.
    which = which == Confirmed ? Confirmed : Rolling;
    if (m_shown == which)
        return;
    m_shown = which;
    emit resultChanged();
}

void DisplayModel::setBlinkOn(bool on)
{
    if (m_blink == on)
        return;
    m_blink = on;
    emit blinkChanged(on);
}

void DisplayModel::setResultsLog(const QString& text)
{
    // Lines end in a plain line feed here, whatever the text came with.
    QString plain = text;
    // Only CRLF pairs are folded; a lone carriage return is kept.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (m_log == plain)
        return;
    m_log = plain;
    emit resultsLogChanged(m_log);
}

void DisplayModel::appendResultsLine(const QString& line)
{
    // A log of "A" with the line "B" becomes "A\nB"; on an empty log the result is just "B".
    setResultsLog(m_log.isEmpty() ? line : m_log + u'\n' + line);
}

void DisplayModel::appendResultsText(const QString& text)
{
    if (!text.isEmpty())
        setResultsLog(m_log + text);
}

const DisplayModel::ShownResult* DisplayModel::result(int serial) const
{
    // Serials are renumbered on every removal, so serial n is always at index n-1.
    if (serial < 1 || serial > m_results.size())
        return nullptr;
    return &m_results[serial - 1];
}

void DisplayModel::setQuestionPane(int index, const QString& html)
{
    if (index < 0 || index >= QuestionPaneCount || m_panes[index] == html)
        return;
    m_panes[index] = html;
    emit questionPaneChanged(index);
}

void DisplayModel::setAdvancedOpen(bool open)
{
    if (m_advancedOpen == open)
        return;
    m_advancedOpen = open;
    emit advancedOpenChanged(open);
}

void DisplayModel::onConfirmed(const DrawResult& record)
{
    ShownResult r;
    r.serial = int(m_results.size()) + 1;
    r.item = record.Item;
    r.picture = record.Picture;
    r.batchLabel = record.BatchLabel;
    r.inBatch = record.InBatch;
    m_results.append(r);
    emit resultAdded(r.serial);
}

void DisplayModel::onUndone(const DrawResult& record)
{
    // An undo takes back the newest record, which is the newest result shown.
    for (qsizetype i = m_results.size() - 1; i >= 0; --i) {
        // The search matches by item text, newest first, so with duplicate items the newest copy
        // goes. For example, removing B from A(1), B(2), C(3) leaves A(1), C(2) and emits
        // resultRemoved(2).
        if (m_results[i].item == record.Item) {
            const int serial = m_results[i].serial;
            m_results.remove(i);
            for (qsizetype j = i; j < m_results.size(); ++j)
                m_results[j].serial = int(j) + 1;
            emit resultRemoved(serial);
            return;
        }
    }
}
