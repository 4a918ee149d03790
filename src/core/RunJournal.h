#pragma once

#include "core/DrawResult.h"
#include "core/Rtf.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class VerifiableRound;

// The journal of one program run: every confirmed result and every undo goes to a file in the program
// folder and reaches the disk before the result counts as confirmed, so that a crash, a power cut or a
// killed process loses nothing. A normal exit removes the journal once the history is written; a journal
// found at start-up (its program no longer holds it) is turned into a history file and its state.
//
// One line per entry: a CRC-16 of the entry in four hex digits, a space, the fields separated by tabs
// (tab, line feed, carriage return and backslash escaped), a line feed. The file grows in zero-filled
// pieces; the first zero byte at the start of a line ends the entries. A line without its line feed or
// with a wrong checksum ends the reading: everything complete before it counts.
//
// A verifiable round is in the journal too: its list, settings and seed when it begins (synced before
// its first result can show; the file is readable by its owner only), its public value, and with each
// result and undo what the round recorded; its end once the record file holds the disclosed seed. A
// round the journal leaves open is finished at the next start: its record file is written with the
// seed disclosed and every confirmed result in order.
class RunJournal
{
public:
    // What a confirm did besides recording the result.
    struct Effects
    {
        bool blocked = false;  // the result was appended to the blocked list (red)
        bool excluded = false; // the result joined the excluded numbers of a project
        QString project;       // that project
        QString excludedText;  // its excluded numbers afterwards
        bool inRound = false;  // the result (or undo) is part of the open verifiable round
        qsizetype roundIndex = 0; // a result's index among the round's candidates
        bool roundRemoved = false; // the result left the round's list
    };

    // A journal in the folder (with a trailing '/'); the file is made by the first entry.
    explicit RunJournal(const QString& folder);
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Each returns false (and a Chinese message naming the file in *error) when the entry could not be
    // written and synced. Results and undos are synced at once; the other entries go with the next sync.
    bool confirmed(const DrawResult& record, const Effects& effects, QString* error = nullptr);
    bool undone(const DrawResult& record, const Effects& effects, QString* error = nullptr);
    // The records were written to a history file (or cleared): none of them is to be recovered.
    bool flushed(QString* error = nullptr);
    // The blocked list was replaced as a whole (cleared, imported, edited, an entry set by hand).
    bool blockedReplaced(const RtfRuns& runs, QString* error = nullptr);
    // The settings files (pingbi.dat, Setting.lu) now hold the state of this run.
    bool settingsSaved(QString* error = nullptr);
    // A verifiable round began, its record (commitment, seed withheld) in the file; synced.
    bool roundBegun(const QString& recordPath, const VerifiableRound& round, QString* error = nullptr);
    // The public value of the open round (goes with the next sync, before the first result).
    bool roundPublicValue(const QString& value, QString* error = nullptr);
    // The open round's record holds the disclosed seed: nothing of it is left to finish.
    bool roundEnded(QString* error = nullptr);

    // Normal end: closes and removes the file.
    void finish();
    // The file (empty before the first entry).
    const QString& path() const { return m_path; }

    // ---- reading ----
    struct BlockedChange
    {
        bool append = true; // false: the last line equal to item goes
        QString item;
    };
    // A verifiable round begun and not ended, as the journal holds it.
    struct RoundStep
    {
        bool undo = false;
        qsizetype index = 0;
        bool removed = false;
        QString item;
    };
    struct OpenRound
    {
        QString recordPath;
        QByteArray seed;
        QString settings;
        QStringList candidates;
        QString publicValue;
        QList<RoundStep> steps;
    };
    struct Content
    {
        RunRecords records;                 // not yet written to a history file, in order
        std::optional<RtfRuns> blockedBase; // the list as last replaced; none: as pingbi.dat holds it
        QList<BlockedChange> blockedChanges;
        QMap<QString, QString> excluded; // project -> excluded numbers, since the settings were saved
        QList<OpenRound> openRounds;     // verifiable rounds whose record is not finished, in order
        int entries = 0;                 // complete entries read
        qsizetype validBytes = 0;        // the bytes up to the end of the last complete entry
        bool torn = false;               // something after the last complete entry was dropped
        bool blockedTouched() const { return blockedBase.has_value() || !blockedChanges.isEmpty(); }
    };
    static Content read(QByteArrayView bytes);

    // File names of journals are "sortilo-run-*.journal".
    static QString fileNamePattern();
    // Journals in the folder that no running program holds.
    static QStringList leftOvers(const QString& folder);

    // What a start-up recovery did.
    struct Recovery
    {
        int journals = 0;         // left-over journals found
        int results = 0;          // results recovered into history files
        bool blockedList = false; // pingbi.dat was rewritten
        QStringList excludedProjects; // projects whose excluded numbers were brought back in Setting.lu
        bool excludedLost = false;    // excluded numbers of a range that is no saved project (not kept)
        QStringList historyFiles;
        QStringList verifiableRecords; // record files of verifiable rounds finished (seed disclosed)
        int verifiableResults = 0;     // results in them
        QStringList problems; // Chinese lines naming the files that could not be read or written
        // "" when nothing was found; otherwise the one message for the user.
        QString message() const;
    };
    // Turns every left-over journal of ProgramFolder() into its history file (named as recovered),
    // brings pingbi.dat and the excluded numbers in Setting.lu to the state that run reached, and removes
    // the journal. A journal whose state cannot be written is kept for the next start.
    static Recovery recoverLeftOvers();

private:
    static constexpr qint64 AllocationBytes = 64 * 1024;
    bool append(const QStringList& fields, bool sync, QString* error);
    bool write(const QByteArray& line, bool sync, QString* error);
    bool open(QString* error);

    QString m_folder;
    QString m_path;
    int m_fd = -1;
    qint64 m_offset = 0;    // end of the entries
    qint64 m_allocated = 0; // size of the file
};
