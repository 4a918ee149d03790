#include "TestSupport.h"

#include "core/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
{
    SetProgramFolder(m_dir.path());
    MessageBox::clearHistory();
    InputBox::clearHistory();
}

TempProgramFolder::~TempProgramFolder() { SetProgramFolder({}); }

QString TempProgramFolder::path() const { return m_dir.path() + u'/'; }

void TempProgramFolder::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TempProgramFolder::writeGbk(const QString& relative, const QString& text) const
{
    writeBytes(relative, toGbk(text));
}

QByteArray TempProgramFolder::readBytes(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TestDataDir() { return QStringLiteral(SORTILO_TEST_DATA_DIR); }
