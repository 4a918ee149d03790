/*
 * Keeps a crash journal for one program run in the program folder, and replays journals left
 * behind by earlier runs at the next start. Each entry is one line of tab-separated, escaped
 * fields, led by a four-digit hex checksum. open creates a uniquely named file and holds an
 * exclusive flock on it for the whole run. write places each entry into zero-filled room that was
 * grown ahead of time, and finish deletes the file when the run ends normally. read turns a
 * journal back into Content, stopping at the first unused or torn line. recoverLeftOvers takes
 * every journal that no running program holds, applies its Content to the history, the blocked
 * list, the project store and the verifiable-round records, and then removes the journal or trims
 * it so that finished work is not done twice.
 */
#include "core/RunJournal.h"

#include "core/DrawSession.h"
#include "core/History.h"
#include "core/ProgramFolder.h"
#include "core/ProjectStore.h"
#include "core/SettingsFiles.h"
#include "core/TextFiles.h"
#include "core/VerifiableDraw.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Written into the header entry only; read takes no fields from the H entry.
constexpr int FormatVersion = 1;

// Tab separates fields and newline ends an entry, so neither may appear raw; the backslash is
// escaped too, so that unescapeField can reverse the mapping exactly. For example, a field holding
// a, tab, b becomes a, backslash, t, b.
QString escapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A backslash followed by any character other than t, n or r yields that character, so two
// backslashes give one. A lone backslash at the end of the field is kept as it is.
QString unescapeField(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    }
    return out;
}

// The checksum is Qt's CRC-16 of the UTF-8 payload, written as lowercase hex and padded to four
// digits. A sum of 0x3a gives "003a " before the payload; read relies on the space being at index
// 4.
QByteArray entryLine(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& f : fields)
        escaped.append(escapeField(f));
    const QByteArray payload = escaped.join(u'\t').toUtf8();
    return QByteArray::number(qChecksum(payload), 16).rightJustified(4, '0') + ' ' + payload + '\n';
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString bit(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Always four fields, so read finds them at a fixed offset. The project and its text are left
// empty unless something was excluded.
QStringList effectFields(const RunJournal::Effects& e)
{
    return {bit(e.blocked), bit(e.excluded), e.excluded ? e.project : QString(),
            e.excluded ? e.excludedText : QString()};
}

// What a result or undo did to the open verifiable round (older journals end before these fields).
QStringList roundFields(const RunJournal::Effects& e, bool result)
{
    // Undo entries carry only the in-round flag. Result entries add the index and the removed
    // flag, which read expects at fields 14 and 15 of a C entry.
    if (!result)
        return {bit(e.inRound)};
    return {bit(e.inRound), QString::number(e.roundIndex), bit(e.roundRemoved)};
}

// Produces colour/text pairs. The colour is hex, or "-" for the default colour; read's hex
// conversion fails on "-", and that failure gives no colour.
QStringList runsFields(const RtfRuns& runs)
{
    QStringList fields;
    for (const RtfRun& run : runs) {
        fields.append(run.color ? QString::number(*run.color, 16) : QStringLiteral("-"));
        fields.append(run.text);
    }
    return fields;
}

// Writes all bytes at the offset; errno on failure, 0 when written.
int writeAllAt(int fd, const QByteArray& bytes, qint64 offset)
{
    // pwrite leaves the file position alone. A short write continues from where it stopped, and
    // EINTR retries the same call.
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
        offset += n;
    }
    return 0;
}

// Makes the creation or removal of a journal's directory entry durable. If the folder cannot be
// opened, nothing happens.
void syncFolder(const QString& folder)
{
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

QString journalText(const QString& path, const QString& reason)
{
    return QStringLiteral("运行日志“") + QDir::toNativeSeparators(path) + QStringLiteral("”无法写入：") + reason;
}

} // namespace

RunJournal::RunJournal(const QString& folder) : m_folder(folder) {}

RunJournal::~RunJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString RunJournal::fileNamePattern()
{
    return QStringLiteral("sortilo-run-*.journal");
}

// Returns at once if a journal is already open. The name comes from the local time to the
// millisecond and the process id. On a clash the suffixes -2 to -100 are tried; O_EXCL means an
// existing file is never reused.
bool RunJournal::open(QString* error)
{
    if (m_fd >= 0)
        return true;
    const QString stem = m_folder + QStringLiteral("sortilo-run-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' +
                         QString::number(::getpid());
    for (int n = 1; n <= 100; ++n) {
        const QString path = stem + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".journal");
        // Its owner's alone: it holds the secret seed of an open verifiable round.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            if (error)
                *error = journalText(path, errnoText(errno));
            return false;
        }
        // Held for the whole run: a journal nobody holds is a left-over.
        ::flock(fd, LOCK_EX | LOCK_NB);
        m_fd = fd;
        m_path = path;
        // The header entry holds H, the format version, the process id and the time. Offset and
        // allocation are reset first, so that this first write grows the file from zero.
        const QByteArray header =
            entryLine({QStringLiteral("H"), QString::number(FormatVersion), QString::number(::getpid()),
                       QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
        m_offset = 0;
        m_allocated = 0;
        if (!write(header, false, error))
            return false;
        // The new directory entry must survive a crash; otherwise the journal could vanish with
        // its entries.
        syncFolder(m_folder);
        return true;
    }
    if (error)
        *error = journalText(stem + QStringLiteral(".journal"), QStringLiteral("同名的文件太多"));
    return false;
}

// The journal is opened lazily, by the first entry that is appended.
bool RunJournal::append(const QStringList& fields, bool sync, QString* error)
{
    return open(error) && write(entryLine(fields), sync, error);
}

bool RunJournal::write(const QByteArray& line, bool sync, QString* error)
{
    int err = 0;
    // The file grows in zero-filled pieces, synced whole once; an entry then overwrites bytes that are
    // already there, and syncing it flushes only its data, not the file's size.
    if (m_offset + line.size() > m_allocated) {
        // Growth is at least AllocationBytes, or enough for a longer line. With nothing allocated
        // and a 60-byte line, grown is the larger of AllocationBytes and 60.
        const qint64 grown = std::max(m_allocated + AllocationBytes, m_offset + line.size());
        err = writeAllAt(m_fd, QByteArray(grown - m_allocated, '\0'), m_allocated);
        // EINVAL means the descriptor does not support syncing; it is not treated as a failure.
        if (err == 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
            err = errno;
        if (err == 0)
            m_allocated = grown;
    }
    if (err == 0)
        err = writeAllAt(m_fd, line, m_offset);
    if (err == 0 && sync && ::fdatasync(m_fd) != 0 && errno != EINVAL)
        err = errno;
    if (err != 0) {
        if (error)
            *error = journalText(m_path, errnoText(err));
        return false;
    }
    // The offset advances only on success, so a failed entry is overwritten by the next one.
    m_offset += line.size();
    return true;
}

// Sixteen fields: nine for the result, four effects and three round fields. read accepts 13 or
// more, so journals without the round fields still load. The entry is synced because the result
// must survive a crash.
bool RunJournal::confirmed(const DrawResult& r, const Effects& effects, QString* error)
{
    QStringList fields{QStringLiteral("C"),
                       QString::number(r.Number),
                       r.DrawnAt.toString(Qt::ISODateWithMs),
                       r.ModeCaption,
                       r.SourceName,
                       r.Item,
                       r.Picture,
                       r.BatchLabel,
                       bit(r.InBatch)};
    fields += effectFields(effects);
    fields += roundFields(effects, true);
    return append(fields, true, error);
}

// Eight fields; read needs seven and reads the in-round flag only when the eighth is present.
bool RunJournal::undone(const DrawResult& r, const Effects& effects, QString* error)
{
    QStringList fields{QStringLiteral("U"), QString::number(r.Number), r.Item};
    fields += effectFields(effects);
    fields += roundFields(effects, false);
    return append(fields, true, error);
}

// V carries the seed as hex, the settings and the public value, then each initial candidate as its
// own field; read takes everything from field 5 on as candidates. It is synced because a crash
// must not lose the seed.
bool RunJournal::roundBegun(const QString& recordPath, const VerifiableRound& round, QString* error)
{
    QStringList fields{QStringLiteral("V"), recordPath, QString::fromLatin1(round.seed().toHex()), round.settings(),
                       round.publicValue()};
    fields += round.initialCandidates();
    return append(fields, true, error);
}

// Not synced here. fdatasync flushes all of the file's data, so the next synced entry carries this
// one to disk.
bool RunJournal::roundPublicValue(const QString& value, QString* error)
{
    return append({QStringLiteral("W"), value}, false, error);
}

bool RunJournal::roundEnded(QString* error)
{
    return append({QStringLiteral("E")}, false, error);
}

// F tells read to drop every record so far, since they are saved elsewhere.
bool RunJournal::flushed(QString* error)
{
    return append({QStringLiteral("F")}, true, error);
}

// B carries the whole list. read makes it the new base and drops the changes recorded before it.
bool RunJournal::blockedReplaced(const RtfRuns& runs, QString* error)
{
    return append(QStringList{QStringLiteral("B")} + runsFields(runs), false, error);
}

// P clears, in read, the blocked base, the blocked changes and the exclusions, because they are
// now saved.
bool RunJournal::settingsSaved(QString* error)
{
    return append({QStringLiteral("P")}, true, error);
}

// The file is removed before its descriptor is closed, so the lock is held until the name is gone
// and leftOvers in another program cannot pick it up in between.
void RunJournal::finish()
{
    if (m_fd < 0)
        return;
    QFile::remove(m_path);
    ::close(m_fd);
    m_fd = -1;
    syncFolder(m_folder);
    m_path.clear();
}

// Parses entry by entry from the start. validBytes ends up just past the last entry whose checksum
// matched. An entry of a known kind with too few fields is still counted and checked but has no
// other effect.
RunJournal::Content RunJournal::read(QByteArrayView bytes)
{
    Content c;
    qsizetype from = 0;
    while (from < bytes.size()) {
        // The zero-filled room after the last entry.
        if (bytes[from] == '\0')
            break;
        // A missing newline before the data end means the entry was cut off mid-write.
        const qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) {
            c.torn = true; // the last line was being written
            break;
        }
        const QByteArrayView line = bytes.sliced(from, end - from);
        from = end + 1;
        bool ok = false;
        // The sum is parsed only when the line has at least five bytes and a space at index 4;
        // anything else counts as torn.
        const quint16 sum = line.size() >= 5 && line[4] == ' ' ? line.first(4).toByteArray().toUShort(&ok, 16) : 0;
        const QByteArrayView payload = ok ? line.sliced(5) : QByteArrayView();
        if (!ok || qChecksum(payload) != sum) {
            c.torn = true;
            break;
        }
        c.validBytes = from;
        const QString text = QString::fromUtf8(payload);
        QStringList f;
        for (const QStringView part : QStringView(text).split(u'\t'))
            f.append(unescapeField(part));
        ++c.entries;
        const QString kind = f.value(0);
        // The blocked flag at `at` records either an append (for a result) or a removal (for an
        // undo) of the item. The excluded flag stores the project's excluded text keyed by project
        // name.
        auto applyEffects = [&c](const QStringList& fields, qsizetype at, const QString& item, bool confirm) {
            if (fields.value(at) == u"1")
                c.blockedChanges.append({confirm, item});
            if (fields.value(at + 1) == u"1")
                c.excluded.insert(fields.value(at + 2), fields.value(at + 3));
        };
        if (kind == u"C" && f.size() >= 13) {
            DrawResult r;
            r.Number = f[1].toInt();
            r.DrawnAt = QDateTime::fromString(f[2], Qt::ISODateWithMs);
            r.ModeCaption = f[3];
            r.SourceName = f[4];
            r.Item = f[5];
            r.Picture = f[6];
            r.BatchLabel = f[7];
            r.InBatch = f[8] == u"1";
            c.records.append(r);
            applyEffects(f, 9, r.Item, true);
            // A step belongs to the newest open round, and only when the entry's in-round flag is
            // set.
            if (f.size() >= 16 && f[13] == u"1" && !c.openRounds.isEmpty())
                c.openRounds.last().steps.append({false, f[14].toLongLong(), f[15] == u"1", r.Item});
        } else if (kind == u"U" && f.size() >= 7) {
            // An undo takes back the newest result, so the newest record is dropped.
            if (!c.records.isEmpty())
                c.records.removeLast();
            applyEffects(f, 3, f[2], false);
            if (f.size() >= 8 && f[7] == u"1" && !c.openRounds.isEmpty())
                c.openRounds.last().steps.append({true, 0, false, f[2]});
        } else if (kind == u"V" && f.size() >= 5) {
            OpenRound round;
            round.recordPath = f[1];
            round.seed = QByteArray::fromHex(f[2].toLatin1());
            round.settings = f[3];
            round.publicValue = f[4];
            round.candidates = f.mid(5);
            c.openRounds.append(round);
        } else if (kind == u"W" && f.size() >= 2) {
            if (!c.openRounds.isEmpty())
                c.openRounds.last().publicValue = f[1];
        } else if (kind == u"E") {
            // The open round ended; "first": the earliest open one (a recovery finished it).
            if (!c.openRounds.isEmpty() && f.value(1) == u"first")
                c.openRounds.removeFirst();
            else if (!c.openRounds.isEmpty())
                c.openRounds.removeLast();
        } else if (kind == u"F") {
            c.records.clear();
        } else if (kind == u"B") {
            RtfRuns runs;
            // Fields are read in colour/text pairs, and an odd last field is ignored. For example,
            // "B", "ff0000", "Ann", "-", "Bob" gives Ann in 0xff0000 and Bob in the default
            // colour.
            for (qsizetype i = 1; i + 1 < f.size(); i += 2) {
                bool colorOk = false;
                const quint32 color = f[i].toUInt(&colorOk, 16);
                runs.append({f[i + 1], colorOk ? std::optional<quint32>(color) : std::nullopt});
            }
            c.blockedBase = runs;
            c.blockedChanges.clear();
        } else if (kind == u"P") {
            c.blockedBase.reset();
            c.blockedChanges.clear();
            c.excluded.clear();
        }
    }
    return c;
}

// A journal whose lock can be taken belongs to no running program. flock locks belong to the open
// file, so even this process's own open journal is refused. The lock is dropped again at once by
// close.
QStringList RunJournal::leftOvers(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({fileNamePattern()}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            out.append(path);
        ::close(fd);
    }
    return out;
}

// Gives an empty text when no journal was taken. Otherwise the text states only what the Recovery
// fields say was done.
QString RunJournal::Recovery::message() const
{
    if (journals == 0)
        return {};
    auto quoted = [](const QStringList& paths) {
        QStringList names;
        for (const QString& f : paths)
            names.append(u'“' + QDir::toNativeSeparators(f) + u'”');
        return names.join(u'、');
    };
    QString text = QStringLiteral("上次运行没有正常结束。已从运行日志恢复了") + QString::number(results) +
                   QStringLiteral("条抽取结果");
    if (!historyFiles.isEmpty())
        text += QStringLiteral("，写入了历史记录文件") + quoted(historyFiles);
    text += u'。';
    // Exactly what was brought back, and nothing that was not.
    QStringList restored;
    if (!excludedProjects.isEmpty()) {
        QStringList names;
        for (const QString& p : excludedProjects)
            names.append(u'“' + p + u'”');
        restored.append(QStringLiteral("数字项目") + names.join(u'、') + QStringLiteral("的排除数字"));
    }
    if (blockedList)
        restored.append(QStringLiteral("屏蔽名单"));
    if (!restored.isEmpty())
        text += restored.join(QStringLiteral("和")) + QStringLiteral("已恢复到那次运行的状态。");
    if (excludedLost)
        text += QStringLiteral("那次运行抽取的数字不属于任何已保存的数字项目，它们的排除没有保存，未能恢复（已抽的数字又回到了候选中）。");
    if (!verifiableRecords.isEmpty())
        text += QStringLiteral("\n\n那次运行中没有结束的可验证抽取已补全：种子已公开，") +
                QString::number(verifiableResults) + QStringLiteral("个结果按顺序写入了记录文件") +
                quoted(verifiableRecords) + QStringLiteral("，可以用 sortilo-verify 检查。");
    if (!problems.isEmpty())
        text += QStringLiteral("\n\n以下文件未能处理，运行日志保留到下次启动：\n") + problems.join(u'\n');
    return text;
}

namespace {

// Writes the record of a round the journal left open, with its seed disclosed; "" and the problem in
// *error when it cannot be written.
QString finishRound(const RunJournal::OpenRound& open, int* results, QString* error)
{
    // A seed of any other length cannot reproduce the round, so no record is written.
    if (open.seed.size() != Verifiable::SeedBytes) {
        *error = QStringLiteral("运行日志中可验证抽取的种子不完整，记录“") + QDir::toNativeSeparators(open.recordPath) +
                 QStringLiteral("”无法补全");
        return {};
    }
    // Steps are replayed in journal order, so the round ends in the same state as when the run
    // stopped.
    VerifiableRound round(open.settings, open.candidates, open.seed);
    round.setPublicValue(open.publicValue);
    for (const RunJournal::RoundStep& step : open.steps) {
        if (step.undo)
            round.addUndo(step.item);
        else
            round.addResult(step.index, step.item, step.removed);
    }
    *results = int(round.resultCount());
    const QString text = round.recordText(true);
    // The round's own record file is replaced atomically when its path is known; otherwise, or on
    // failure, a new record file is written and *error holds the problem from that last attempt.
    if (!open.recordPath.isEmpty() && WriteFileAtomically(open.recordPath, text.toUtf8(), error))
        return open.recordPath;
    // The round's own file could not be written (or never was): a new one beside the history.
    return WriteVerifiableRecordFile(text, error);
}

} // namespace

// Handles each journal in four stages: history, blocked list, exclusions, and open rounds. The
// blocked list and exclusions run only while every earlier stage succeeded. Open rounds are
// finished even after such a failure.
RunJournal::Recovery RunJournal::recoverLeftOvers()
{
    Recovery out;
    const QString folder = ProgramFolder();
    for (const QString& path : leftOvers(folder)) {
        // Held while it is recovered, so that a second program started meanwhile leaves it alone.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        // Counted even when the file then cannot be read, so that message reports the recovery.
        ++out.journals;
        QByteArray bytes;
        if (!ReadWholeFile(path, &bytes)) {
            out.problems.append(QStringLiteral("运行日志“") + QDir::toNativeSeparators(path) +
                                QStringLiteral("”无法读取"));
            ::close(fd);
            continue;
        }
        const Content c = read(bytes);
        bool ok = true;
        bool historyWritten = false;
        if (!c.records.isEmpty()) {
            QString error;
            const QString written = WriteRecoveredHistoryFile(c.records, &error);
            if (written.isEmpty()) {
                out.problems.append(error);
                ok = false;
            } else {
                out.results += int(c.records.size());
                out.historyFiles.append(written);
                historyWritten = true;
            }
        }
        if (ok && c.blockedTouched()) {
            // The base is the last B snapshot if there is one; otherwise it is the list saved on
            // disk. The changes are then applied in order.
            RtfRuns runs = c.blockedBase ? *c.blockedBase : Rtf::load(SettingsFiles::blockedListPath());
            for (const BlockedChange& change : c.blockedChanges) {
                if (change.append)
                    BlockedRuns::appendLine(runs, change.item, DrawSession::AutoBlockedColor);
                else
                    BlockedRuns::removeLastLine(runs, change.item);
            }
            QString error;
            if (!Rtf::save(SettingsFiles::blockedListPath(), runs, &error)) {
                out.problems.append(error);
                ok = false;
            } else {
                out.blockedList = true;
            }
        }
        if (ok && !c.excluded.isEmpty()) {
            const QString store = ProjectStore::filePath();
            if (std::optional<ProjectStore::Content> content = ProjectStore::read(store)) {
                QList<DrawProject> projects = content->projects;
                for (DrawProject& p : projects) {
                    // The restored text is cut to DrawProject::ExcludedChars characters.
                    if (const auto it = c.excluded.constFind(p.ProjectName); it != c.excluded.constEnd())
                        p.ExcludedText = it->left(DrawProject::ExcludedChars);
                }
                QString error;
                // The store is written only when something changed. When nothing changed, the
                // projects still count as restored.
                if (projects != content->projects && !ProjectStore::write(store, projects, &error)) {
                    out.problems.append(error);
                    ok = false;
                } else {
                    for (const DrawProject& p : projects) {
                        if (c.excluded.contains(p.ProjectName))
                            out.excludedProjects.append(p.ProjectName);
                    }
                }
                // Any exclusion that names no saved project cannot be restored.
                for (auto it = c.excluded.constBegin(); it != c.excluded.constEnd(); ++it) {
                    if (std::none_of(projects.cbegin(), projects.cend(),
                                     [&](const DrawProject& p) { return p.ProjectName == it.key(); }))
                        out.excludedLost = true;
                }
            } else {
                // An unreadable store loses every exclusion.
                out.excludedLost = true;
            }
        }
        int roundsFinished = 0;
        for (const OpenRound& open : c.openRounds) {
            QString error;
            int results = 0;
            const QString written = finishRound(open, &results, &error);
            if (written.isEmpty()) {
                out.problems.append(error);
                ok = false;
                break;
            }
            ++roundsFinished;
            out.verifiableRecords.append(written);
            out.verifiableResults += results;
        }
        // Everything succeeded, so the journal is deleted and the deletion made durable.
        if (ok) {
            QFile::remove(path);
            syncFolder(folder);
        } else if (historyWritten || roundsFinished > 0) {
            // The state is retried at the next start; the results are in their history file already, and
            // the rounds finished are not finished again.
            QByteArray kept = bytes.left(c.validBytes);
            if (historyWritten)
                kept += entryLine({QStringLiteral("F")});
            for (int i = 0; i < roundsFinished; ++i)
                kept += entryLine({QStringLiteral("E"), QStringLiteral("first")});
            WriteFileAtomically(path, kept);
        }
        ::close(fd);
    }
    return out;
}
