#include "core/DrawSession.h"

#include "core/Candidates.h"
#include "core/DrawRecords.h"
#include "core/PathHelpers.h"
#include "core/RandomSource.h"

DrawSession::DrawSession(QObject* parent) : QObject(parent), m_candidates(new CandidateModel(this)) {}

QString DrawSession::modeCaption(int mode)
{
    static const char16_t* captions[] = {u"抽数字", u"抽文本(名字)", u"抽组合数据", u"抽题目"};
    return mode >= 0 && mode < ModeCount ? QString::fromUtf16(captions[mode]) : QString();
}

void DrawSession::setMode(int mode)
{
    if (mode < 0 || mode >= ModeCount || mode == m_mode)
        return;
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
    emit blockedChanged();
}

QString DrawSession::blockedText() const { return Rtf::plainText(m_blocked); }

void DrawSession::setBlockedText(const QString& text) { setBlockedRuns(Rtf::fromPlainText(text)); }

void DrawSession::appendBlocked(const QString& line, std::optional<quint32> color)
{
    if (!m_blocked.isEmpty())
        m_blocked.last().text += u'\n';
    if (!m_blocked.isEmpty() && m_blocked.last().color == color)
        m_blocked.last().text += line;
    else
        m_blocked.append({line, color});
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
    // The writers take all or nothing; what is left keeps no undo effects.
    m_effects.clear();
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
    setStopped(true);
    m_candidates->setItems(std::move(items));
}

bool DrawSession::start()
{
    if (m_candidates->count() == 0)
        return false;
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
    const QString result = m_pick;
    ConfirmEffects effects;
    const bool numbers = m_mode == Numbers;
    if (m_rules.excludeNumbers && numbers) {
        setExcludedNumbers(m_excluded.isEmpty() ? result : m_excluded + u' ' + result);
        effects.excluded = true;
    }
    if (m_rules.blockDrawn || (m_rules.excludeNumbers && numbers))
        m_candidates->removeFirst(result);

    m_records.append(DrawRecords::make(qint32(m_records.size() + 1), at, modeCaption(m_mode), sourceName(), result));
    m_records.last().Picture = picture;
    if (m_batchLabel) {
        m_records.last().BatchLabel = *m_batchLabel;
        m_records.last().InBatch = true;
    }
    m_effects.append(effects);

    if (!numbers && m_rules.blockDrawn) {
        appendBlocked(result, AutoBlockedColor);
        m_effects.last().blocked = true;
    }
    emit recordsChanged(int(m_records.size()));
    emit confirmed(m_records.last());
    return m_records.last();
}

DrawSession::UndoCheck DrawSession::undoCheck() const
{
    if (m_records.isEmpty())
        return UndoCheck::NothingToUndo;
    if (!DrawRecords::sameSource(m_records.last(), modeCaption(m_mode), sourceName()))
        return UndoCheck::OtherSource;
    return UndoCheck::Possible;
}

DrawResult DrawSession::undo()
{
    const DrawResult last = m_records.takeLast();
    const ConfirmEffects effects = m_effects.isEmpty() ? ConfirmEffects{} : m_effects.takeLast();
    const QString item = TrimFixedText(last.Item);
    if (m_candidates->indexOf(item) < 0)
        m_candidates->append(item);
    if (effects.excluded)
        setExcludedNumbers(RemoveLastExcluded(m_excluded, item));
    if (effects.blocked) {
        RtfRuns runs = m_blocked;
        if (BlockedRuns::removeLastLine(runs, item))
            setBlockedRuns(runs);
    }
    emit recordsChanged(int(m_records.size()));
    emit undone(last);
    return last;
}

bool DrawSession::blockCandidate(int row)
{
    if (row < 0 || row >= m_candidates->count())
        return false;
    const QString candidate = m_candidates->at(row);
    m_candidates->removeAt(row);
    appendBlocked(candidate, std::nullopt);
    return true;
}

namespace BlockedRuns {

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
    QStringList parts = excluded.split(u' ');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts[i] == number) {
            parts.removeAt(i);
            return parts.join(u' ');
        }
    }
    return excluded;
}
