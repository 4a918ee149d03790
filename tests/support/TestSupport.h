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

// The folder of the checked-in test fixtures.
QString TestDataDir();
