#pragma once

// The shared benchmark files (big.xlsx, bank.docx, names.txt), made once per run by
// make_fixtures.py with Debian's python3-openpyxl and python3-docx, and the timing of one run of
// a program in a fresh process (the cold case).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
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

// One run of a program in a new process: its whole wall time, and the milliseconds it reports
// for its own work on the last line of its output ("... total 41.2 ms ..." from office_first_read,
// "... 123.4 ms" from the Python anchors run with --time). False when it failed.
struct ProcessRun
{
    double wholeMs = 0;
    double inProcessMs = 0;
};
inline bool runTimed(const QString& program, const QStringList& arguments, ProcessRun* run)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    run->wholeMs = double(timer.nsecsElapsed()) / 1e6;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    const QString last = out.mid(out.lastIndexOf(u'\n') + 1);
    static const QRegularExpression total(QStringLiteral("total ([0-9.]+) ms"));
    static const QRegularExpression trailing(QStringLiteral("([0-9.]+) ms$"));
    QRegularExpressionMatch m = total.match(last);
    if (!m.hasMatch())
        m = trailing.match(last);
    if (!m.hasMatch())
        return false;
    run->inProcessMs = m.captured(1).toDouble();
    return true;
}

// Runs the program once per iteration, each time in a fresh process. With manualTime the
// iteration's time is the work the program reports for itself (the benchmark must use
// UseManualTime()). The means of both times go into *wholeMs and *inProcessMs; false (and the
// benchmark skipped) when a run failed.
inline bool runEachIteration(benchmark::State& state, const QString& program, const QStringList& arguments,
                             bool manualTime, double* wholeMs, double* inProcessMs)
{
    double whole = 0;
    double inside = 0;
    for (auto _ : state) {
        ProcessRun run;
        if (!runTimed(program, arguments, &run)) {
            state.SkipWithError((program + QStringLiteral(" failed")).toUtf8().constData());
            return false;
        }
        if (manualTime)
            state.SetIterationTime(run.inProcessMs / 1e3);
        whole += run.wholeMs;
        inside += run.inProcessMs;
    }
    *wholeMs = whole / double(state.iterations());
    *inProcessMs = inside / double(state.iterations());
    return true;
}

} // namespace BenchFixtures
