#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class DrawSession;
struct DrawResult;

// What the screens show of a draw, beside the draw session: the two result texts and which of them
// is shown, the blink phase of a confirmed result, the results log of the run, the results of the
// run in the order they were shown, the question panes and the state of the advanced
// panel. The main window and the full-screen windows paint from it; none of them reads another
// window's widgets.
class DisplayModel : public QObject
{
    Q_OBJECT
public:
    // The two result texts: the rolling one while a draw flashes, the confirmed one after Confirm.
    enum Result { Rolling = 0, Confirmed = 1 };
    // The question panes: the answer, its explanation, the question.
    static constexpr int QuestionPaneCount = 3;

    // One result as it was shown. Serial numbers run from 1 over the whole run (the place in results()
    // plus one); unlike the session's record numbers they do not start again when the records go to a
    // history file. A result taken back frees its number for the next one.
    struct ShownResult
    {
        int serial = 0;
        QString item;
        QString picture;
        QString batchLabel;
        bool inBatch = false;
    };

    explicit DisplayModel(QObject* parent = nullptr);

    // Follows the session's confirmed and undone results (the shown results below).
    void follow(DrawSession* session);

    // ---- the result texts ----
    const QString& resultText(int which) const { return m_text[which == Confirmed ? 1 : 0]; }
    void setResultText(int which, const QString& text);
    // Sets both texts at once (a confirmed result, a countdown step).
    void setResultTexts(const QString& text);
    // Which text is shown: the other one is hidden.
    int shownResult() const { return m_shown; }
    bool resultVisible(int which) const { return m_shown == which; }
    void showResult(int which);
    // The blink of a confirmed result: true while it shows in the scrolling colour.
    bool blinkOn() const { return m_blink; }
    void setBlinkOn(bool on);

    // ---- the results log (the advanced panel's text and the full-screen scrolling record) ----
    const QString& resultsLog() const { return m_log; }
    void setResultsLog(const QString& text);
    // Adds a line at the end (a line break first unless the log is empty).
    void appendResultsLine(const QString& line);
    // Adds text at the end as it is.
    void appendResultsText(const QString& text);

    // ---- the results of this run, in the order they were shown ----
    const QList<ShownResult>& results() const { return m_results; }
    // The result with the serial number, nullptr when there is none (taken back, or out of range).
    const ShownResult* result(int serial) const;

    // ---- question panes ----
    const QString& questionPane(int index) const { return m_panes[index]; }
    void setQuestionPane(int index, const QString& html);

    // ---- the advanced panel ----
    bool advancedOpen() const { return m_advancedOpen; }
    void setAdvancedOpen(bool open);

signals:
    // One of the result texts, or which of them is shown, changed.
    void resultChanged();
    void blinkChanged(bool on);
    void resultsLogChanged(const QString& text);
    // A result was shown (its serial is the last of results()), or the last one was taken back.
    void resultAdded(int serial);
    void resultRemoved(int serial);
    void questionPaneChanged(int index);
    void advancedOpenChanged(bool open);

private:
    void onConfirmed(const DrawResult& record);
    void onUndone(const DrawResult& record);

    QPointer<DrawSession> m_session;
    std::array<QString, 2> m_text{QStringLiteral("----"), QStringLiteral("----")};
    int m_shown = Rolling;
    bool m_blink = false;
    QString m_log;
    QList<ShownResult> m_results;
    std::array<QString, QuestionPaneCount> m_panes;
    bool m_advancedOpen = false;
};
