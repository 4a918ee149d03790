#include "core/VerifiableDraw.h"

#include "core/PathHelpers.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <limits>
#include <optional>

namespace {

const QString RecordHeader = QStringLiteral("sortilo 可验证抽取记录 1");

void appendU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendU64(QByteArray& out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

void appendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendU32(out, quint32(utf8.size()));
    out += utf8;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Applies a result to the list: removes the first equal item when Confirm did.
void applyResult(QStringList& list, const QString& item, bool removed)
{
    if (removed) {
        const qsizetype i = list.indexOf(item);
        if (i >= 0)
            list.removeAt(i);
    }
}

// Applies an undo: the item comes back at the end unless an equal one is still there.
void applyUndo(QStringList& list, const QString& item)
{
    const QString t = TrimFixedText(item);
    if (!list.contains(t))
        list.append(t);
}

} // namespace

namespace Verifiable {

QByteArray newSeed()
{
    QByteArray seed(SeedBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(seed.data()),
                                         reinterpret_cast<quint32*>(seed.data() + SeedBytes));
    return seed;
}

QByteArray commitment(const QByteArray& seed)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("sortilo-commit-v1"));
    h.addData(seed);
    return h.result();
}

QByteArray listHash(const QString& settings, const QStringList& candidates)
{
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
    if (n <= 1)
        return 0;
    // The largest multiple of n that fits: values at or above it are rejected, so no index is favoured.
    const quint64 range = quint64(n);
    const quint64 limit =
        std::numeric_limits<quint64>::max() - (std::numeric_limits<quint64>::max() % range + 1) % range;
    QByteArray message("sortilo-draw-v1");
    appendText(message, publicValue);
    message += listHash;
    appendU64(message, quint64(seq));
    const qsizetype fixed = message.size();
    for (quint32 attempt = 0;; ++attempt) {
        message.truncate(fixed);
        appendU32(message, attempt);
        const QByteArray mac = QMessageAuthenticationCode::hash(message, seed, QCryptographicHash::Sha256);
        const quint64 v = qFromBigEndian<quint64>(mac.constData());
        if (v <= limit)
            return qsizetype(v % range);
    }
}

} // namespace Verifiable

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
    m_listHash = Verifiable::listHash(m_settings, m_initial);
    m_commitment = Verifiable::commitment(m_seed);
}

bool VerifiableRound::setPublicValue(const QString& value)
{
    if (started())
        return false;
    m_public = value;
    return true;
}

qsizetype VerifiableRound::nextIndex() const
{
    if (m_current.isEmpty())
        return -1;
    return Verifiable::pickIndex(m_seed, m_public, m_listHash, m_nextSeq, m_current.size());
}

void VerifiableRound::addResult(qsizetype index, const QString& item, bool removed)
{
    m_events.append(QStringLiteral("结果 ") + QString::number(m_nextSeq) + u' ' + QString::number(index) + u' ' +
                    (removed ? u'1' : u'0') + u' ' + RecordEscape(item));
    ++m_nextSeq;
    applyResult(m_current, item, removed);
}

void VerifiableRound::addUndo(const QString& item)
{
    m_events.append(QStringLiteral("撤消 ") + RecordEscape(item));
    applyUndo(m_current, item);
}

QString VerifiableRound::recordText(bool discloseSeed) const
{
    QStringList lines{RecordHeader, QStringLiteral("轮次开始")};
    for (const QString& line : m_settings.split(u'\n'))
        lines.append(QStringLiteral("设置 ") + RecordEscape(line));
    for (const QString& c : m_initial)
        lines.append(QStringLiteral("候选 ") + RecordEscape(c));
    lines.append(QStringLiteral("名单哈希 ") + hex(m_listHash));
    lines.append(QStringLiteral("承诺 ") + hex(m_commitment));
    lines.append(QStringLiteral("公开值 ") + RecordEscape(m_public));
    lines += m_events;
    lines.append(QStringLiteral("种子 ") + (discloseSeed ? hex(m_seed) : QStringLiteral("未公开")));
    lines.append(QStringLiteral("轮次结束"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {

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
    qint64 nextSeq = 1;
    bool hashChecked = false;
    // Events waiting for the seed (it comes last in the round).
    struct Event
    {
        int line;
        bool undo;
        qint64 seq;
        qsizetype index;
        bool removed;
        QString item;
    };
    QList<Event> events;
};

QString at(int line)
{
    return QStringLiteral("第") + QString::number(line) + QStringLiteral("行：");
}

} // namespace

VerifyOutcome VerifyRecord(const QString& text)
{
    VerifyOutcome out;
    QStringList lines = text.split(QStringLiteral("\n"));
    for (QString& l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    auto fail = [&out](int line, const QString& what) {
        out.ok = false;
        out.difference = at(line) + what;
        return out;
    };
    if (lines.isEmpty() || lines.first() != RecordHeader)
        return fail(1, QStringLiteral("不是可验证抽取记录（缺少文件头“") + RecordHeader + QStringLiteral("”）"));

    std::optional<RoundCheck> round;
    for (int i = 1; i < lines.size(); ++i) {
        const int n = i + 1;
        const QString& line = lines[i];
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
            r.listHash = QByteArray::fromHex(value.toLatin1());
            r.current = r.candidates;
            if (!checkHash())
                return fail(n, QStringLiteral("名单哈希与记录中的候选名单或设置不符（名单或设置被改动）"));
        } else if (key == u"承诺") {
            r.commitment = QByteArray::fromHex(value.toLatin1());
        } else if (key == u"公开值") {
            r.publicValue = RecordUnescape(value);
        } else if (key == u"结果") {
            const QStringList parts = value.split(u' ');
            bool ok1 = false, ok2 = false;
            RoundCheck::Event e{n,
                                false,
                                parts.value(0).toLongLong(&ok1),
                                parts.value(1).toLongLong(&ok2),
                                parts.value(2) == u"1",
                                RecordUnescape(value.section(u' ', 3))};
            if (parts.size() < 4 || !ok1 || !ok2)
                return fail(n, QStringLiteral("结果行的格式不对：") + line);
            r.events.append(e);
        } else if (key == u"撤消") {
            r.events.append({n, true, 0, 0, false, RecordUnescape(value)});
        } else if (key == u"种子") {
            r.seed = QByteArray::fromHex(value.toLatin1());
            if (value == u"未公开" || r.seed.size() != Verifiable::SeedBytes)
                return fail(n, QStringLiteral("种子没有公开，无法验证"));
            if (Verifiable::commitment(r.seed) != r.commitment)
                return fail(n, QStringLiteral("种子与抽取前公布的承诺值不符（种子被改动）"));
        } else if (key == u"轮次结束") {
            if (r.seed.isEmpty())
                return fail(n, QStringLiteral("这一轮没有种子"));
            if (!r.hashChecked)
                return fail(n, QStringLiteral("这一轮没有名单哈希"));
            for (const RoundCheck::Event& e : r.events) {
                if (e.undo) {
                    if (r.live.isEmpty() || r.live.last() != e.item)
                        return fail(e.line,
                                    QStringLiteral("撤消的“") + e.item + QStringLiteral("”不是最后一个有效结果"));
                    r.live.removeLast();
                    applyUndo(r.current, e.item);
                    continue;
                }
                if (e.seq != r.nextSeq)
                    return fail(e.line, QStringLiteral("结果的序号应为") + QString::number(r.nextSeq) +
                                            QStringLiteral("，记录为") + QString::number(e.seq) +
                                            QStringLiteral("（结果被删除、插入或调换了顺序）"));
                if (r.current.isEmpty())
                    return fail(e.line, QStringLiteral("候选名单已空，不可能再有结果"));
                const qsizetype index =
                    Verifiable::pickIndex(r.seed, r.publicValue, r.listHash, e.seq, r.current.size());
                if (index != e.index || r.current[index] != e.item)
                    return fail(e.line, QStringLiteral("第") + QString::number(e.seq) + QStringLiteral("个结果应为“") +
                                            r.current[index] + QStringLiteral("”（第") + QString::number(index + 1) +
                                            QStringLiteral("个候选），记录为“") + e.item + QStringLiteral("”"));
                r.live.append(e.item);
                applyResult(r.current, e.item, e.removed);
                ++r.nextSeq;
                ++out.results;
            }
            ++out.rounds;
            round.reset();
        } else {
            return fail(n, QStringLiteral("无法识别的行：") + line);
        }
    }
    if (round)
        return fail(int(lines.size()), QStringLiteral("记录在一轮的中间结束（缺少“轮次结束”）"));
    if (out.rounds == 0)
        return fail(int(lines.size()), QStringLiteral("记录中没有任何一轮抽取"));
    out.ok = true;
    return out;
}
