#pragma once

#include <QString>
#include <QStringList>

// LibreOffice run headless for what our own readers and writers do not cover: the legacy .doc and
// .xls formats, PDF, and printing. Every call runs its own soffice with a private, fresh profile
// folder (so a LibreOffice the user has open is never reached, forwarded to or ended), in a process
// group of its own that is ended whole when the call returns, and under a time limit. Conversions
// happen in a temporary folder; the result reaches its destination only once it is complete.
// While waiting, events are processed when an application object exists.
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

private:
    struct Result
    {
        bool finished = false; // ended by itself within the time limit
        int exitCode = -1;
        QByteArray output;
    };
    static Result run(const QStringList& arguments, const QString& profileFolder, int timeoutMs);
};

// The office suite found on this computer as shown to the user ("LibreOffice 7.4"), "" when none.
QString ProbeOfficeVersion();
