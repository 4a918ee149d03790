#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;
class QTimer;

// LibreOffice run headless for what our own readers and writers do not cover: the legacy .doc and
// .xls formats, PDF, and printing. Every run starts its own soffice with a private, fresh profile
// folder (so a LibreOffice the user has open is never reached, forwarded to or ended), in a process
// group of its own that is ended whole when the run is over, and under a time limit. Conversions
// happen in a temporary folder; the result reaches its destination only once it is complete.
// Windows use LibreOfficeJob, which never blocks; the calls here block the calling thread until the
// run is over, without running an event loop (tools, worker threads, start-up probes).
class LibreOffice
{
public:
    static constexpr int DefaultTimeoutMs = 120000;

    // The soffice program: PATH, /usr/bin/soffice, /usr/lib/libreoffice/program/soffice; "" if none.
    static QString program();
    static bool isAvailable() { return !program().isEmpty(); }

    // Converts source into format ("pdf", "docx", "xlsx", "doc", "xls", "ods", or with a filter
    // "csv:...") and writes the result to destination, replacing it. False with *error when
    // LibreOffice is missing, fails, produces nothing or runs out of time; destination is then
    // left as it was.
    static bool convert(const QString& source, const QString& format, const QString& destination,
                        QString* error = nullptr, int timeoutMs = DefaultTimeoutMs);

    // Prints a document on the named printer (CUPS name).
    static bool print(const QString& document, const QString& printer, QString* error = nullptr,
                      int timeoutMs = DefaultTimeoutMs);

    // "LibreOffice 7.4" from `soffice --version`; "" when there is none. Asked once, then cached.
    static QString version();

    // Tests: run another program instead of soffice ("" restores the search) and forget the cache.
    static void setProgramForTesting(const QString& program);
};

// One conversion or print job that does not block: it starts from the event loop, runs soffice (and,
// for printing, CUPS's lp) as child processes, and reports once with finished(), always from the event
// loop. cancel() or deleting the job ends its process group at once.
class LibreOfficeJob : public QObject
{
    Q_OBJECT

public:
    // Converts source into format and writes destination, as LibreOffice::convert does.
    static LibreOfficeJob* convert(const QString& source, const QString& format, const QString& destination,
                                   QObject* parent = nullptr, int timeoutMs = LibreOffice::DefaultTimeoutMs);
    // Renders document with LibreOffice and hands the rendering to lp for the printer.
    static LibreOfficeJob* print(const QString& document, const QString& printer, QObject* parent = nullptr,
                                 int timeoutMs = LibreOffice::DefaultTimeoutMs);
    // A job that fails with error without starting anything (a check made before the job could run).
    static LibreOfficeJob* failure(const QString& error, QObject* parent = nullptr);
    ~LibreOfficeJob() override;

    bool isFinished() const { return m_step == Step::Done; }
    bool succeeded() const { return m_ok; }
    // Why the job failed, in Chinese, naming the file; "" after success.
    QString errorText() const { return m_error; }
    // What the last process wrote to its output (the version probe reads it).
    QByteArray output() const { return m_output; }

    // Ends the job: its processes are ended and finished(false, ...) follows.
    void cancel();
    // Runs the job to its end on the calling thread without an event loop; the result of succeeded().
    bool waitForFinished();

signals:
    void finished(bool ok, const QString& error);

private:
    enum class Kind { Convert, Print, Version };
    enum class Step { NotStarted, Converting, Printing, Done };

    LibreOfficeJob(Kind kind, QObject* parent);
    friend class LibreOffice;

    void begin();
    bool prepareWorkFolder();
    void startConversion(const QString& source, const QString& format);
    void startProcess(const QString& program, const QStringList& arguments, int timeoutMs);
    void processEnded();
    void timedOut();
    void armTimer(int ms);
    void conversionEnded(bool normal);
    void startPrinting();
    void printingEnded(bool normal, int exitCode);
    void finish(bool ok, const QString& error);

    Kind m_kind;
    Step m_step = Step::NotStarted;
    QString m_source;      // the user's file
    QString m_format;      // what it is converted to
    QString m_destination; // where the conversion goes
    QString m_printer;
    int m_timeoutMs = LibreOffice::DefaultTimeoutMs;
    std::unique_ptr<QTemporaryDir> m_work;
    QProcess* m_process = nullptr;
    qint64 m_group = 0;
    QTimer* m_timer = nullptr;
    QDeadlineTimer m_deadline;
    QByteArray m_output;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_ok = false;
    QString m_error;
};

// The office suite found on this computer as shown to the user ("LibreOffice 7.4"), "" when none.
QString ProbeOfficeVersion();
