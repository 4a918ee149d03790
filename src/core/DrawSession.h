#pragma once

#include "core/CandidateModel.h"
#include "core/DrawResult.h"
#include "core/Rtf.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class RunJournal;
class VerifiableRound;

// The draw state of one program window, without any widget: the mode, the source, the candidate list,
// the blocked list, the excluded numbers, the records of this run, the current pick and the stop flag,
// and the operations of the draw cycle. Windows show this state and follow its signals.
class DrawSession : public QObject
{
    Q_OBJECT
public:
    enum Mode { Numbers = 0, Text = 1, Combined = 2, Questions = 3 };
    static constexpr int ModeCount = 4;

    // The rules a Confirm applies, as the window's check boxes set them.
    struct ConfirmRules
    {
        bool excludeNumbers = true; // numbers mode: the result joins the excluded numbers
        bool blockDrawn = true;     // the result leaves the list; names, data and questions join the blocked list
    };

    enum class UndoCheck { NothingToUndo, OtherSource, Possible };

    explicit DrawSession(QObject* parent = nullptr);
    ~DrawSession() override;

    // ---- state ----
    int mode() const { return m_mode; }
    void setMode(int mode);
    // Caption of the mode button the records carry.
    static QString modeCaption(int mode);
    // The selected number project and source file (names, data or questions), as their boxes show them.
    const QString& projectName() const { return m_projectName; }
    void setProjectName(const QString& name) { m_projectName = name; }
    const QString& sourceFile() const { return m_sourceFile; }
    void setSourceFile(const QString& name) { m_sourceFile = name; }
    // The project (numbers) or file (other modes) the records name.
    const QString& sourceName() const { return m_mode == Numbers ? m_projectName : m_sourceFile; }

    CandidateModel* candidates() const { return m_candidates; }

    // Excluded numbers of the current project, separated by single spaces.
    const QString& excludedNumbers() const { return m_excluded; }
    void setExcludedNumbers(const QString& text);
    int countExcluded() const;

    // The blocked list with its colours; entries are lines.
    const RtfRuns& blockedRuns() const { return m_blocked; }
    void setBlockedRuns(const RtfRuns& runs);
    // The blocked list as plain text, entries separated by CR LF.
    QString blockedText() const;
    void setBlockedText(const QString& text);
    void appendBlocked(const QString& line, std::optional<quint32> color);
    int countBlocked() const;

    const ::RunRecords& runRecords() const { return m_records; }
    // Lets a writer (the history file) take the records: it empties them when it kept them all, and leaves
    // them as they are when it could not.
    void handOverRunRecords(const std::function<void(::RunRecords&)>& writer);

    const QString& flashingPick() const { return m_pick; }
    bool drawStopped() const { return m_stopped; }
    // Read by long loops that must end when a draw is stopped.
    const bool* stopFlag() const { return &m_stopped; }

    // While a batch runs, every confirmed record carries the batch's label ("(" + name + ")") and counts as
    // drawn in a batch; nothing outside a batch.
    void setBatchLabel(std::optional<QString> label) { m_batchLabel = std::move(label); }
    const std::optional<QString>& batchLabel() const { return m_batchLabel; }

    ConfirmRules& rules() { return m_rules; }
    const ConfirmRules& rules() const { return m_rules; }

    // ---- the draw cycle ----
    // Replaces the candidates (a reset); stops a running draw first.
    void resetCandidates(QStringList items);
    // Starts flashing; false when there is nothing to draw.
    bool start();
    // One pick among the candidates; nothing when stopped or empty. Every candidate has the same chance.
    std::optional<QString> pick() const;
    // A flashing tick: a new pick becomes the flashing pick.
    std::optional<QString> tick();
    // Sets the pick directly (an instant draw picks once without flashing).
    void setFlashingPick(const QString& pick)
    {
        m_pick = pick;
        m_pickFresh = true;
    }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    // Fixes the flashing pick as the result: removes it from the candidates, excludes or blocks it as the
    // rules say, and records it with the picture shown for it. The blocked-list colour is red.
    const DrawResult& confirm(const QDateTime& at, const QString& picture = {});
    UndoCheck undoCheck() const;
    // Takes back the last record: the item returns to the candidates, and the exclusion or blocked entry
    // its Confirm added is taken back too. Call only when undoCheck() says Possible.
    DrawResult undo();

    // Takes one candidate out into the blocked list (the user's choice): plain colour.
    bool blockCandidate(int row);

    static constexpr quint32 AutoBlockedColor = 0xFF0000;

    // ---- journal of the run ----
    // From now on every result and undo reaches a journal file in the folder (trailing '/') before
    // confirm() and undo() return; so do flushes of the records and whole changes of the blocked list.
    void startJournal(const QString& folder);
    // The normal end: removes the journal when no record is left unwritten; otherwise keeps it for
    // the next start.
    void endJournal();
    // The settings files now hold the excluded numbers and the blocked list of this run.
    void noteSettingsSaved();
    const RunJournal* journal() const { return m_journal.get(); }

    // ---- verifiable draws ----
    // On: every result comes from the open round (see core/VerifiableDraw.h); a round opens by itself at
    // the first confirm when none was begun. Off: the round open is ended.
    void setVerifiable(bool on);
    bool verifiable() const { return m_verifiable; }
    // Fixes the current candidates (and the settings text describing what shaped them) for a new round,
    // ending an open one, and records its commitment in a new record file beside the history.
    // The seed comes from the system's random source unless given (tests).
    VerifiableRound& beginRound(const QString& settings, const std::optional<QByteArray>& seed = std::nullopt);
    VerifiableRound* round() const { return m_round.get(); }
    // The organiser's public value, before the first result of the round; the record file is rewritten.
    bool setRoundPublicValue(const QString& value);
    // The settings text a round gets when nobody describes them: mode and source.
    QString defaultRoundSettings() const;
    // Discloses the seed: the record file is rewritten with everything; the round is closed. Returns
    // the record file ("" when there was no round or it could not be written).
    QString endRound();
    // The record file of the open round.
    const QString& roundRecordPath() const { return m_roundPath; }
    // Makes the flashing pick the result to confirm and returns it. With verifiable draws on, that is the
    // result the round gives (opening a round when none is open). Otherwise it is the pick shown; a
    // Confirm that comes before the first tick since Start gets a fresh pick instead of an old one.
    const QString& settlePick();

signals:
    void modeChanged(int mode);
    void excludedNumbersChanged(const QString& text);
    // The blocked list changed as a whole.
    void blockedChanged();
    // A line was added at the end of the blocked list (blockedChanged follows).
    void blockedAppended(const QString& line, std::optional<quint32> color);
    void started();
    void pickChanged(const QString& pick);
    void stoppedChanged(bool stopped);
    void confirmed(const DrawResult& record);
    void undone(const DrawResult& record);
    void recordsChanged(int count);
    // A file of the journal or of a verifiable round could not be written (a Chinese text naming it).
    void fileProblem(const QString& message);
    // A verifiable round was begun (its commitment recorded) or ended (its seed disclosed; the record
    // path is empty when the record could not be written; lastLink: the last link of its chain).
    void roundBegun();
    void roundEnded(const QString& recordPath, const QByteArray& seed, const QByteArray& lastLink);

private:
    struct ConfirmEffects
    {
        bool excluded = false;
        bool blocked = false;
    };

    int m_mode = Numbers;
    QString m_projectName;
    QString m_sourceFile;
    CandidateModel* m_candidates;
    QString m_excluded;
    RtfRuns m_blocked;
    ::RunRecords m_records;
    QList<ConfirmEffects> m_effects;
    QString m_pick;
    bool m_stopped = true;
    bool m_pickFresh = false; // m_pick was picked since the last start or change of the candidates
    ConfirmRules m_rules;
    std::optional<QString> m_batchLabel;

    void journalWrite(const std::function<bool(RunJournal&, QString*)>& write);
    void candidatesChangedOutside();
    std::unique_ptr<RunJournal> m_journal;
    bool m_journalFailed = false;
    bool m_inCycle = false; // confirm() or undo() are changing the lists
    bool m_verifiable = false;
    std::unique_ptr<VerifiableRound> m_round;
    QString m_roundPath;
    int m_roundLive = 0; // results of the open round not undone
};

// Blocked-list helpers on runs.
namespace BlockedRuns {
// Appends a line at the end (a line break first unless the list is empty) in the colour.
void appendLine(RtfRuns& runs, const QString& line, std::optional<quint32> color);
// Removes the last line equal to the text; false when none is.
bool removeLastLine(RtfRuns& runs, const QString& line);
} // namespace BlockedRuns

// Removes the last occurrence of one number from a space-separated list of excluded numbers.
QString RemoveLastExcluded(const QString& excluded, const QString& number);
