/*
 * Tests the LibreOffice runner, its asynchronous LibreOfficeJob, printing through lp and the
 * workbook helpers that depend on them. Most tests swap soffice for a shell script (FakeSoffice)
 * and lp for a script placed first in PATH (FakeLp), so time limits, cancelling and error texts
 * can be checked without LibreOffice. Hanging fakes start a background sleep as a helper in the
 * same process group and write its pid to helper.pid; processGone and goesAway then confirm that
 * the runner ended the whole group and not only soffice. Job tests create their own
 * QCoreApplication, and JobReport spins its event loop until the finished signal arrives. The
 * LibreOfficeInstalled tests use the real program and skip when it is absent.
 */
#include "office/LegacyTemplates.h"
#include "office/LibreOffice.h"
#include "output/ui/OfficePrinting.h"
#include "OfficeTestHelpers.h"
#include "office/OoxmlPackage.h"
#include "TestSupport.h"
#include "office/WorkbookFiles.h"
#include "office/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>

namespace {

// A fake soffice: a shell script, so that time limits and process groups can be tried without
// LibreOffice.
class FakeSoffice
{
public:
    // Writes the script with a shebang, adds the owner execute bit, and only then registers the
    // path, so the runner never sees a file it cannot execute. The permissions are read back from
    // the file just written, so the file must exist before setPermissions is called.
    FakeSoffice(const TempProgramFolder& dir, const QByteArray& body) : m_path(dir.file(QStringLiteral("soffice")))
    {
        dir.writeBytes(QStringLiteral("soffice"), "#!/bin/sh\n" + body);
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ExeOwner);
        LibreOffice::setProgramForTesting(m_path);
    }
    // Clears the test program when the fake leaves scope, so each override lasts exactly as long
    // as its FakeSoffice object.
    ~FakeSoffice() { LibreOffice::setProgramForTesting(QString()); }

private:
    QString m_path;
};

// Treats a pid as gone when /proc has no stat entry for it, or when its state letter is Z. The
// state follows ") " after the command name, which may itself contain parentheses, hence
// lastIndexOf: in "812 (sleep) Z 1 ..." the letter sits two bytes after the last ')'. With no ')'
// found, close is -1 and the process counts as still running.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = int(text.lastIndexOf(')'));
    return close > 0 && text.mid(close + 2, 1) == "Z"; // a zombie waiting for its parent is gone too
}

// Returns an entry's bytes exactly as stored in the zip, still compressed (ZIP_FL_COMPRESSED), so
// equal results show a part was copied unchanged rather than rewritten. Returns an empty array
// when the archive cannot be opened or has no entry of that name.
QByteArray rawEntry(const QString& path, const QString& name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    const QByteArray n = name.toUtf8();
    if (zip_stat(z, n.constData(), 0, &st) == 0) {
        // The buffer is sized to the stored, compressed size, not to the uncompressed size.
        out.resize(qsizetype(st.comp_size));
        if (zip_file_t* f = zip_fopen(z, n.constData(), ZIP_FL_COMPRESSED)) {
            zip_fread(f, out.data(), st.comp_size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// A spreadsheet in LibreOffice's flat text format with the cells whose shown texts are checked.
const char FlatSpreadsheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
  <number:percentage-style style:name="N2"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
  <number:number-style style:name="N3"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
  <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
  <style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N2"/>
  <style:style style:name="ce3" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N3"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="成绩">
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>姓名</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>日期</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>比例</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>金额</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>备注</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>分数</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>张三</text:p></table:table-cell>
    <table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2024-01-15"><text:p>2024-01-15</text:p></table:table-cell>
    <table:table-cell table:style-name="ce2" office:value-type="percentage" office:value="0.1234"><text:p>12.34%</text:p></table:table-cell>
    <table:table-cell table:style-name="ce3" office:value-type="float" office:value="1234567.891"><text:p>1,234,567.89</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>第一行</text:p><text:p>第二行</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="69.40000000000001"><text:p>69.4</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>李四</text:p></table:table-cell>
    <table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2023-12-31"><text:p>2023-12-31</text:p></table:table-cell>
    <table:table-cell table:style-name="ce2" office:value-type="percentage" office:value="1"><text:p>100.00%</text:p></table:table-cell>
    <table:table-cell table:style-name="ce3" office:value-type="float" office:value="-5"><text:p>-5.00</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>无</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="90"><text:p>90</text:p></table:table-cell>
   </table:table-row>
  </table:table>
  <table:table table:name="其它"><table:table-row><table:table-cell office:value-type="string"><text:p>别动</text:p></table:table-cell></table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
)";

} // namespace

// The fake starts a helper in the background, records its pid, then hangs in the foreground. With
// a 1500 ms limit the conversion must fail with an error, keep the earlier out.pdf, and also end
// the helper, which is reachable only by signalling the whole process group.
TEST(LibreOfficeRunner, EndsAHangingRunAndItsWholeProcessGroup)
{
    TempProgramFolder dir;
    const QByteArray pidFile = QFile::encodeName(dir.file(QStringLiteral("helper.pid")));
    // The pid is written before the foreground sleep starts, so by the time the limit expires
    // helper.pid already holds it.
    FakeSoffice fake(dir, "sleep 60 &\necho $! > '" + pidFile + "'\nsleep 60\n");
    dir.writeBytes(QStringLiteral("in.docx"), "not really a document");
    dir.writeBytes(QStringLiteral("out.pdf"), "old");
    QString error;
    EXPECT_FALSE(LibreOffice::convert(dir.file(QStringLiteral("in.docx")), QStringLiteral("pdf"),
                                      dir.file(QStringLiteral("out.pdf")), &error, 1500));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.readBytes(QStringLiteral("out.pdf")), QByteArray("old"));
    const qint64 helper = dir.readBytes(QStringLiteral("helper.pid")).trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    // Allows the helper up to 50 polls of 20 ms, about one second, to disappear after the kill.
    for (int i = 0; i < 50 && !processGone(helper); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(processGone(helper));
}

// What a job reported, waited for in the event loop.
struct JobReport
{
    // Number of finished signals received. wait() accepts exactly one.
    int count = 0;
    bool ok = false;
    QString error;

    // The lambda captures this and has no context object, so the report must outlive every
    // finished emission of the job. Each test keeps both in the same scope.
    explicit JobReport(LibreOfficeJob* job)
    {
        QObject::connect(job, &LibreOfficeJob::finished, [this](bool success, const QString& why) {
            ++count;
            ok = success;
            error = why;
        });
    }
    // Runs the event loop in 20 ms slices until a report arrives or 30 s pass. It returns false on
    // a timeout, and also when a second emission raised count past one within the same slice.
    bool wait()
    {
        const QDeadlineTimer deadline(30000);
        while (count == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return count == 1;
    }
};

// A fake soffice that writes the converted file the way soffice names it.
const QByteArray WritesPdf = "out=''; last=''; prev=''\n"
                             "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
                             "base=$(basename \"$last\"); echo converted > \"$out/${base%.*}.pdf\"\n";

// A fake soffice that leaves a helper behind in its group and hangs; the helper's id goes to pidFile.
QByteArray hangsWithHelper(const TempProgramFolder& dir)
{
    // Same script as the first test: a background helper whose pid goes to helper.pid, then a
    // foreground sleep of 60 s.
    const QByteArray pidFile = QFile::encodeName(dir.file(QStringLiteral("helper.pid")));
    return "sleep 60 &\necho $! > '" + pidFile + "'\nsleep 60\n";
}

// The helper's pid once the fake has written it whole (the file can exist before its text is in).
qint64 helperOf(const TempProgramFolder& dir)
{
    // Polls up to 250 times at 20 ms, about 5 s. An empty or half-written file gives toLongLong 0,
    // which counts as not yet written.
    qint64 pid = 0;
    for (int i = 0; i < 250 && pid <= 0; ++i) {
        if (QFile::exists(dir.file(QStringLiteral("helper.pid"))))
            pid = dir.readBytes(QStringLiteral("helper.pid")).trimmed().toLongLong();
        if (pid <= 0)
            QThread::msleep(20);
    }
    return pid;
}

// Gives a process up to 100 polls of 20 ms, about 2 s, to end or become a zombie.
bool goesAway(qint64 pid)
{
    for (int i = 0; i < 100 && !processGone(pid); ++i)
        QThread::msleep(20);
    return processGone(pid);
}

// Each job test builds its own QCoreApplication, which is also the parent of the jobs it starts.
// isFinished being false straight after convert shows the call returns before soffice ends. The
// 100 ms timer firing shows the event loop kept running during the 1000 ms limit.
TEST(LibreOfficeJob, KeepsTheEventLoopRunningAndEndsAHangingRun)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TempProgramFolder dir;
    FakeSoffice fake(dir, hangsWithHelper(dir));
    dir.writeBytes(QStringLiteral("in.docx"), "x");
    bool ticked = false;
    QTimer::singleShot(100, [&ticked] { ticked = true; });
    LibreOfficeJob* job = LibreOfficeJob::convert(dir.file(QStringLiteral("in.docx")), QStringLiteral("pdf"),
                                                  dir.file(QStringLiteral("out.pdf")), &app, 1000);
    JobReport report(job);
    EXPECT_FALSE(job->isFinished());
    ASSERT_TRUE(report.wait());
    EXPECT_TRUE(ticked); // the timer ran while LibreOffice was waited for
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.error, job->errorText());
    // The failure text names the input file, and the job's errorText matches what the signal
    // carried.
    EXPECT_TRUE(report.error.contains(dir.file(QStringLiteral("in.docx")))) << report.error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out.pdf"))));
    const qint64 helper = helperOf(dir);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(goesAway(helper));
}

// A successful conversion with a non-ASCII file name must report ok with an empty error, and the
// fake's output must end up at the requested destination.
TEST(LibreOfficeJob, ConvertsAndReportsFromTheEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TempProgramFolder dir;
    FakeSoffice fake(dir, WritesPdf);
    dir.writeBytes(QStringLiteral("名单.docx"), "doc");
    LibreOfficeJob* job = LibreOfficeJob::convert(dir.file(QStringLiteral("名单.docx")), QStringLiteral("pdf"),
                                                  dir.file(QStringLiteral("名单.pdf")), &app);
    JobReport report(job);
    ASSERT_TRUE(report.wait());
    EXPECT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_TRUE(report.error.isEmpty());
    EXPECT_EQ(dir.readBytes(QStringLiteral("名单.pdf")), QByteArray("converted\n"));

    // A file that is not there fails the same way, also reported from the event loop.
    LibreOfficeJob* missing = LibreOfficeJob::convert(dir.file(QStringLiteral("没有.docx")), QStringLiteral("pdf"),
                                                      dir.file(QStringLiteral("没有.pdf")), &app);
    JobReport missingReport(missing);
    // Nothing has been reported yet although the file is missing, so the failure is delivered
    // later from the event loop and a connection made after convert still receives it.
    EXPECT_EQ(missingReport.count, 0);
    ASSERT_TRUE(missingReport.wait());
    EXPECT_FALSE(missingReport.ok);
    EXPECT_TRUE(missingReport.error.contains(dir.file(QStringLiteral("没有.docx"))));
}

// Both ways of stopping a running job must end the helper in soffice's group, and neither may
// touch the existing out.pdf.
TEST(LibreOfficeJob, CancellingOrDeletingEndsTheWholeProcessGroup)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TempProgramFolder dir;
    FakeSoffice fake(dir, hangsWithHelper(dir));
    dir.writeBytes(QStringLiteral("in.docx"), "x");
    dir.writeBytes(QStringLiteral("out.pdf"), "old");
    {
        LibreOfficeJob* job = LibreOfficeJob::convert(dir.file(QStringLiteral("in.docx")), QStringLiteral("pdf"),
                                                      dir.file(QStringLiteral("out.pdf")), &app);
        JobReport report(job);
        // Lets the job start soffice. helperOf then waits for the script to write the helper's
        // pid.
        QCoreApplication::processEvents(); // the job starts
        const qint64 helper = helperOf(dir);
        ASSERT_GT(helper, 0);
        job->cancel();
        ASSERT_TRUE(report.wait());
        EXPECT_FALSE(report.ok);
        // A cancelled job reports a fixed prefix followed by the input path.
        EXPECT_EQ(report.error, QStringLiteral("已取消：") + dir.file(QStringLiteral("in.docx")));
        EXPECT_TRUE(goesAway(helper));
        delete job;
    }
    {
        // Removes the first run's pid file, so helperOf waits for the new helper instead of
        // returning the old one.
        QFile::remove(dir.file(QStringLiteral("helper.pid")));
        auto* job = LibreOfficeJob::convert(dir.file(QStringLiteral("in.docx")), QStringLiteral("pdf"),
                                            dir.file(QStringLiteral("out.pdf")), &app);
        QCoreApplication::processEvents();
        const qint64 helper = helperOf(dir);
        ASSERT_GT(helper, 0);
        delete job; // the window closed while LibreOffice worked
        EXPECT_TRUE(goesAway(helper));
    }
    // Neither the cancelled run nor the deleted run replaced or removed the destination.
    EXPECT_EQ(dir.readBytes(QStringLiteral("out.pdf")), QByteArray("old"));
}

// lp is looked up in PATH: a fake one in front of it records what it is given.
class FakeLp
{
public:
    // Saves PATH, then puts dir/bin in front of it so the job's lp lookup finds the fake first.
    // The destructor puts the saved PATH back.
    FakeLp(const TempProgramFolder& dir, const QByteArray& body) : m_path(qgetenv("PATH"))
    {
        dir.writeBytes(QStringLiteral("bin/lp"), "#!/bin/sh\n" + body);
        const QString lp = dir.file(QStringLiteral("bin/lp"));
        QFile::setPermissions(lp, QFile::permissions(lp) | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir.file(QStringLiteral("bin"))) + ':' + m_path);
    }
    ~FakeLp() { qputenv("PATH", m_path); }

private:
    QByteArray m_path;
};

// Printing renders the document to a PDF with soffice and passes that file to lp. The fake lp
// records its arguments and appends the contents of the last one, so the test can see that the
// rendered file itself reached lp.
TEST(LibreOfficeJob, PrintsTheRenderingThroughLp)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TempProgramFolder dir;
    FakeSoffice fake(dir, WritesPdf);
    const QByteArray argsFile = QFile::encodeName(dir.file(QStringLiteral("lp-args.txt")));
    dir.writeBytes(QStringLiteral("打印 测试.docx"), "doc");
    {
        // printf writes each argument on its own line. The loop keeps the last argument, which is
        // the file to print, and cat appends its text.
        FakeLp lp(dir, "printf '%s\\n' \"$@\" > '" + argsFile + "'\nfor a; do last=$a; done\ncat \"$last\" >> '" +
                           argsFile + "'\n");
        LibreOfficeJob* job =
            LibreOfficeJob::print(dir.file(QStringLiteral("打印 测试.docx")), QStringLiteral("PDF"), &app);
        JobReport report(job);
        ASSERT_TRUE(report.wait());
        EXPECT_TRUE(report.ok) << report.error.toStdString();
        const QList<QByteArray> args = dir.readBytes(QStringLiteral("lp-args.txt")).split('\n');
        ASSERT_GE(args.size(), 6);
        // Expected lines: the destination after -d, the document's file name as the job title
        // after -t, "--", then the rendered PDF's path. The fake's "converted" text comes next.
        EXPECT_EQ(args.mid(0, 5), (QList<QByteArray>{"-d", "PDF", "-t", "打印 测试.docx", "--"}));
        EXPECT_TRUE(args[5].endsWith("/打印 测试.pdf"));
        EXPECT_EQ(args[6], "converted"); // the rendering itself reached lp
    }
    {
        FakeLp lp(dir, "echo 'lp: The printer or class does not exist.'\nexit 1\n");
        LibreOfficeJob* job =
            LibreOfficeJob::print(dir.file(QStringLiteral("打印 测试.docx")), QStringLiteral("PDF"), &app);
        JobReport report(job);
        ASSERT_TRUE(report.wait());
        EXPECT_FALSE(report.ok);
        // On failure the text is a prefix, the printer name, CRLF, and then whatever lp printed.
        EXPECT_EQ(report.error, QStringLiteral("打印失败：PDF\r\nlp: The printer or class does not exist."));
        // The blocking call goes the same way.
        QString error;
        // LibreOffice::print yields the same failure text as the job.
        EXPECT_FALSE(LibreOffice::print(dir.file(QStringLiteral("打印 测试.docx")), QStringLiteral("PDF"), &error));
        EXPECT_EQ(error, report.error);
    }
    // An unknown printer fails without starting anything.
    LibreOfficeJob* unknown =
        StartPrintingDocument(dir.file(QStringLiteral("打印 测试.docx")), QStringLiteral("没有这台打印机"), &app);
    JobReport report(unknown);
    ASSERT_TRUE(report.wait());
    EXPECT_EQ(report.error, QStringLiteral("找不到打印机：没有这台打印机"));
}

// A run that exits 0 without writing a file, a missing input, and a soffice that exits 1 must all
// fail. The destination must stay "old", and no temporary files may remain in the folder.
TEST(LibreOfficeRunner, FailuresLeaveTheDestinationAlone)
{
    TempProgramFolder dir;
    dir.writeBytes(QStringLiteral("in.xls"), "x");
    dir.writeBytes(QStringLiteral("out.xlsx"), "old");
    {
        FakeSoffice fake(dir, "exit 0\n"); // exits "successfully" without writing anything
        QString error;
        EXPECT_FALSE(LibreOffice::convert(dir.file(QStringLiteral("in.xls")), QStringLiteral("xlsx"),
                                          dir.file(QStringLiteral("out.xlsx")), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(LibreOffice::convert(dir.file(QStringLiteral("missing.xls")), QStringLiteral("xlsx"),
                                          dir.file(QStringLiteral("out.xlsx")), &error));
    }
    {
        FakeSoffice fake(dir, "exit 1\n");
        EXPECT_FALSE(LibreOffice::print(dir.file(QStringLiteral("in.xls")), QStringLiteral("PDF")));
        // An empty printer name fails as well.
        EXPECT_FALSE(LibreOffice::print(dir.file(QStringLiteral("in.xls")), QString()));
    }
    EXPECT_EQ(dir.readBytes(QStringLiteral("out.xlsx")), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // in.xls, out.xlsx, soffice
}

// The fake answers --version with a banner and otherwise converts, and it records its arguments
// each time it runs. The arguments are read back before version() runs soffice again and
// overwrites the file.
TEST(LibreOfficeRunner, ConvertsThroughAPrivateProfileAndReadsTheVersion)
{
    TempProgramFolder dir;
    // Writes the converted file the way soffice names it, and records its arguments.
    const QByteArray argsFile = QFile::encodeName(dir.file(QStringLiteral("args.txt")));
    FakeSoffice fake(dir, "printf '%s\\n' \"$@\" > '" + argsFile +
                              "'\n"
                              "case \"$*\" in *--version*) echo 'LibreOffice 7.4.7.2 40(Build:2)'; exit 0;; esac\n"
                              "out=''; last=''; prev=''\n"
                              "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
                              "base=$(basename \"$last\"); echo converted > \"$out/${base%.*}.pdf\"\n");
    dir.writeBytes(QStringLiteral("名单 (1).docx"), "doc");
    QString error;
    ASSERT_TRUE(LibreOffice::convert(dir.file(QStringLiteral("名单 (1).docx")), QStringLiteral("pdf"),
                                     dir.file(QStringLiteral("结果.pdf")), &error))
        << error.toStdString();
    EXPECT_EQ(dir.readBytes(QStringLiteral("结果.pdf")), QByteArray("converted\n"));
    const QList<QByteArray> args = dir.readBytes(QStringLiteral("args.txt")).split('\n');
    ASSERT_FALSE(args.isEmpty());
    // The first argument points soffice at a profile given as a file URL, and --headless and
    // --norestore are passed too.
    EXPECT_TRUE(args.first().startsWith("-env:UserInstallation=file:///"));
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_TRUE(args.contains("--norestore"));
    EXPECT_EQ(LibreOffice::version(), QStringLiteral("LibreOffice 7.4"));
    EXPECT_EQ(ProbeOfficeVersion(), QStringLiteral("LibreOffice 7.4"));
}

TEST(LibreOfficeRunner, LegacyTemplatesAreConvertedOnFirstUse)
{
    TempProgramFolder dir;
    FakeSoffice fake(dir, "out=''; last=''; prev=''\n"
                          "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
                          "base=$(basename \"$last\"); echo legacy > \"$out/${base%.*}.doc\"\n");
    dir.writeBytes(QStringLiteral("模板/TiMu.docx"), "modern");
    QString error;
    EXPECT_TRUE(EnsureLegacyTemplate(dir.file(QStringLiteral("模板/TiMu.doc")), &error)) << error.toStdString();
    EXPECT_EQ(dir.readBytes(QStringLiteral("模板/TiMu.doc")), QByteArray("legacy\n"));
    dir.writeBytes(QStringLiteral("模板/TiMu.doc"), "kept");
    EXPECT_TRUE(EnsureLegacyTemplate(dir.file(QStringLiteral("模板/TiMu.doc"))));
    EXPECT_EQ(dir.readBytes(QStringLiteral("模板/TiMu.doc")), QByteArray("kept"));
    EXPECT_FALSE(EnsureLegacyTemplate(dir.file(QStringLiteral("模板/TiMu.xls")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LibreOfficeRunner, PrinterListLeavesOutWritersAndKeepsPositions)
{
    // No printers give an empty string. Otherwise each kept name is preceded by CRLF and carries
    // its index in the input list, so dropping the two writers leaves 0 and 2 rather than 0 and 1.
    EXPECT_EQ(ListPrinters(QStringList()), QString());
    EXPECT_EQ(ListPrinters({QStringLiteral("PDF"), QStringLiteral("Microsoft XPS Document Writer"),
                            QStringLiteral("HP_LaserJet"), QStringLiteral("pdfwriter")}),
              QStringLiteral("\r\n0 PDF\r\n2 HP_LaserJet"));
    QString error;
    // Printing to an unknown printer fails and reports why.
    EXPECT_FALSE(PrintDocument(QStringLiteral("/nonexistent.docx"), QStringLiteral("no such printer"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// With the real LibreOffice (each call takes a second or more, so few calls): a workbook it saved
// reads right, and our statistics-style edit of it keeps its other parts and still converts.
TEST(LibreOfficeInstalled, WorkbookItSavedReadsRightAndSurvivesOurEdit)
{
    // Skips rather than fails where soffice is missing.
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempProgramFolder dir;
    // The flat XML spreadsheet is converted by the real LibreOffice into an xlsx, giving a
    // workbook written by LibreOffice itself for the reader to parse.
    dir.writeBytes(QStringLiteral("成绩.fods"), FlatSpreadsheet);
    const QString source = dir.file(QStringLiteral("成绩.xlsx"));
    QString error;
    ASSERT_TRUE(LibreOffice::convert(dir.file(QStringLiteral("成绩.fods")), QStringLiteral("xlsx"), source, &error))
        << error.toStdString();

    auto wb = XlsxWorkbook::open(source, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), (QStringList{QStringLiteral("成绩"), QStringLiteral("其它")}));
    XlsxSheet* s = wb->sheet(0);
    ASSERT_NE(s, nullptr);
    struct Case
    {
        int row;
        int column;
        const char* text;
    };
    // Rows and columns count from 1. The two-paragraph cell reads as one text joined by a newline,
    // and a row past the data reads as empty.
    const Case cases[] = {
        {1, 1, "姓名"},           {2, 1, "张三"}, {2, 2, "2024-01-15"}, {2, 3, "12.34%"}, {2, 4, "1,234,567.89"},
        {2, 5, "第一行\n第二行"}, {2, 6, "69.4"}, {3, 3, "100.00%"},    {3, 4, "-5.00"},  {4, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->text(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    EXPECT_EQ(s->value(2, 2).toDateTime().date(), QDate(2024, 1, 15));
    EXPECT_DOUBLE_EQ(s->value(2, 3).toDouble(), 0.1234);
    // The header row plus two data rows make three.
    EXPECT_EQ(s->lastRow(), 3);

    // The statistics edit: a count column with its header after the last one.
    int column = 1;
    // Headers fill columns 1 to 6, so the count column goes to 7.
    while (!s->text(1, column).isEmpty())
        ++column;
    s->setText(1, column, QStringLiteral("抽中次数"));
    // Rows 2 and 3 get 4 and 6. Row 4 has no name, which ends the loop.
    for (int row = 2; !s->text(row, 1).isEmpty(); ++row)
        s->setNumber(row, column, row * 2);
    const QString edited = dir.file(QStringLiteral("统计.xlsx"));
    ASSERT_TRUE(wb->save(edited));

    // Both packages must hold the same parts, and every part except the edited sheet must be
    // stored byte for byte the same. Requiring more than five compared parts keeps the check from
    // passing on an almost empty package.
    auto before = OoxmlPackage::open(source);
    auto after = OoxmlPackage::open(edited);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->partNames(), after->partNames());
    int compared = 0;
    for (const QString& part : before->partNames()) {
        if (part == u"xl/worksheets/sheet1.xml")
            continue;
        EXPECT_EQ(rawEntry(source, part), rawEntry(edited, part)) << part.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 5);
    auto back = XlsxWorkbook::open(edited);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet(0)->text(1, 7), QStringLiteral("抽中次数"));
    // Row 3 was given 3 * 2 = 6. Column 4 still shows its original grouped format after the save.
    EXPECT_EQ(back->sheet(0)->text(3, 7), QStringLiteral("6"));
    EXPECT_EQ(back->sheet(0)->text(2, 4), QStringLiteral("1,234,567.89"));

    // The edited workbook must still convert with the real program. "%PDF" is the start of every
    // PDF file.
    ASSERT_TRUE(LibreOffice::convert(edited, QStringLiteral("pdf"), dir.file(QStringLiteral("统计.pdf")), &error))
        << error.toStdString();
    EXPECT_TRUE(dir.readBytes(QStringLiteral("统计.pdf")).startsWith("%PDF"));
}

// A workbook built in memory is saved to .xls and opened again through LibreOffice. The sheet
// name, the text and the number 1234.5 must survive the round trip.
TEST(LibreOfficeInstalled, LegacyWorkbooksGoThroughLibreOfficeBothWays)
{
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempProgramFolder dir;
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("名单")});
    wb.sheet(0)->setText(1, 1, QStringLiteral("姓名"));
    wb.sheet(0)->setText(2, 1, QStringLiteral("新写入"));
    wb.sheet(0)->setNumber(2, 2, 1234.5);
    QString error;
    const QString legacy = dir.file(QStringLiteral("名单.xls"));
    ASSERT_TRUE(SaveWorkbookFile(wb, legacy, &error)) << error.toStdString();
    EXPECT_TRUE(dir.readBytes(QStringLiteral("名单.xls")).startsWith("\xD0\xCF\x11\xE0")); // a compound file
    auto back = OpenWorkbookFile(legacy, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->sheetNames(), QStringList{QStringLiteral("名单")});
    EXPECT_EQ(back->sheet(0)->text(2, 1), QStringLiteral("新写入"));
    EXPECT_EQ(back->sheet(0)->text(2, 2), QStringLiteral("1234.5"));
}

TEST(LibreOfficeInstalled, ReportsItsVersion)
{
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The probed version starts with the product name followed by a space.
    EXPECT_TRUE(ProbeOfficeVersion().startsWith(QStringLiteral("LibreOffice "))) << ProbeOfficeVersion().toStdString();
}

// Only the virtual printer of cups-pdf (queue "PDF", jobs land as files in ~/PDF) is printed on:
// a test must never send paper to a real printer.
TEST(LibreOfficeInstalled, PrintsThroughCupsOnTheVirtualPdfPrinter)
{
    // Runs only with LibreOffice, a queue named PDF, and the ~/PDF folder that cups-pdf writes
    // into.
    if (!LibreOffice::isAvailable() || !AvailablePrinters().contains(QStringLiteral("PDF")) ||
        !QDir(QDir::homePath() + QStringLiteral("/PDF")).exists())
        GTEST_SKIP() << "no LibreOffice or no cups-pdf printer named PDF";
    TempProgramFolder dir;
    dir.writeBytes(QStringLiteral("打印测试.fods"), FlatSpreadsheet);
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    // Counts the folder's files first, then waits up to 300 polls of 100 ms, about 30 s, for a new
    // one, because the queue writes its file after PrintDocument has returned.
    const qsizetype before = out.entryList(QDir::Files).size();
    QString error;
    ASSERT_TRUE(PrintDocument(dir.file(QStringLiteral("打印测试.fods")), QStringLiteral("PDF"), &error))
        << error.toStdString();
    for (int i = 0; i < 300 && out.entryList(QDir::Files).size() == before; ++i)
        QThread::msleep(100);
    EXPECT_GT(out.entryList(QDir::Files).size(), before);
    // An unknown printer is refused even with LibreOffice present.
    EXPECT_FALSE(PrintDocument(dir.file(QStringLiteral("打印测试.fods")), QStringLiteral("没有这台打印机"), &error));
}

// xlsx and xlsm count as modern whatever their case, while xls and ods count as legacy. Opening a
// legacy file that does not exist fails with an error.
TEST(WorkbookFiles, TellsLegacyFormatsAndReportsMissingFiles)
{
    EXPECT_FALSE(IsLegacyWorkbook(QStringLiteral("a.xlsx")));
    EXPECT_FALSE(IsLegacyWorkbook(QStringLiteral("A.XLSM")));
    EXPECT_TRUE(IsLegacyWorkbook(QStringLiteral("名单.xls")));
    EXPECT_TRUE(IsLegacyWorkbook(QStringLiteral("b.ods")));
    QString error;
    EXPECT_FALSE(OpenWorkbookFile(QStringLiteral("/nonexistent/名单.xls"), &error));
    EXPECT_FALSE(error.isEmpty());
}
