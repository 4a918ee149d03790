#pragma once

// The shared benchmark files (big.xlsx, bank.docx, names.txt), made once per run by
// make_fixtures.py with Debian's python3-openpyxl and python3-docx.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace BenchFixtures {

inline const char* const Python = "/usr/bin/python3";

class Files
{
public:
    Files()
    {
        QProcess p;
        p.start(QString::fromUtf8(Python), {QStringLiteral(SORTILO_BENCH_DIR "/make_fixtures.py"), m_dir.path()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            m_error = QStringLiteral("make_fixtures.py failed (needs python3-openpyxl python3-docx): ") +
                      QString::fromLocal8Bit(p.readAllStandardError());
        }
    }
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_error;
};

inline const Files& fixtures()
{
    static Files f;
    return f;
}

} // namespace BenchFixtures
