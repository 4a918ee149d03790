/*
 * Runs the LibreOffice suite (soffice) as a headless child process. program() finds the
 * executable. run() starts it with a private profile folder in its own process group, waits, and
 * ends the whole group afterwards. convert() works on a copy in a temporary folder and moves the
 * result over the destination. print() converts to PDF and hands that to CUPS lp. version() reads
 * the product name and version once and caches it; setProgramForTesting clears that cache so a
 * changed program is probed again.
 */
#include "output/office/LibreOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

namespace {

QString& programOverride()
{
    static QString program;
    return program;
}

bool& overrideSet()
{
    static bool set = false;
    return set;
}

std::optional<QString>& cachedVersion()
{
    static std::optional<QString> version;
    return version;
}

// Ends every process left in the group (gpg helpers and the like stay behind after soffice).
void endGroup(qint64 group)
{
    // kill with -0 would signal the caller's own group and -1 every process it may signal, so only
    // ids above 1 are used.
    if (group > 1)
        ::kill(-pid_t(group), SIGKILL);
}

bool moveIntoPlace(const QString& from, const QString& destination, QString* error)
{
    const QFileInfo target(destination);
    if (!target.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("文件夹不存在：") + target.absolutePath();
        return false;
    }
    // Copy beside the destination first, then rename over it: the destination is never half written.
    const QString part = target.absoluteFilePath() + QStringLiteral(".part-") +
                         QString::number(QRandomGenerator::global()->generate(), 16);
    if (!QFile::copy(from, part)) {
        QFile::remove(part);
        if (error)
            *error = QStringLiteral("无法写入文件：") + destination;
        return false;
    }
    // On POSIX, rename replaces an existing destination in one step, so readers see either the old
    // file or the whole new one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        QFile::remove(part);
        if (error)
            *error = QStringLiteral("无法替换文件：") + destination;
        return false;
    }
    return true;
}

} // namespace

QString LibreOffice::program()
{
    // A non-empty override wins even when that path does not exist, so tests can make the program
    // missing.
    if (overrideSet())
        return programOverride();
    // Search order: PATH, then the two fixed install paths; "" when none is an executable file.
    QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!found.isEmpty())
        return found;
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/soffice"), QStringLiteral("/usr/lib/libreoffice/program/soffice")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return QString();
}

void LibreOffice::setProgramForTesting(const QString& program)
{
    programOverride() = program;
    // An empty program clears the override; the cached version is dropped either way.
    overrideSet() = !program.isEmpty();
    cachedVersion().reset();
}

LibreOffice::Result LibreOffice::run(const QStringList& arguments, const QString& profileFolder, int timeoutMs)
{
    Result result;
    const QString soffice = program();
    if (soffice.isEmpty())
        return result;
    QStringList args;
    // The profile is given as a file URL so this run uses its own profile folder instead of the
    // user's LibreOffice profile.
    args << QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString();
    args << arguments;

    QProcess process;
    process.setProgram(soffice);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // setpgid(0, 0) in the child makes it leader of a new group whose id equals its pid, which is
    // why processId serves as the group id.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(10000)) {
        result.output = process.errorString().toLocal8Bit();
        return result;
    }
    const qint64 group = process.processId();

    // On the application's main thread a local event loop waits so the window keeps handling
    // events; on any other thread the wait blocks.
    const bool mainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (mainThread) {
        // Keep the window alive while LibreOffice works.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        // If the process already ended before exec, no finished signal would come and the loop
        // would sit until the timer, so it is entered only while running.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    } else {
        process.waitForFinished(timeoutMs);
    }

    // Still running after the timeout: the group is killed, at most 5 s is waited, and finished
    // stays false with no exit code taken.
    if (process.state() != QProcess::NotRunning) {
        endGroup(group);
        process.waitForFinished(5000);
        result.finished = false;
    } else {
        // A normal exit with a nonzero code still counts as finished; convert judges success by
        // the output file instead.
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    // Called again after a normal exit to end helpers that outlived the main process.
    endGroup(group);
    result.output = process.readAll();
    return result;
}

bool LibreOffice::convert(const QString& source, const QString& format, const QString& destination, QString* error,
                          int timeoutMs)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo input(source);
    if (!input.isFile() || !input.isReadable())
        return fail(QStringLiteral("文件不存在或无法读取：") + source);
    if (program().isEmpty())
        return fail(QStringLiteral("没有找到 LibreOffice（soffice），无法转换：") + source);

    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("无法创建临时文件夹：") + work.errorString());
    const QString inFolder = work.filePath(QStringLiteral("in"));
    const QString outFolder = work.filePath(QStringLiteral("out"));
    QDir().mkpath(inFolder);
    QDir().mkpath(outFolder);
    // Work on a copy: LibreOffice never writes lock files beside the user's file, and the output
    // name does not depend on the source name.
    const QString suffix = input.suffix().isEmpty() ? QString() : u'.' + input.suffix();
    // "report.doc" is copied to in/input.doc; a source without suffix becomes in/input.
    const QString copy = inFolder + QStringLiteral("/input") + suffix;
    if (!QFile::copy(source, copy))
        return fail(QStringLiteral("无法读取文件：") + source);

    const Result r = run({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                          QStringLiteral("--nolockcheck"), QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                          QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outFolder, copy},
                         work.filePath(QStringLiteral("profile")), timeoutMs);
    if (!r.finished)
        return fail(QStringLiteral("LibreOffice 转换文件超时或异常结束：") + source);
    // Only the part before ':' names the file ending, e.g. "docx:MS Word 2007 XML" produces
    // out/input.docx.
    const QString extension = format.section(u':', 0, 0);
    const QString produced = outFolder + QStringLiteral("/input.") + extension;
    const QFileInfo result(produced);
    // An empty output file also counts as failure; up to 500 characters of the suite's output are
    // added as details.
    if (!result.isFile() || result.size() == 0) {
        QString details = QString::fromLocal8Bit(r.output).trimmed();
        return fail(QStringLiteral("LibreOffice 无法把文件转换为 ") + extension + QStringLiteral(" 格式：") + source +
                    (details.isEmpty() ? QString() : QStringLiteral("\r\n") + details.left(500)));
    }
    // The temporary folder, with the copy and the output, is removed when work goes out of scope,
    // after the move.
    return moveIntoPlace(produced, destination, error);
}

bool LibreOffice::print(const QString& document, const QString& printer, QString* error, int timeoutMs)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo input(document);
    if (!input.isFile() || !input.isReadable())
        return fail(QStringLiteral("文件不存在或无法读取：") + document);
    if (program().isEmpty())
        return fail(QStringLiteral("没有找到 LibreOffice（soffice），无法打印：") + document);
    if (printer.trimmed().isEmpty())
        return fail(QStringLiteral("没有指定打印机"));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("无法创建临时文件夹：") + work.errorString());
    // LibreOffice renders the document; CUPS prints the rendering. (Its own --pt hands jobs to a
    // print system the headless suite may not have, and then reports success for nothing printed.)
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return fail(QStringLiteral("没有找到 CUPS 的打印命令 lp，无法打印：") + document);
    // The PDF lives in this call's temporary folder, named after the document's complete base
    // name.
    const QString pdf = work.filePath(input.completeBaseName() + QStringLiteral(".pdf"));
    QString why;
    if (!convert(document, QStringLiteral("pdf"), pdf, &why, timeoutMs))
        return fail(QStringLiteral("LibreOffice 无法排版要打印的文件：") + document + QStringLiteral("\r\n") + why);
    QProcess job;
    job.setProcessChannelMode(QProcess::MergedChannels);
    // -t gives the job the document's file name as title; "--" ends the options so a path starting
    // with "-" is not read as one.
    job.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-t"), input.fileName(), QStringLiteral("--"), pdf});
    // 10 s to start and 60 s to finish; otherwise lp is killed and the job reported as not handed
    // over.
    if (!job.waitForStarted(10000) || !job.waitForFinished(60000)) {
        job.kill();
        job.waitForFinished(1000);
        return fail(QStringLiteral("打印任务没有交给打印机：") + printer);
    }
    // A nonzero exit of lp adds up to 500 characters of its output to the message.
    if (job.exitStatus() != QProcess::NormalExit || job.exitCode() != 0)
        return fail(QStringLiteral("打印失败：") + printer + QStringLiteral("\r\n") +
                    QString::fromLocal8Bit(job.readAll()).trimmed().left(500));
    return true;
}

namespace {

// The installation's own configuration names the product and its version
// (<install>/share/registry/main.xcd: ooName and ooSetupVersion); reading it takes a millisecond
// where starting the suite takes a second.
QString versionFromRegistry(const QString& program)
{
    // canonicalFilePath resolves links such as a PATH entry pointing into the installation, so
    // "../share" is taken from the real program folder; it is empty when the file does not exist.
    const QString real = QFileInfo(program).canonicalFilePath();
    if (real.isEmpty())
        return {};
    QFile f(QFileInfo(real).absolutePath() + QStringLiteral("/../share/registry/main.xcd"));
    // Files over 64 MiB are not read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(64) << 20))
        return {};
    const QByteArray xml = f.readAll();
    auto valueOf = [&xml](QByteArrayView name) -> QString {
        const QByteArray key = QByteArray("oor:name=\"") + name.toByteArray() + QByteArray("\">");
        const qsizetype at = xml.indexOf(key);
        if (at < 0)
            return {};
        const qsizetype open = xml.indexOf("<value>", at + key.size());
        const qsizetype close = xml.indexOf("</value>", open);
        // The bounds keep a match near its name: "<value>" must start within 200 bytes of the key
        // and the value be under 100 bytes, else "".
        if (open < 0 || close < 0 || open - at > 200 || close - open > 100)
            return {};
        // 7 is the length of "<value>".
        return QString::fromUtf8(xml.mid(open + 7, close - open - 7)).trimmed();
    };
    const QString name = valueOf("ooName");
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = number.match(valueOf("ooSetupVersion"));
    if (name.isEmpty() || !m.hasMatch())
        return {};
    // Only major and minor are kept: a setup version "1.2.3" with name "N" gives "N 1.2"; a
    // missing name or number gives "".
    return name + u' ' + m.captured(1) + u'.' + m.captured(2);
}

} // namespace

QString LibreOffice::version()
{
    // An empty result is cached too, so a failed probe is not repeated until setProgramForTesting
    // clears the cache.
    if (cachedVersion())
        return *cachedVersion();
    QString text;
    if (!program().isEmpty())
        text = versionFromRegistry(program());
    if (text.isEmpty() && !program().isEmpty()) {
        QTemporaryDir work;
        if (work.isValid()) {
            const Result r = run({QStringLiteral("--version")}, work.filePath(QStringLiteral("profile")), 30000);
            if (r.finished) {
                // The lazy name match stops before the first blank followed by digits and a dot: a
                // line "N 1.2.3" gives "N 1.2"; the first matching line wins.
                static const QRegularExpression pattern(QStringLiteral("^\\s*(\\S.*?)\\s+(\\d+)\\.(\\d+)"));
                for (const QString& line : QString::fromLocal8Bit(r.output).split(u'\n')) {
                    const QRegularExpressionMatch m = pattern.match(line);
                    if (m.hasMatch()) {
                        text = m.captured(1) + u' ' + m.captured(2) + u'.' + m.captured(3);
                        break;
                    }
                }
            }
        }
    }
    cachedVersion() = text;
    return text;
}

QString ProbeOfficeVersion()
{
    return LibreOffice::version();
}
