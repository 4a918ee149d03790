#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for one test: created empty, made the program folder, removed after.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const; // with a trailing '/'
    QString file(const QString& relative) const { return path() + relative; }

    // Writes raw bytes below the folder, creating sub-folders.
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    // Writes text as GBK; lines joined with CR LF when given as a list.
    void writeGbk(const QString& relative, const QString& text) const;
    QByteArray readBytes(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// A small tmpfs mounted on an empty temporary folder, which becomes the program folder; unmounted after.
// Mounting needs root (CI runs as root); where it is refused, mounted() is false and skipReason() says why.
class SmallDiskProgramFolder
{
public:
    explicit SmallDiskProgramFolder(int kilobytes = 64);
    ~SmallDiskProgramFolder();
    SmallDiskProgramFolder(const SmallDiskProgramFolder&) = delete;
    SmallDiskProgramFolder& operator=(const SmallDiskProgramFolder&) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const; // with a trailing '/'
    QString file(const QString& relative) const { return path() + relative; }
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    QByteArray readBytes(const QString& relative) const;
    // Every name below the folder (relative paths, sorted), the filler excluded.
    QStringList allFiles() const;

    // Fills the file system to its last byte with a filler file.
    void fill() const;
    // Mounts it read-only; false when that is refused.
    bool makeReadOnly() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};

// The folder of the checked-in test fixtures.
QString TestDataDir();
