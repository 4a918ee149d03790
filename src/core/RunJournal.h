#pragma once

#include "core/DrawResult.h"
#include "core/Rtf.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The journal of one program run: every confirmed result and every undo goes to a file in the program
// folder and reaches the disk before the result counts as confirmed, so that a crash, a power cut or a
// killed process loses nothing. A normal exit removes the journal once the history is written; a journal
// found at start-up (its program no longer holds it) is turned into a history file and its state.
//
// One line per entry: a CRC-16 of the entry in four hex digits, a space, the fields separated by tabs
// (tab, line feed, carriage return and backslash escaped), a line feed. The file grows in zero-filled
// pieces; the first zero byte at the start of a line ends the entries. A line without its line feed or
// with a wrong checksum ends the reading: everything complete before it counts.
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
    struct Content
    {
        RunRecords records;                 // not yet written to a history file, in order
        std::optional<RtfRuns> blockedBase; // the list as last replaced; none: as pingbi.dat holds it
        QList<BlockedChange> blockedChanges;
        QMap<QString, QString> excluded; // project -> excluded numbers, since the settings were saved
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
        QStringList historyFiles;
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
