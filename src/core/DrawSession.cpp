/*
 * Runs the draw cycle of one window. start() clears the stop flag, and tick() and pick() choose
 * from the CandidateModel. settlePick() fixes the result, and confirm() removes, excludes or
 * blocks it, appends a record with its undo effects and writes the journal before any signal.
 * undo() reverses the last confirm from the effects kept beside each record. m_inCycle marks list
 * changes made by confirm() and undo() themselves, so they neither end the verifiable round nor
 * make the pick stale. With verifiable draws on, results come from the open VerifiableRound, whose
 * record file is written when it begins, gets a public value, and ends.
 */
#include "core/DrawSession.h"

#include "core/Candidates.h"
#include "core/DrawRecords.h"
#include "core/History.h"
#include "core/PathHelpers.h"
#include "core/RandomSource.h"
#include "core/RunJournal.h"
#include "core/TextFiles.h"
#include "core/VerifiableDraw.h"

DrawSession::DrawSession(QObject* parent) : QObject(parent), m_candidates(new CandidateModel(this))
{
    // A verifiable round holds for one fixed list: any change but a result or an undo ends it.
    connect(m_candidates, &QAbstractItemModel::modelReset, this, &DrawSession::candidatesChangedOutside);
    connect(m_candidates, &QAbstractItemModel::rowsInserted, this, &DrawSession::candidatesChangedOutside);
    connect(m_candidates, &QAbstractItemModel::rowsRemoved, this, &DrawSession::candidatesChangedOutside);
    connect(m_candidates, &QAbstractItemModel::dataChanged, this, &DrawSession::candidatesChangedOutside);
}

DrawSession::~DrawSession() = default;

QString DrawSession::modeCaption(int mode)
{
    static const char16_t* captions[] = {u"抽数字", u"抽文本(名字)", u"抽组合数据", u"抽题目"};
    // Indexed by the Mode values 0 to 3; any other value gives an empty text.
    return mode >= 0 && mode < ModeCount ? QString::fromUtf16(captions[mode]) : QString();
}

void DrawSession::setMode(int mode)
{
    // Changing mode ends the open round first, so no round spans two modes.
    if (mode < 0 || mode >= ModeCount || mode == m_mode)
        return;
    endRound();
    m_mode = mode;
    emit modeChanged(mode);
}

void DrawSession::setExcludedNumbers(const QString& text)
{
    if (text == m_excluded)
        return;
    m_excluded = text;
    emit excludedNumbersChanged(m_excluded);
}

int DrawSession::countExcluded() const { return Candidates::countExcluded(m_excluded); }

void DrawSession::setBlockedRuns(const RtfRuns& runs)
{
    if (runs == m_blocked)
        return;
    m_blocked = runs;
    // Inside confirm() or undo() the journal entry of that step carries the change instead, so it
    // is not written twice.
    if (!m_inCycle)
        journalWrite([this](RunJournal& j, QString* e) { return j.blockedReplaced(m_blocked, e); });
    emit blockedChanged();
}

QString DrawSession::blockedText() const { return Rtf::plainText(m_blocked); }

void DrawSession::setBlockedText(const QString& text) { setBlockedRuns(Rtf::fromPlainText(text)); }

void DrawSession::appendBlocked(const QString& line, std::optional<quint32> color)
{
    BlockedRuns::appendLine(m_blocked, line, color);
    if (!m_inCycle)
        journalWrite([this](RunJournal& j, QString* e) { return j.blockedReplaced(m_blocked, e); });
    emit blockedAppended(line, color);
    emit blockedChanged();
}

int DrawSession::countBlocked() const { return Candidates::countBlocked(blockedText()); }

void DrawSession::handOverRunRecords(const std::function<void(::RunRecords&)>& writer)
{
    const qsizetype before = m_records.size();
    writer(m_records);
    if (m_records.size() == before)
        return;
    // An emptied list means every record reached the history, so the journal is marked flushed.
    if (m_records.isEmpty())
        journalWrite([](RunJournal& j, QString* e) { return j.flushed(e); });
    // The writers take all or nothing; what is left keeps no undo effects.
    m_effects.clear();
    // The effects list stays one entry per record, because undo() takes them off in step with the
    // records.
    m_effects.resize(m_records.size());
    emit recordsChanged(int(m_records.size()));
}

void DrawSession::setStopped(bool stopped)
{
    if (stopped == m_stopped)
        return;
    m_stopped = stopped;
    emit stoppedChanged(stopped);
}

void DrawSession::resetCandidates(QStringList items)
{
    // Stopping first keeps a running flash from picking while the list is replaced.
    setStopped(true);
    m_candidates->setItems(std::move(items));
}

bool DrawSession::start()
{
    // An empty list leaves the stop flag as it is and emits nothing.
    if (m_candidates->count() == 0)
        return false;
    // The shown pick now predates this start; settlePick() replaces it unless a tick comes first.
    m_pickFresh = false;
    setStopped(false);
    emit started();
    return true;
}

std::optional<QString> DrawSession::pick() const
{
    const int n = m_candidates->count();
    if (m_stopped || n == 0)
        return std::nullopt;
    return m_candidates->at(int(RandomSource::index(n)));
}

std::optional<QString> DrawSession::tick()
{
    std::optional<QString> p = pick();
    // Any pick, even one equal to the last, marks the pick fresh; only a different text emits
    // pickChanged.
    if (p)
        m_pickFresh = true;
    if (p && *p != m_pick) {
        m_pick = *p;
        emit pickChanged(m_pick);
    } else if (p) {
        m_pick = *p;
    }
    return p;
}

const DrawResult& DrawSession::confirm(const QDateTime& at, const QString& picture)
{
    setStopped(true);
    // With verifiable draws on, the round's next result replaces the flashing pick before it is
    // used.
    if (m_verifiable)
        settlePick();
    // A round whose current list is empty gives no result, so such a confirm is recorded outside
    // the round.
    const bool inRound = m_verifiable && m_round && !m_round->current().isEmpty();
    const QString result = m_pick;
    // From here until m_inCycle is cleared, list changes belong to this confirm:
    // candidatesChangedOutside keeps the round open and setBlockedRuns writes no journal entry of
    // its own.
    m_inCycle = true;
    ConfirmEffects effects;
    const bool numbers = m_mode == Numbers;
    if (m_rules.excludeNumbers && numbers) {
        // Joined with a single space, the separator countExcluded and RemoveLastExcluded split at:
        // "3 7" plus 12 gives "3 7 12".
        setExcludedNumbers(m_excluded.isEmpty() ? result : m_excluded + u' ' + result);
        effects.excluded = true;
    }
    bool removed = false;
    // In numbers mode exclusion also takes the result off the list; removed holds only when
    // removeFirst returned an index of 0 or more.
    if (m_rules.blockDrawn || (m_rules.excludeNumbers && numbers))
        removed = m_candidates->removeFirst(result) >= 0;
    qsizetype roundIndex = 0;
    if (inRound) {
        // The round learns which index it gave and whether the list lost the item, so its record
        // follows the list.
        roundIndex = m_round->nextIndex();
        m_round->addResult(roundIndex, result, removed);
        ++m_roundLive;
    }

    // The number is the record's position after the append, counting from 1.
    m_records.append(DrawRecords::make(qint32(m_records.size() + 1), at, modeCaption(m_mode), sourceName(), result));
    m_records.last().Picture = picture;
    if (m_batchLabel) {
        m_records.last().BatchLabel = *m_batchLabel;
        m_records.last().InBatch = true;
    }
    m_effects.append(effects);

    // Numbers are excluded, not blocked; other modes put the result on the blocked list in red and
    // note the effect so undo can take it back.
    if (!numbers && m_rules.blockDrawn) {
        appendBlocked(result, AutoBlockedColor);
        m_effects.last().blocked = true;
    }
    m_inCycle = false;
    // On disk before anyone is told of the result.
    const RunJournal::Effects journalEffects{m_effects.last().blocked,
                                             m_effects.last().excluded,
                                             m_projectName,
                                             m_excluded,
                                             inRound,
                                             roundIndex,
                                             removed};
    journalWrite([&](RunJournal& j, QString* e) { return j.confirmed(m_records.last(), journalEffects, e); });
    emit recordsChanged(int(m_records.size()));
    emit confirmed(m_records.last());
    return m_records.last();
}

DrawSession::UndoCheck DrawSession::undoCheck() const
{
    if (m_records.isEmpty())
        return UndoCheck::NothingToUndo;
    // After a mode switch or a change of project or file, the last record no longer matches the
    // current source, and undo is refused.
    if (!DrawRecords::sameSource(m_records.last(), modeCaption(m_mode), sourceName()))
        return UndoCheck::OtherSource;
    return UndoCheck::Possible;
}

DrawResult DrawSession::undo()
{
    // Requires at least one record, which undoCheck() guarantees.
    const DrawResult last = m_records.takeLast();
    // Records without an effects entry get default effects: only the item itself is taken back.
    const ConfirmEffects effects = m_effects.isEmpty() ? ConfirmEffects{} : m_effects.takeLast();
    const QString item = TrimFixedText(last.Item);
    // An undo within the open round is part of its record; one of an earlier round changes the list.
    const bool inRound = m_round && m_roundLive > 0;
    // Inside a round with live results, re-adding the item keeps the round, since addUndo records
    // it. Otherwise the append counts as an outside change and ends a round opened on a later
    // list.
    m_inCycle = inRound;
    // The item is appended only when absent, so an undo made while blockDrawn was off adds no
    // duplicate.
    if (m_candidates->indexOf(item) < 0)
        m_candidates->append(item);
    // The exclusion and blocked changes below belong to this undo's journal entry.
    m_inCycle = true;
    if (inRound) {
        m_round->addUndo(last.Item);
        --m_roundLive;
    }
    if (effects.excluded)
        setExcludedNumbers(RemoveLastExcluded(m_excluded, item));
    if (effects.blocked) {
        RtfRuns runs = m_blocked;
        // If that line is already gone from the blocked list, the list is left as it is.
        if (BlockedRuns::removeLastLine(runs, item))
            setBlockedRuns(runs);
    }
    m_inCycle = false;
    // Undo entries carry round index 0 and removed false; they record no round position.
    const RunJournal::Effects journalEffects{effects.blocked, effects.excluded, m_projectName, m_excluded, inRound, 0,
                                             false};
    journalWrite([&](RunJournal& j, QString* e) { return j.undone(last, journalEffects, e); });
    emit recordsChanged(int(m_records.size()));
    emit undone(last);
    return last;
}

bool DrawSession::blockCandidate(int row)
{
    if (row < 0 || row >= m_candidates->count())
        return false;
    const QString candidate = m_candidates->at(row);
    // The removal happens outside a cycle, so it ends an open verifiable round and makes the pick
    // stale.
    m_candidates->removeAt(row);
    appendBlocked(candidate, std::nullopt);
    return true;
}

void DrawSession::journalWrite(const std::function<bool(RunJournal&, QString*)>& write)
{
    if (!m_journal)
        return;
    QString error;
    // A write that fails after the first failure adds no message until startJournal() clears the
    // flag.
    if (write(*m_journal, &error) || m_journalFailed)
        return;
    // Said once; the records stay in memory and reach the history at exit as before.
    m_journalFailed = true;
    emit fileProblem(error + QStringLiteral("\n\n抽取结果仍会在退出时写入历史记录，但程序意外中断时将无法恢复。"));
}

void DrawSession::startJournal(const QString& folder)
{
    m_journal = std::make_unique<RunJournal>(folder);
    m_journalFailed = false;
}

void DrawSession::endJournal()
{
    if (!m_journal)
        return;
    if (m_records.isEmpty())
        m_journal->finish();
    m_journal.reset();
}

void DrawSession::noteSettingsSaved()
{
    journalWrite([](RunJournal& j, QString* e) { return j.settingsSaved(e); });
}

void DrawSession::candidatesChangedOutside()
{
    // Outside confirm() and undo(), a list change makes the shown pick stale and ends any open
    // round.
    if (!m_inCycle)
        m_pickFresh = false;
    if (!m_inCycle && m_round)
        endRound();
}

void DrawSession::setVerifiable(bool on)
{
    if (on == m_verifiable)
        return;
    // Turning off ends the open round and discloses its seed; turning on opens nothing until
    // settlePick() needs a result.
    if (!on)
        endRound();
    m_verifiable = on;
}

QString DrawSession::defaultRoundSettings() const
{
    return QStringLiteral("抽取方式=") + modeCaption(m_mode) + QStringLiteral("\n来源=") + sourceName();
}

VerifiableRound& DrawSession::beginRound(const QString& settings, const std::optional<QByteArray>& seed)
{
    endRound();
    m_round = seed ? std::make_unique<VerifiableRound>(settings, m_candidates->items(), *seed)
                   : std::make_unique<VerifiableRound>(settings, m_candidates->items());
    m_roundLive = 0;
    QString error;
    // recordText(false) is the commitment without the seed. An empty path means the file failed;
    // the round stays open without a file, and endRound() tries once more.
    m_roundPath = WriteVerifiableRecordFile(m_round->recordText(false), &error);
    if (m_roundPath.isEmpty())
        emit fileProblem(error);
    // The seed is on disk beside the journal before any result of the round can show.
    journalWrite([this](RunJournal& j, QString* e) { return j.roundBegun(m_roundPath, *m_round, e); });
    emit roundBegun();
    return *m_round;
}

bool DrawSession::setRoundPublicValue(const QString& value)
{
    // False when no round is open or the round refuses the value.
    if (!m_round || !m_round->setPublicValue(value))
        return false;
    journalWrite([&value](RunJournal& j, QString* e) { return j.roundPublicValue(value, e); });
    QString error;
    // Only a round that has a record file gets it rewritten.
    if (!m_roundPath.isEmpty() && !WriteFileAtomically(m_roundPath, m_round->recordText(false).toUtf8(), &error))
        emit fileProblem(error);
    return true;
}

QString DrawSession::endRound()
{
    if (!m_round)
        return {};
    // The round is moved out first, so m_round is already null when roundEnded goes out.
    const std::unique_ptr<VerifiableRound> round = std::move(m_round);
    QString path = m_roundPath;
    m_roundPath.clear();
    m_roundLive = 0;
    QString error;
    const QByteArray bytes = round->recordText(true).toUtf8();
    // With no file from beginRound a new one is made now; otherwise the existing file is replaced
    // with the full text, seed included.
    const bool written = path.isEmpty() ? !(path = WriteVerifiableRecordFile(round->recordText(true), &error)).isEmpty()
                                        : WriteFileAtomically(path, bytes, &error);
    if (!written) {
        emit fileProblem(error);
        // On failure the signal carries an empty path and the journal gets no round-ended entry.
        path.clear();
    } else {
        journalWrite([](RunJournal& j, QString* e) { return j.roundEnded(e); });
    }
    emit roundEnded(path, round->seed(), round->chainValue());
    return path;
}

const QString& DrawSession::settlePick()
{
    if (!m_verifiable) {
        // The pick on screen may be from an earlier draw, or from before the list changed.
        if (!m_pickFresh && !m_stopped) {
            if (const std::optional<QString> p = pick())
                setFlashingPick(*p);
            // pickChanged goes out even when the pick stayed the same, or when pick() gave none
            // because the list is empty.
            emit pickChanged(m_pick);
        }
        return m_pick;
    }
    // With no candidates the old pick is returned and no round opens.
    if (m_candidates->count() == 0)
        return m_pick;
    // A round whose list no longer equals the candidates is replaced by a new one with the default
    // settings.
    if (!m_round || m_round->current() != m_candidates->items())
        beginRound(defaultRoundSettings());
    const qsizetype index = m_round->nextIndex();
    // A negative index leaves the pick as it was.
    if (index >= 0)
        m_pick = m_round->current().at(index);
    return m_pick;
}

namespace BlockedRuns {

void appendLine(RtfRuns& runs, const QString& line, std::optional<quint32> color)
{
    // The break joins the previous run; a line of the same colour then merges into it, otherwise a
    // new run starts. Appending "B" red to ["A" red] gives ["A\nB" red].
    if (!runs.isEmpty())
        runs.last().text += u'\n';
    if (!runs.isEmpty() && runs.last().color == color)
        runs.last().text += line;
    else
        runs.append({line, color});
}

bool removeLastLine(RtfRuns& runs, const QString& line)
{
    // One colour per character keeps the split simple; lists are short.
    QString text;
    QList<std::optional<quint32>> colors;
    for (const RtfRun& run : runs) {
        text += run.text;
        for (qsizetype i = 0; i < run.text.size(); ++i)
            colors.append(run.color);
    }
    const QStringList lines = text.split(u'\n');
    // start walks back from the end, taking each line's length and then one for its break. For
    // "A\nB\nA" and the line "A", the last line is found at 4, and removing it with the break
    // before gives "A\nB". For "A\nB", removing "A" takes the break after it and leaves "B".
    qsizetype start = text.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        start -= lines[i].size();
        if (lines[i] == line) {
            // Take the line and the break before it (or after it, for the first line).
            qsizetype from = start;
            qsizetype to = start + lines[i].size();
            if (from > 0)
                --from;
            else if (to < text.size())
                ++to;
            text.remove(from, to - from);
            colors.remove(from, to - from);
            RtfRuns out;
            // Neighbouring characters of one colour merge back into runs; an emptied text gives no
            // runs at all.
            for (qsizetype k = 0; k < text.size(); ++k) {
                if (!out.isEmpty() && out.last().color == colors[k])
                    out.last().text += text[k];
                else
                    out.append({QString(text[k]), colors[k]});
            }
            runs = std::move(out);
            return true;
        }
        --start; // the break before this line
    }
    return false;
}

} // namespace BlockedRuns

QString RemoveLastExcluded(const QString& excluded, const QString& number)
{
    // Pieces must match the text exactly: "3 7 3" without "3" gives "3 7", and no match returns
    // the text unchanged.
    QStringList parts = excluded.split(u' ');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts[i] == number) {
            parts.removeAt(i);
            return parts.join(u' ');
        }
    }
    return excluded;
}
