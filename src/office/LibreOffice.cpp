/*
 * Runs LibreOffice (soffice) as a child process to convert a file, or to render it as PDF and hand
 * that to CUPS with lp. LibreOfficeJob moves through NotStarted, Converting, Printing and Done.
 * QProcess signals and a single-shot timer drive it where an event loop runs; waitForFinished
 * drives the same handlers by blocking. Each job's temporary work folder holds the copied input,
 * the output and a private soffice profile, and is removed in finish. Each child leads its own
 * process group, killed when it ends, times out or is cancelled.
 */
#include "office/LibreOffice.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

namespace {

// Function-local statics shared by the whole process; setProgramForTesting changes the override,
// its flag and the cached version together.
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
    // A negative pid signals the whole group. Group 0 or 1 is refused, because kill(0) would hit
    // the caller's own group and kill(-1) every process it may signal. m_group is 0 when no child
    // started.
    if (group > 1)
        ::kill(-pid_t(group), SIGKILL);
}

// Fails with a message when the destination folder is missing; it does not create it.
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
    // The random hexadecimal suffix keeps two jobs writing the same destination apart. A failed
    // copy removes its partial file.
    if (!QFile::copy(from, part)) {
        QFile::remove(part);
        if (error)
            *error = QStringLiteral("无法写入文件：") + destination;
        return false;
    }
    // The copy sits in the destination's folder, hence on the same file system, which rename
    // needs; rename then replaces an existing destination in one step.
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

// Search order: the override, then soffice on PATH, then two fixed install paths. An empty string
// means none was found, which begin() reports.
QString LibreOffice::program()
{
    if (overrideSet())
        return programOverride();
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

// An empty program clears the override. The cached version is dropped either way, so version()
// looks again.
void LibreOffice::setProgramForTesting(const QString& program)
{
    programOverride() = program;
    overrideSet() = !program.isEmpty();
    cachedVersion().reset();
}

// ---- LibreOfficeJob

namespace {

// How long lp may take to hand a job to CUPS, and how long an ended process group may take to go.
constexpr int LpTimeoutMs = 60000;
// Also how long the destructor waits for an ended process.
constexpr int EndGraceMs = 5000;

QString cancelledText(const QString& file)
{
    return QStringLiteral("已取消：") + file;
}

} // namespace

// The queued begin() runs only after the factories have filled in source, format and the rest,
// which they do right after construction.
LibreOfficeJob::LibreOfficeJob(Kind kind, QObject* parent) : QObject(parent), m_kind(kind), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &LibreOfficeJob::timedOut);
    // Starts from the event loop, so that finished() never comes from inside the call that made the job.
    QMetaObject::invokeMethod(this, &LibreOfficeJob::begin, Qt::QueuedConnection);
}

LibreOfficeJob* LibreOfficeJob::convert(const QString& source, const QString& format, const QString& destination,
                                        QObject* parent, int timeoutMs)
{
    auto* job = new LibreOfficeJob(Kind::Convert, parent);
    job->m_source = source;
    job->m_format = format;
    job->m_destination = destination;
    job->m_timeoutMs = timeoutMs;
    return job;
}

LibreOfficeJob* LibreOfficeJob::print(const QString& document, const QString& printer, QObject* parent, int timeoutMs)
{
    auto* job = new LibreOfficeJob(Kind::Print, parent);
    job->m_source = document;
    job->m_printer = printer;
    job->m_timeoutMs = timeoutMs;
    return job;
}

// The error is reported through finished() like any other, once begin() runs. An empty text is
// replaced by a general one.
LibreOfficeJob* LibreOfficeJob::failure(const QString& error, QObject* parent)
{
    auto* job = new LibreOfficeJob(Kind::Convert, parent);
    job->m_error = error.isEmpty() ? QStringLiteral("无法开始") : error;
    return job;
}

// Disconnecting first keeps processEnded() and finish() from running while the object is being
// destroyed and the group is killed and waited for.
LibreOfficeJob::~LibreOfficeJob()
{
    if (m_process) {
        disconnect(m_process, nullptr, this, nullptr);
        endGroup(m_group);
        m_process->waitForFinished(EndGraceMs); // reaps soffice; the rest of its group is gone too
    }
}

// Before begin() the flag makes begin() fail the job. While a process runs, killing its group ends
// it and processEnded() reports the cancellation. A second call, or one after the end, does
// nothing.
void LibreOfficeJob::cancel()
{
    if (isFinished() || m_cancelled)
        return;
    m_cancelled = true;
    if (m_process)
        endGroup(m_group); // the process's end reports the cancellation
}

// Drives the job without an event loop. begin() is called directly, and the queued call later
// finds m_step moved on. Each pass waits for the current process until m_deadline. An ended
// process whose signal was not delivered is handled by calling processEnded() directly. A wait
// that runs out calls timedOut(), whose second call gives the process up. The loop also carries a
// print job through its lp step.
bool LibreOfficeJob::waitForFinished()
{
    begin();
    while (!isFinished()) {
        QProcess* process = m_process;
        if (!process) {
            finish(false, QStringLiteral("LibreOffice 没有运行：") + m_source);
            break;
        }
        if (process->state() == QProcess::NotRunning) {
            processEnded();
            continue;
        }
        const qint64 left = m_deadline.remainingTime();
        // The process == m_process check covers the wait itself delivering finished(), which may
        // have finished the job or started lp already. A negative remaining time means no
        // deadline, and the wait has no limit.
        if (!process->waitForFinished(left < 0 ? -1 : int(qMin<qint64>(left, INT_MAX))) && process == m_process &&
            process->state() != QProcess::NotRunning)
            timedOut();
    }
    return m_ok;
}

void LibreOfficeJob::begin()
{
    // Runs once; the queued call and waitForFinished() may both reach it.
    if (m_step != Step::NotStarted)
        return;
    auto fail = [this](const QString& why) { finish(false, why); };
    if (!m_error.isEmpty())
        return fail(m_error);
    if (m_cancelled)
        return fail(cancelledText(m_source));
    const QString soffice = LibreOffice::program();
    // The version probe has no input file, but it gets a work folder for the private profile.
    // m_step is set to Converting so that startProcess adds that profile.
    if (m_kind == Kind::Version) {
        if (soffice.isEmpty() || !prepareWorkFolder())
            return fail(QStringLiteral("没有找到 LibreOffice（soffice）"));
        m_step = Step::Converting;
        startProcess(soffice, {QStringLiteral("--version")}, m_timeoutMs);
        return;
    }
    const QFileInfo input(m_source);
    if (!input.isFile() || !input.isReadable())
        return fail(QStringLiteral("文件不存在或无法读取：") + m_source);
    if (m_kind == Kind::Convert) {
        if (soffice.isEmpty())
            return fail(QStringLiteral("没有找到 LibreOffice（soffice），无法转换：") + m_source);
        // prepareWorkFolder() has already finished the job with its own error.
        if (!prepareWorkFolder())
            return;
        startConversion(m_source, m_format);
        return;
    }
    if (soffice.isEmpty())
        return fail(QStringLiteral("没有找到 LibreOffice（soffice），无法打印：") + m_source);
    if (m_printer.trimmed().isEmpty())
        return fail(QStringLiteral("没有指定打印机"));
    if (!prepareWorkFolder())
        return;
    // LibreOffice renders the document; CUPS prints the rendering. (Its own --pt hands jobs to a
    // print system the headless suite may not have, and then reports success for nothing printed.)
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        return fail(QStringLiteral("没有找到 CUPS 的打印命令 lp，无法打印：") + m_source);
    // The PDF goes into the work folder under the source's base name; lp prints that file.
    m_destination = m_work->filePath(input.completeBaseName() + QStringLiteral(".pdf"));
    startConversion(m_source, QStringLiteral("pdf"));
}

bool LibreOfficeJob::prepareWorkFolder()
{
    m_work = std::make_unique<QTemporaryDir>();
    if (m_work->isValid())
        return true;
    finish(false, QStringLiteral("无法创建临时文件夹：") + m_work->errorString());
    return false;
}

void LibreOfficeJob::startConversion(const QString& source, const QString& format)
{
    const QString inFolder = m_work->filePath(QStringLiteral("in"));
    const QString outFolder = m_work->filePath(QStringLiteral("out"));
    QDir().mkpath(inFolder);
    QDir().mkpath(outFolder);
    // Work on a copy: LibreOffice never writes lock files beside the user's file, and the output
    // name does not depend on the source name.
    const QString suffix = QFileInfo(source).suffix();
    // Example: /home/u/report.final.docx is copied to <work>/in/input.docx. Converting to pdf then
    // yields <work>/out/input.pdf, where conversionEnded() looks.
    const QString copy = inFolder + QStringLiteral("/input") + (suffix.isEmpty() ? QString() : u'.' + suffix);
    if (!QFile::copy(source, copy))
        return finish(false, QStringLiteral("无法读取文件：") + source);
    m_format = format;
    m_step = Step::Converting;
    startProcess(LibreOffice::program(),
                 {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                  QStringLiteral("--nolockcheck"), QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                  QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outFolder, copy},
                 m_timeoutMs);
}

void LibreOfficeJob::startProcess(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QStringList args;
    // Each soffice run uses a profile of its own inside the work folder, removed with it; the lp
    // run gets none.
    if (m_step == Step::Converting) // soffice: a private profile
        args << QStringLiteral("-env:UserInstallation=") +
                    QUrl::fromLocalFile(m_work->filePath(QStringLiteral("profile"))).toString();
    args << arguments;
    m_timedOut = false;
    m_output.clear();
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(args);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before exec. setpgid(0, 0) makes the child lead a new group, so endGroup()
    // reaches the helpers it starts and spares the caller's group.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::finished, this, &LibreOfficeJob::processEnded);
    // FailedToStart brings no finished() signal, so processEnded() is called here; other errors
    // are followed by finished().
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            processEnded();
    });
    m_deadline = QDeadlineTimer(timeoutMs);
    armTimer(timeoutMs);
    m_process->start();
    // processId() is 0 when the start failed, and endGroup() then does nothing.
    m_group = m_process->processId(); // known once forked; the child leads its own group
}

void LibreOfficeJob::armTimer(int ms)
{
    // Blocking runs on a thread without an event loop keep time with m_deadline alone.
    if (QAbstractEventDispatcher::instance(thread()))
        m_timer->start(ms);
}

// Two stages. The first call kills the group and allows EndGraceMs more. If the process is still
// there at the second call, it is dropped and the job fails.
void LibreOfficeJob::timedOut()
{
    if (!m_process)
        return;
    if (m_timedOut) {
        // Not gone even after the group was killed: give up on it.
        QProcess* process = m_process;
        m_process = nullptr;
        disconnect(process, nullptr, this, nullptr);
        process->kill();
        process->deleteLater();
        return finish(false, QStringLiteral("LibreOffice 转换文件超时或异常结束：") + m_source);
    }
    m_timedOut = true;
    endGroup(m_group);
    m_deadline = QDeadlineTimer(EndGraceMs);
    armTimer(EndGraceMs);
}

void LibreOfficeJob::processEnded()
{
    QProcess* process = m_process;
    if (!process)
        return;
    // m_process is cleared first, so a second call for the same process returns early, whether it
    // comes from finished() after errorOccurred or from the blocking loop.
    m_process = nullptr;
    m_timer->stop();
    // A timeout or a crash makes normal false even with exit code 0; m_timedOut is set once
    // timedOut() has killed the group.
    const bool started = process->error() != QProcess::FailedToStart;
    const bool normal = started && !m_timedOut && process->exitStatus() == QProcess::NormalExit;
    const int exitCode = process->exitCode();
    // With merged channels, readAll() holds stdout and stderr together; a process that never
    // started contributes its error string instead.
    m_output = started ? process->readAll() : process->errorString().toLocal8Bit();
    disconnect(process, nullptr, this, nullptr);
    // deleteLater, because this handler may be running inside the process's own signal.
    process->deleteLater();
    // Ends what is left in the group (gpg helpers and the like stay behind after soffice).
    endGroup(m_group);
    m_group = 0;
    // A cancellation wins over any result; after it, the step and kind decide where the result
    // goes.
    if (m_cancelled)
        return finish(false, cancelledText(m_source));
    if (m_step == Step::Printing)
        return printingEnded(normal, exitCode);
    if (m_kind == Kind::Version)
        return finish(normal, normal ? QString() : QStringLiteral("LibreOffice 没有报告版本"));
    conversionEnded(normal);
}

void LibreOfficeJob::conversionEnded(bool normal)
{
    QString why;
    // The extension is the part of the format before ':': "pdf" stays "pdf", and "docx:SomeFilter"
    // gives "docx".
    const QString extension = m_format.section(u':', 0, 0);
    const QString produced = m_work->filePath(QStringLiteral("out/input.") + extension);
    const QFileInfo result(produced);
    if (!normal) {
        why = QStringLiteral("LibreOffice 转换文件超时或异常结束：") + m_source;
    } else if (!result.isFile() || result.size() == 0) {
        const QString details = QString::fromLocal8Bit(m_output).trimmed();
        why = QStringLiteral("LibreOffice 无法把文件转换为 ") + extension + QStringLiteral(" 格式：") + m_source +
              (details.isEmpty() ? QString() : QStringLiteral("\r\n") + details.left(500));
    } else {
        // For a print job m_destination lies inside the work folder, so the PDF is only copied and
        // renamed there.
        moveIntoPlace(produced, m_destination, &why);
    }
    if (m_kind == Kind::Convert)
        return finish(why.isEmpty(), why);
    if (!why.isEmpty())
        return finish(false,
                      QStringLiteral("LibreOffice 无法排版要打印的文件：") + m_source + QStringLiteral("\r\n") + why);
    startPrinting();
}

void LibreOfficeJob::startPrinting()
{
    // lp is looked up again now that the conversion has ended.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return finish(false, QStringLiteral("没有找到 CUPS 的打印命令 lp，无法打印：") + m_source);
    m_step = Step::Printing;
    // -t titles the job with the source's file name, and "--" ends the options before the PDF
    // path.
    startProcess(lp,
                 {QStringLiteral("-d"), m_printer, QStringLiteral("-t"), QFileInfo(m_source).fileName(),
                  QStringLiteral("--"), m_destination},
                 LpTimeoutMs);
}

// normal is false when lp crashed, timed out or never started. A non-zero exit adds up to 500
// characters of lp's output to the message.
void LibreOfficeJob::printingEnded(bool normal, int exitCode)
{
    if (!normal)
        return finish(false, QStringLiteral("打印任务没有交给打印机：") + m_printer);
    if (exitCode != 0)
        return finish(false, QStringLiteral("打印失败：") + m_printer + QStringLiteral("\r\n") +
                                 QString::fromLocal8Bit(m_output).trimmed().left(500));
    finish(true, QString());
}

// Runs once per job; later calls return. Resetting m_work deletes the temporary folder with the
// copied input, the output and the profile. On success the error text is cleared.
void LibreOfficeJob::finish(bool ok, const QString& error)
{
    if (isFinished())
        return;
    m_step = Step::Done;
    m_ok = ok;
    m_error = ok ? QString() : error;
    m_timer->stop();
    m_work.reset();
    emit finished(m_ok, m_error);
}

// ---- Blocking calls

bool LibreOffice::convert(const QString& source, const QString& format, const QString& destination, QString* error,
                          int timeoutMs)
{
    // With no parent, the unique_ptr owns the job; the pending queued begin() goes with it when
    // the job is destroyed.
    const std::unique_ptr<LibreOfficeJob> job(LibreOfficeJob::convert(source, format, destination, nullptr, timeoutMs));
    const bool ok = job->waitForFinished();
    if (!ok && error)
        *error = job->errorText();
    return ok;
}

bool LibreOffice::print(const QString& document, const QString& printer, QString* error, int timeoutMs)
{
    const std::unique_ptr<LibreOfficeJob> job(LibreOfficeJob::print(document, printer, nullptr, timeoutMs));
    const bool ok = job->waitForFinished();
    if (!ok && error)
        *error = job->errorText();
    return ok;
}

namespace {

// The installation's own configuration names the product and its version
// (<install>/share/registry/main.xcd: ooName and ooSetupVersion); reading it takes a millisecond
// where starting the suite takes a second.
QString versionFromRegistry(const QString& program)
{
    // canonicalFilePath resolves symbolic links, so a link to soffice leads to the installation's
    // program folder, and main.xcd is looked for relative to that folder.
    const QString real = QFileInfo(program).canonicalFilePath();
    if (real.isEmpty())
        return {};
    QFile f(QFileInfo(real).absolutePath() + QStringLiteral("/../share/registry/main.xcd"));
    // Files over 64 MiB are not read. An empty result makes version() fall back to running soffice
    // --version.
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
        // The value must start within 200 bytes of the key and be under 100 bytes long, so a key
        // without a nearby value does not pick up a later one.
        if (open < 0 || close < 0 || open - at > 200 || close - open > 100)
            return {};
        return QString::fromUtf8(xml.mid(open + 7, close - open - 7)).trimmed();
    };
    const QString name = valueOf("ooName");
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = number.match(valueOf("ooSetupVersion"));
    if (name.isEmpty() || !m.hasMatch())
        return {};
    return name + u' ' + m.captured(1) + u'.' + m.captured(2);
}

} // namespace

QString LibreOffice::version()
{
    // An empty result is cached too, so a missing installation is not searched for again until
    // setProgramForTesting().
    if (cachedVersion())
        return *cachedVersion();
    QString text;
    if (!program().isEmpty())
        text = versionFromRegistry(program());
    if (text.isEmpty() && !program().isEmpty()) {
        // The Version kind has no factory; this probe is created directly and driven by
        // waitForFinished() with a 30-second limit.
        const std::unique_ptr<LibreOfficeJob> probe(new LibreOfficeJob(LibreOfficeJob::Kind::Version, nullptr));
        probe->m_timeoutMs = 30000;
        if (probe->waitForFinished()) {
            static const QRegularExpression pattern(QStringLiteral("^\\s*(\\S.*?)\\s+(\\d+)\\.(\\d+)"));
            for (const QString& line : QString::fromLocal8Bit(probe->output()).split(u'\n')) {
                const QRegularExpressionMatch m = pattern.match(line);
                if (m.hasMatch()) {
                    text = m.captured(1) + u' ' + m.captured(2) + u'.' + m.captured(3);
                    break;
                }
            }
        }
    }
    cachedVersion() = text;
    return text;
}

QString ProbeOfficeVersion()
{
    // Same result, from the same cache, as LibreOffice::version().
    return LibreOffice::version();
}
