/*
 * Runs a draw that others can check afterwards, and checks the record of one. A VerifiableRound
 * keeps a secret random seed and shows only its SHA-256 commitment. It hashes the settings and
 * initial candidate list, and takes a public value that setPublicValue refuses to change once
 * started() is true. Each pick is an HMAC keyed with the seed over the public value, list hash and
 * sequence number, and every result and undo is folded into a SHA-256 chain that recordText writes
 * out link by link. VerifyRecord reads that text back, replays every pick from the disclosed seed,
 * recomputes the chain and stops at the first line that disagrees.
 */
#include "core/VerifiableDraw.h"

#include "core/PathHelpers.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <limits>
#include <optional>

namespace {

// The first line of a record; the number is the version of the format. Version 1 had no chain.
const QString RecordHeaderStem = QStringLiteral("sortilo 可验证抽取记录 ");
// The version recordText writes and the highest one VerifyRecord accepts; versions from 2 on are
// checked with chain links, version 1 without them.
constexpr int RecordVersion = 2;

// Appends the value as four big-endian bytes, so the hashed bytes do not depend on the machine's
// byte order: 258 becomes 00 00 01 02.
void appendU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The eight-byte big-endian counterpart, used for sequence numbers and indexes.
void appendU64(QByteArray& out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

// Appends the text as UTF-8 behind its byte length, so texts hashed one after another cannot be
// split differently: "ab" then "c" gives other bytes than "a" then "bc".
void appendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendU32(out, quint32(utf8.size()));
    out += utf8;
}

// Lower-case hex, two digits per byte; a 32-byte hash becomes the 64 digits parseLink expects.
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Applies a result to the list: removes the first equal item when Confirm did.
void applyResult(QStringList& list, const QString& item, bool removed)
{
    // A result that kept its item changes nothing; of several equal items only the first is
    // removed.
    if (removed) {
        const qsizetype i = list.indexOf(item);
        if (i >= 0)
            list.removeAt(i);
    }
}

// Applies an undo: the item comes back at the end unless an equal one is still there.
void applyUndo(QStringList& list, const QString& item)
{
    // Because the item goes back at the end, an undo changes the order of the list, so later picks
    // index a different arrangement; the verifier replays the same step to stay in step.
    const QString t = TrimFixedText(item);
    if (!list.contains(t))
        list.append(t);
}

// The first link of a round's chain.
QByteArray chainStart(const QByteArray& commitment, const QByteArray& listHash, const QString& publicValue)
{
    // The tag keeps this hash apart from the other SHA-256 uses here; commitment and list hash
    // have a fixed size, so only the public value needs its length.
    QByteArray data("sortilo-chain-v2");
    data += commitment;
    data += listHash;
    appendText(data, publicValue);
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// The link after a result (or, with undo, an undo of the item).
QByteArray chainNext(const QByteArray& link, bool undo, qint64 seq, qsizetype index, bool removed,
                     const QString& item)
{
    // Each link hashes the previous one, so changing, removing or reordering any earlier event
    // changes every later link.
    QByteArray data = link;
    data += undo ? 'U' : 'R';
    // An undo hashes only its tag and item; a result also binds its sequence number, index and
    // removed flag.
    if (!undo) {
        appendU64(data, quint64(seq));
        appendU64(data, quint64(index));
        data += removed ? '\1' : '\0';
    }
    appendText(data, item);
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

namespace Verifiable {

QByteArray newSeed()
{
    // Fills SeedBytes bytes from the operating system's random source, written as 32-bit words.
    QByteArray seed(SeedBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(seed.data()),
                                         reinterpret_cast<quint32*>(seed.data() + SeedBytes));
    return seed;
}

QByteArray commitment(const QByteArray& seed)
{
    // Publishing this hash before the draw fixes the seed without revealing it; VerifyRecord
    // checks the disclosed seed against it.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("sortilo-commit-v1"));
    h.addData(seed);
    return h.result();
}

QByteArray listHash(const QString& settings, const QStringList& candidates)
{
    // Binds the settings, the number of candidates and each candidate in order; the count and
    // length prefixes keep one name split into two from hashing the same.
    QByteArray data("sortilo-list-v1");
    appendText(data, settings);
    appendU32(data, quint32(candidates.size()));
    for (const QString& c : candidates)
        appendText(data, c);
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

qsizetype pickIndex(const QByteArray& seed, const QString& publicValue, const QByteArray& listHash, qint64 seq,
                    qsizetype n)
{
    // With zero or one candidate there is nothing to choose; nextIndex and the verifier deal with
    // an empty list before calling.
    if (n <= 1)
        return 0;
    // The largest multiple of n that fits: values at or above it are rejected, so no index is favoured.
    const quint64 range = quint64(n);
    // limit + 1 is the count of accepted values and a multiple of n. For n = 3, 2^64 − 1 leaves
    // remainder 0, so limit = 2^64 − 2 and 2^64 − 1 values are accepted; for n = 2 the subtracted
    // term is 0 and every value is accepted.
    const quint64 limit =
        std::numeric_limits<quint64>::max() - (std::numeric_limits<quint64>::max() % range + 1) % range;
    // The message binds the public value, list hash and sequence number, so one seed gives an
    // unrelated pick for each result and each list.
    QByteArray message("sortilo-draw-v1");
    appendText(message, publicValue);
    message += listHash;
    appendU64(message, quint64(seq));
    // Only the attempt counter changes between tries; the message is cut back to this length
    // before each one.
    const qsizetype fixed = message.size();
    for (quint32 attempt = 0;; ++attempt) {
        message.truncate(fixed);
        appendU32(message, attempt);
        // The seed is the HMAC key: without it no pick can be predicted, with it anyone can repeat
        // every pick.
        const QByteArray mac = QMessageAuthenticationCode::hash(message, seed, QCryptographicHash::Sha256);
        // The first eight of the 32 bytes, read big-endian; a value above limit leads to another
        // attempt, which happens with a chance below n in 2^64.
        const quint64 v = qFromBigEndian<quint64>(mac.constData());
        if (v <= limit)
            return qsizetype(v % range);
    }
}

} // namespace Verifiable

// Fits a text on one record line: a backslash, LF or CR becomes a backslash followed by a
// backslash, n or r, so a, LF, b is written as a, backslash, n, b.
QString RecordEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// Reverses RecordEscape: a backslash takes the next character, turning n into LF, r into CR and
// anything else, a backslash included, into itself; a backslash at the very end stays.
QString RecordUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar n = text[++i];
        out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    }
    return out;
}

VerifiableRound::VerifiableRound(QString settings, QStringList candidates, QByteArray seed)
    : m_settings(std::move(settings)), m_initial(std::move(candidates)), m_current(m_initial), m_seed(std::move(seed))
{
    // List hash and commitment are computed once, from the initial list and the seed; m_current
    // starts as that list and picks then shrink or regrow it.
    m_listHash = Verifiable::listHash(m_settings, m_initial);
    m_commitment = Verifiable::commitment(m_seed);
}

bool VerifiableRound::setPublicValue(const QString& value)
{
    // The public value enters every pick and the first chain link, so once the round has started
    // the call returns false and keeps the old value.
    if (started())
        return false;
    m_public = value;
    return true;
}

qsizetype VerifiableRound::nextIndex() const
{
    // Returns -1 for an empty list; otherwise the pick for the next sequence number over the
    // current list. It does not advance the sequence, so two calls give the same index.
    if (m_current.isEmpty())
        return -1;
    return Verifiable::pickIndex(m_seed, m_public, m_listHash, m_nextSeq, m_current.size());
}

void VerifiableRound::addResult(qsizetype index, const QString& item, bool removed)
{
    // The event keeps the sequence it used; only results advance m_nextSeq, so an undo consumes no
    // sequence number, as VerifyRecord expects.
    m_events.append({false, m_nextSeq, index, removed, item});
    ++m_nextSeq;
    applyResult(m_current, item, removed);
}

void VerifiableRound::addUndo(const QString& item)
{
    // Undo events carry zero sequence and index, which chainNext leaves out for undos.
    m_events.append({true, 0, 0, false, item});
    applyUndo(m_current, item);
}

QByteArray VerifiableRound::chainValue() const
{
    // The chain is rebuilt from its start on every call, so its cost grows with the number of
    // events.
    QByteArray link = chainStart(m_commitment, m_listHash, m_public);
    for (const Event& e : m_events)
        link = chainNext(link, e.undo, e.seq, e.index, e.removed, e.item);
    return link;
}

QString VerifiableRound::recordText(bool discloseSeed) const
{
    QStringList lines{RecordHeaderStem + QString::number(RecordVersion), QStringLiteral("轮次开始")};
    // Settings go one line each and VerifyRecord joins them with LF again, so the list hash it
    // recomputes matches.
    for (const QString& line : m_settings.split(u'\n'))
        lines.append(QStringLiteral("设置 ") + RecordEscape(line));
    for (const QString& c : m_initial)
        lines.append(QStringLiteral("候选 ") + RecordEscape(c));
    lines.append(QStringLiteral("名单哈希 ") + hex(m_listHash));
    lines.append(QStringLiteral("承诺 ") + hex(m_commitment));
    lines.append(QStringLiteral("公开值 ") + RecordEscape(m_public));
    // Each line: its fields, its link, then the item (which may hold spaces) last.
    QByteArray link = chainStart(m_commitment, m_listHash, m_public);
    for (const Event& e : m_events) {
        link = chainNext(link, e.undo, e.seq, e.index, e.removed, e.item);
        if (e.undo)
            lines.append(QStringLiteral("撤消 ") + hex(link) + u' ' + RecordEscape(e.item));
        else
            lines.append(QStringLiteral("结果 ") + QString::number(e.seq) + u' ' + QString::number(e.index) + u' ' +
                         (e.removed ? u'1' : u'0') + u' ' + hex(link) + u' ' + RecordEscape(e.item));
    }
    // Without the seed the record can be shown while the draw runs, but VerifyRecord then stops at
    // this line.
    lines.append(QStringLiteral("种子 ") + (discloseSeed ? hex(m_seed) : QStringLiteral("未公开")));
    // The verifier compares this number with its count of result lines, undone ones included, and
    // this link with the last one it computes.
    lines.append(QStringLiteral("轮次结束 ") + QString::number(resultCount()) + u' ' + hex(link));
    // Lines end in CR LF, the last one too; VerifyRecord also accepts LF alone.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {

// The round being checked: what its lines have given so far, then the working list and sequence as
// the replay moves them.
struct RoundCheck
{
    QStringList settings;
    QStringList candidates;
    QStringList current;
    QByteArray listHash;
    QByteArray commitment;
    QByteArray seed;
    QString publicValue;
    QStringList live; // results not undone, in order
    // The replay expects the first result line to carry sequence 1.
    qint64 nextSeq = 1;
    // Set at the first comparison of the list hash, so it runs once and the closing line can tell
    // whether a list hash line came.
    bool hashChecked = false;
    // Events waiting for the seed (it comes last in the round).
    struct Event
    {
        // The record line a failure names.
        int line;
        bool undo;
        qint64 seq;
        qsizetype index;
        bool removed;
        QString item;
        // Empty when the line held no parsable link.
        QByteArray link; // the link the line carries (format 2)
    };
    QList<Event> events;
};

QString at(int line)
{
    // Prefix of every failure message, naming the record line counted from 1.
    return QStringLiteral("第") + QString::number(line) + QStringLiteral("行：");
}

// A link as the record writes it: 64 hex digits; empty when the text is not one.
QByteArray parseLink(QStringView text)
{
    // A wrong length or any non-hex character gives an empty link, which never equals a computed
    // 32-byte link.
    if (text.size() != 64)
        return {};
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

VerifyOutcome VerifyRecord(const QString& text)
{
    VerifyOutcome out;
    // Splitting at LF and dropping a trailing CR reads both CR LF and LF records; trailing empty
    // lines go, so a final line end adds no line.
    QStringList lines = text.split(QStringLiteral("\n"));
    for (QString& l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Records the failure with its line and returns a copy of the outcome, which the caller
    // returns at once.
    auto fail = [&out](int line, const QString& what) {
        out.ok = false;
        out.difference = at(line) + what;
        return out;
    };
    const QString header = RecordHeaderStem + QString::number(RecordVersion);
    if (lines.isEmpty() || !lines.first().startsWith(RecordHeaderStem))
        return fail(1, QStringLiteral("不是可验证抽取记录（缺少文件头“") + header + QStringLiteral("”）"));
    bool versionOk = false;
    out.version = QStringView(lines.first()).sliced(RecordHeaderStem.size()).toInt(&versionOk);
    // A header whose rest is no whole number, or a number outside 1 to RecordVersion, stops here.
    if (!versionOk || out.version < 1 || out.version > RecordVersion)
        return fail(1, QStringLiteral("记录格式的版本“") + lines.first().mid(RecordHeaderStem.size()) +
                           QStringLiteral("”本程序不认识（认识第1到第") + QString::number(RecordVersion) +
                           QStringLiteral("版）"));
    const bool chained = out.version >= 2;

    std::optional<RoundCheck> round;
    for (int i = 1; i < lines.size(); ++i) {
        const int n = i + 1;
        const QString& line = lines[i];
        // Each line is a key up to its first space and a value after it; a line without a space is
        // all key.
        const qsizetype space = line.indexOf(u' ');
        const QString key = space < 0 ? line : line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        if (key == u"轮次开始") {
            if (round)
                return fail(n, QStringLiteral("上一轮没有结束"));
            round.emplace();
            continue;
        }
        if (!round)
            return fail(n, QStringLiteral("不在任何一轮之内：") + line);
        RoundCheck& r = *round;
        auto checkHash = [&]() -> bool {
            if (r.hashChecked)
                return true;
            r.hashChecked = true;
            return Verifiable::listHash(r.settings.join(u'\n'), r.candidates) == r.listHash;
        };
        if (key == u"设置") {
            r.settings.append(RecordUnescape(value));
        } else if (key == u"候选") {
            r.candidates.append(RecordUnescape(value));
        } else if (key == u"名单哈希") {
            // The working list starts from the candidates read so far, so candidate lines must
            // come before this line.
            r.listHash = QByteArray::fromHex(value.toLatin1());
            r.current = r.candidates;
            if (!checkHash())
                return fail(n, QStringLiteral("名单哈希与记录中的候选名单或设置不符（名单或设置被改动）"));
        } else if (key == u"承诺") {
            r.commitment = QByteArray::fromHex(value.toLatin1());
        } else if (key == u"公开值") {
            r.publicValue = RecordUnescape(value);
        } else if (key == u"结果") {
            // Format 1: sequence index removed item; format 2: sequence index removed link item. A line
            // of format 2 without its link reads as format 1 and fails at the chain.
            const QStringList parts = value.split(u' ');
            // For "3 1 0 <64 hex digits> 张 三" the link parses and the item starts at the fifth
            // field, keeping its space.
            const QByteArray link = chained ? parseLink(parts.value(3)) : QByteArray();
            const int itemField = link.isEmpty() ? 3 : 4;
            bool ok1 = false, ok2 = false;
            // The event is built before its fields are checked; the check below rejects it when
            // fields are missing or a number does not parse. A removed field other than 1 reads as
            // not removed.
            RoundCheck::Event e{n,
                                false,
                                parts.value(0).toLongLong(&ok1),
                                parts.value(1).toLongLong(&ok2),
                                parts.value(2) == u"1",
                                RecordUnescape(value.section(u' ', itemField)),
                                link};
            if (parts.size() < itemField + 1 || !ok1 || !ok2)
                return fail(n, QStringLiteral("结果行的格式不对：") + line);
            r.events.append(e);
        } else if (key == u"撤消") {
            // An undo line is its link and item, or only the item when the first field is no link.
            const QByteArray link = chained ? parseLink(value.section(u' ', 0, 0)) : QByteArray();
            r.events.append({n, true, 0, 0, false, RecordUnescape(link.isEmpty() ? value : value.section(u' ', 1)), link});
        } else if (key == u"种子") {
            r.seed = QByteArray::fromHex(value.toLatin1());
            // The seed must be exactly SeedBytes long and match the commitment; the events wait
            // until the closing line, once the seed is known.
            if (value == u"未公开" || r.seed.size() != Verifiable::SeedBytes)
                return fail(n, QStringLiteral("种子没有公开，无法验证"));
            if (Verifiable::commitment(r.seed) != r.commitment)
                return fail(n, QStringLiteral("种子与抽取前公布的承诺值不符（种子被改动）"));
        } else if (key == u"轮次结束") {
            // Picks can be repeated only with a seed and a checked list hash.
            if (r.seed.isEmpty())
                return fail(n, QStringLiteral("这一轮没有种子"));
            if (!r.hashChecked)
                return fail(n, QStringLiteral("这一轮没有名单哈希"));
            int roundResults = 0;
            // First every result must follow from the seed, in order.
            for (const RoundCheck::Event& e : r.events) {
                if (e.undo) {
                    // An undo must name the last result still in force; it takes that result back
                    // and returns the item to the working list, as addUndo did.
                    if (r.live.isEmpty() || r.live.last() != e.item)
                        return fail(e.line,
                                    QStringLiteral("撤消的“") + e.item + QStringLiteral("”不是最后一个有效结果"));
                    r.live.removeLast();
                    applyUndo(r.current, e.item);
                    continue;
                }
                // Undos take no sequence number, so results must count up by one without gaps.
                if (e.seq != r.nextSeq)
                    return fail(e.line, QStringLiteral("结果的序号应为") + QString::number(r.nextSeq) +
                                            QStringLiteral("，记录为") + QString::number(e.seq) +
                                            QStringLiteral("（结果被删除、插入或调换了顺序）"));
                if (r.current.isEmpty())
                    return fail(e.line, QStringLiteral("候选名单已空，不可能再有结果"));
                // The pick is redone over the list as the replay has it; both the index and the
                // item at that index must match the line.
                const qsizetype index =
                    Verifiable::pickIndex(r.seed, r.publicValue, r.listHash, e.seq, r.current.size());
                if (index != e.index || r.current[index] != e.item)
                    return fail(e.line, QStringLiteral("第") + QString::number(e.seq) + QStringLiteral("个结果应为“") +
                                            r.current[index] + QStringLiteral("”（第") + QString::number(index + 1) +
                                            QStringLiteral("个候选），记录为“") + e.item + QStringLiteral("”"));
                r.live.append(e.item);
                applyResult(r.current, e.item, e.removed);
                ++r.nextSeq;
                ++roundResults;
            }
            // Then the chain: it binds what the picks do not (a removed flag, an undo, the last lines).
            if (chained) {
                QByteArray link = chainStart(r.commitment, r.listHash, r.publicValue);
                // Each line's stored link must equal the recomputed one, so the first changed line
                // is the one named.
                for (const RoundCheck::Event& e : r.events) {
                    link = chainNext(link, e.undo, e.seq, e.index, e.removed, e.item);
                    if (link != e.link)
                        return fail(e.line, QStringLiteral("链值不符：这一行或它前面的结果、撤消行被改动、删除、插入或"
                                                           "调换了顺序（例如“移出”标记被改）"));
                }
                const QStringList end = value.split(u' ');
                bool countOk = false;
                const int count = end.value(0).toInt(&countOk);
                // The closing line must hold exactly a count and a link.
                if (!countOk || end.size() != 2)
                    return fail(n, QStringLiteral("“轮次结束”行缺少结果行数和最后的链值"));
                // The count covers result lines, undone ones included, so deleting final result
                // lines fails here even though the picks before them still match.
                if (count != roundResults)
                    return fail(n, QStringLiteral("这一轮应有") + QString::number(count) +
                                       QStringLiteral("个结果行，记录中有") + QString::number(roundResults) +
                                       QStringLiteral("个（结果行被删除或添加）"));
                if (parseLink(end[1]) != link)
                    return fail(n, QStringLiteral("最后的链值不符（末尾的结果或撤消行被删除或添加）"));
                out.lastLinks.append(hex(link));
            }
            // Totals add up over rounds; resetting the round lets another round start line follow.
            out.results += roundResults;
            ++out.rounds;
            round.reset();
        } else {
            return fail(n, QStringLiteral("无法识别的行：") + line);
        }
    }
    // Text ending inside an open round, or holding no round at all, fails at its last line.
    if (round)
        return fail(int(lines.size()), QStringLiteral("记录在一轮的中间结束（缺少“轮次结束”）"));
    if (out.rounds == 0)
        return fail(int(lines.size()), QStringLiteral("记录中没有任何一轮抽取"));
    // A version 1 record passes, but with this caveat, since nothing binds its count, removed
    // flags or undos.
    if (!chained)
        out.caveat = QStringLiteral("这是旧格式（第1版）的记录：每个结果都由种子推出，但结果的个数、“移出”标记和撤消"
                                    "没有受到保护，删除末尾的结果行或改动最后一个结果的“移出”标记不会被发现。");
    out.ok = true;
    return out;
}
