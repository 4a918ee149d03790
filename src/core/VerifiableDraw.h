#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Draws that anyone can check afterwards. Before the first draw of a source the candidate list and the
// settings that shaped it are fixed, a secret seed is taken from the system's random source and a
// commitment to it (its SHA-256) is shown together with the hash of the list; the organiser may add a
// public value called out by the audience. Each result is then derived from the seed, the public value,
// the list hash and the draw's sequence number by HMAC-SHA256, mapped onto the current candidates with
// rejection so that every candidate has exactly the same chance. At the end the seed is disclosed and the
// record (its own readable text format) lets the verifier recompute every result.
//
// Every result and undo line of the record carries a link of a hash chain that starts from the commitment,
// the list hash and the public value and takes in each line's sequence number, index, removed flag and
// item; the line that ends the round names the number of result lines and the last link. Deleting, adding,
// reordering or changing any line breaks the chain at that line. The last link is shown with the seed
// when it is disclosed, so that a record rewritten as a whole can be told from the one announced.
namespace Verifiable {

inline constexpr int SeedBytes = 32;

// A fresh secret seed from the operating system's random source.
QByteArray newSeed();
// SHA-256 of the seed (with a fixed prefix).
QByteArray commitment(const QByteArray& seed);
// SHA-256 of the settings text and the candidates in order, each length-prefixed.
QByteArray listHash(const QString& settings, const QStringList& candidates);
// The index in [0, n) of draw number seq (from 1); n must be at least 1.
qsizetype pickIndex(const QByteArray& seed, const QString& publicValue, const QByteArray& listHash, qint64 seq,
                    qsizetype n);

} // namespace Verifiable

// One round: the draws from one fixed list, from the commitment to the disclosure of the seed.
class VerifiableRound
{
public:
    VerifiableRound(QString settings, QStringList candidates, QByteArray seed = Verifiable::newSeed());

    const QString& settings() const { return m_settings; }
    const QStringList& initialCandidates() const { return m_initial; }
    const QByteArray& listHash() const { return m_listHash; }
    const QByteArray& commitment() const { return m_commitment; }
    const QByteArray& seed() const { return m_seed; }

    // Only before the first result.
    bool setPublicValue(const QString& value);
    const QString& publicValue() const { return m_public; }
    bool started() const { return m_nextSeq > 1; }

    // The candidates as the record says they are now (the initial list with the results taken out and
    // the undone ones put back).
    const QStringList& current() const { return m_current; }

    // The index of the next result among current(); -1 when the list is empty.
    qsizetype nextIndex() const;
    // Records the next result; removed: Confirm took the item out of the list.
    void addResult(qsizetype index, const QString& item, bool removed);
    // Records the undo of the last result.
    void addUndo(const QString& item);
    // The results recorded (undone ones included) and the last link of the chain.
    qint64 resultCount() const { return m_nextSeq - 1; }
    QByteArray chainValue() const;

    // The record: everything needed to re-check the round; the seed only when disclosed.
    QString recordText(bool discloseSeed) const;

private:
    QString m_settings;
    QStringList m_initial;
    QStringList m_current;
    QByteArray m_seed;
    QByteArray m_listHash;
    QByteArray m_commitment;
    QString m_public;
    qint64 m_nextSeq = 1;
    struct Event
    {
        bool undo = false;
        qint64 seq = 0;
        qsizetype index = 0;
        bool removed = false;
        QString item;
    };
    QList<Event> m_events; // the results and undos, in order
};

// What checking a record found.
struct VerifyOutcome
{
    bool ok = false;
    int rounds = 0;
    int results = 0;
    QString difference; // the first difference, in Chinese, naming the line
    int version = 0;    // of the record format
    QString caveat;     // a record of an older format: the guarantee it lacks, in Chinese
    QStringList lastLinks; // per round, the last link of its chain (hex), to compare with the one announced
};

// Checks every round of a record: the list hash, the seed against the commitment, and every result and
// undo in order. The first thing that does not follow ends the check.
VerifyOutcome VerifyRecord(const QString& text);

// Helpers of the record format: a text on one line (backslash, line feed, carriage return escaped) and back.
QString RecordEscape(const QString& text);
QString RecordUnescape(QStringView text);
