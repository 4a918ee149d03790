// The cold case: one read in a fresh process, as a user's first import does it. Run by
// first_read.sh, many times over, each run a new process.
//
//     office_first_read xlsx big.xlsx     shown text of every cell of the first sheet
//     office_first_read docx bank.docx    every question row: key, three cells as HTML, two texts
//
// Prints one line: the work's milliseconds (open, sheet, texts / open, rows), the total, the page
// faults of the work (first touches of memory, a good part of a cold read's time) and the peak
// resident memory of the process before and after the work, in MiB.
#include "office/DocxDocument.h"
#include "office/XlsxWorkbook.h"
#include "office/ZipLibrary.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace {

double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Processor time of this process (user and system) in ms: on a busy machine the fairer clock.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

int readWorkbook(const QString& path, double before)
{
    const double cpuStart = cpuMs();
    const long faultsStart = pageFaults();
    QElapsedTimer timer;
    timer.start();
    auto wb = XlsxWorkbook::open(path);
    if (!wb)
        return 1;
    const double opened = ms(timer);
    XlsxSheet* sheet = wb->sheet(0);
    if (!sheet)
        return 1;
    const double loaded = ms(timer);
    qint64 chars = 0;
    const int rows = sheet->lastRow();
    const int columns = sheet->lastColumn();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            chars += sheet->text(r, c).size();
    }
    const double total = ms(timer);
    std::printf("open %.1f ms, sheet %.1f ms, texts %.1f ms, total %.1f ms (processor %.1f ms), chars %lld, "
                "page faults %ld, peak RSS %.1f -> %.1f MiB\n",
                opened, loaded - opened, total - loaded, total, cpuMs() - cpuStart, static_cast<long long>(chars),
                pageFaults() - faultsStart, before, peakRssMegabytes());
    return 0;
}

int readBank(const QString& path, double before)
{
    const double cpuStart = cpuMs();
    const long faultsStart = pageFaults();
    QElapsedTimer timer;
    timer.start();
    std::optional<DocxDocument> doc = DocxDocument::open(path);
    if (!doc || doc->tableCount() < 1)
        return 1;
    const double opened = ms(timer);
    qint64 chars = 0;
    const int last = doc->rowCount(1);
    for (int r = 2; r <= last; ++r) {
        chars += doc->cellFirstParagraphText(1, r, 1).size();
        for (int c = 2; c <= 4; ++c)
            chars += doc->cellHtml(1, r, c).size();
        chars += doc->cellText(1, r, 5).size() + doc->cellText(1, r, 6).size();
    }
    const double total = ms(timer);
    std::printf(
        "open %.1f ms, rows %.1f ms, total %.1f ms (processor %.1f ms), chars %lld, page faults %ld, peak RSS %.1f "
        "-> %.1f MiB\n",
        opened, total - opened, total, cpuMs() - cpuStart, static_cast<long long>(chars), pageFaults() - faultsStart,
        before, peakRssMegabytes());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "xlsx") != 0 && std::strcmp(argv[1], "docx") != 0)) {
        std::fprintf(stderr, "usage: office_first_read xlsx|docx FILE\n");
        return 2;
    }
    // The program opens libzip in the background once its window shows, before anyone imports: so here.
    ZipLibraryProblem();
    const double before = peakRssMegabytes();
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int rc = std::strcmp(argv[1], "xlsx") == 0 ? readWorkbook(path, before) : readBank(path, before);
    if (rc != 0)
        std::fprintf(stderr, "could not read %s\n", argv[2]);
    return rc;
}
