/*
 * Runs one program update or speech repair from start to end. It fetches and verifies the signed
 * manifest through VersionCheck and refuses data older than what is installed. It then clears the
 * staging folder except for a resumable part file, downloads the archive with ArchiveDownload and
 * checks its size and SHA-256. Finally it unpacks the archive, waits for the main program to exit
 * and swaps the files in with ProgramFileSwap. Every ending goes through finish(), which acts only
 * once, and m_replacing keeps cancel() out of the swap.
 */
#include "updater/UpdateJob.h"

#include "core/ProgramFolder.h"
#include "updater/ArchiveDownload.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/ProcessWatch.h"
#include "updater/ProgramFileSwap.h"
#include "updater/ToolNames.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionCheck.h"
#include "updater/VersionNumber.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTimer>

namespace {

// Returns the raw digest bytes, or an empty array when the file cannot be opened or read.
QByteArray fileSha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

} // namespace

// The program update needs a newer version and keeps no installed-version record.
UpdateJob::Tool UpdateJob::ProgramUpdate()
{
    return {QString::fromUtf16(UpdateSettings::ProgramManifest), ProgramFileSwap::ProgramItems(), true,
            QStringLiteral("升级成功！按[确定]后启动新版本......"), QString()};
}

// The repair runs even when up to date, and it records the version it installs.
UpdateJob::Tool UpdateJob::SpeechRepair()
{
    return {QString::fromUtf16(UpdateSettings::SpeechManifest), ProgramFileSwap::SpeechItems(), false,
            QStringLiteral("修复成功！按[确定]后启动主程序......"), QString::fromUtf16(ToolNames::SpeechDataVersion)};
}

std::optional<UpdateJob::Installed> UpdateJob::readInstalled(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 1024 bytes are read: the first line is the version and the second the date.
    const QStringList lines = QString::fromUtf8(f.read(1024)).split(u'\n');
    Installed out{lines.value(0).trimmed(), lines.value(1).trimmed()};
    // A record whose version does not parse counts as no record.
    if (!VersionNumber::parse(out.version))
        return std::nullopt;
    return out;
}

bool UpdateJob::olderThanInstalled(const UpdateManifest& manifest, const Installed& installed)
{
    const std::optional<QList<int>> offered = VersionNumber::parse(manifest.version);
    const std::optional<QList<int>> have = VersionNumber::parse(installed.version);
    // When either version fails to parse, only an unparsable offered version counts as older; an
    // unreadable installed one does not block.
    if (!offered || !have)
        return !offered.has_value();
    const int order = VersionNumber::compare(*offered, *have);
    // Dates are written as the publisher writes them (year first): compared as text.
    return order < 0 || (order == 0 && manifest.date < installed.date);
}

UpdateJob::UpdateJob(const Config& config, QObject* parent)
    : QObject(parent), m_config(config), m_network(new QNetworkAccessManager(this))
{
    // A trailing slash lets the paths below be built by plain appending.
    if (!m_config.programFolder.endsWith(u'/'))
        m_config.programFolder += u'/';
}

UpdateJob::~UpdateJob() = default;

QString UpdateJob::stagingFolder() const
{
    return m_config.programFolder + QStringLiteral(".sortilo-update/");
}

QString UpdateJob::mainProgramPath() const
{
    return m_config.programFolder + QString::fromUtf16(ToolNames::MainProgram);
}

bool UpdateJob::restartMainProgram()
{
    // Never a second main program: neither the one waited for nor any other copy of it may still run.
    const QString program = mainProgramPath();
    // isRunning() is false for a zero or negative id, so an unset waitPid does not block the
    // restart.
    if (!m_config.startMainProgram || ProcessWatch::isRunning(m_config.waitPid) ||
        ProcessWatch::isProgramRunning(program))
        return false;
    if (!QFileInfo(program).isExecutable())
        return false;
    // The new program is started in the program folder, detached from this process.
    return QProcess::startDetached(program, {}, m_config.programFolder);
}

void UpdateJob::start()
{
    m_done = false;
    // The failure is queued with a zero delay, so finished() arrives after start() returns, just
    // as it does for the later asynchronous endings.
    if (m_config.address.isEmpty() || m_config.publicKey.size() != ManifestSignature::PublicKeyBytes) {
        QTimer::singleShot(0, this, [this] { finish(Outcome::Failed, UpdateSettings::NotConfiguredText()); });
        return;
    }
    if (IsInstalledCopy(m_config.programFolder)) {
        QTimer::singleShot(0, this, [this] { finish(Outcome::Failed, InstalledCopyText(m_config.programFolder)); });
        return;
    }
    if (!IsFolderWritable(m_config.programFolder)) {
        QTimer::singleShot(0, this, [this] {
            finish(Outcome::Failed, QStringLiteral("程序文件夹“%1”不能写入，无法升级。请用有写入权限的账户运行。")
                                        .arg(QDir::toNativeSeparators(m_config.programFolder)));
        });
        return;
    }
    emit status(QStringLiteral("正在请求下载及获取文件大小..."));
    emit message(QStringLiteral("请求升级清单") + m_config.address + m_config.tool.manifestName);
    m_check = new VersionCheck(this);
    connect(m_check, &VersionCheck::finished, this, [this](const VersionCheck::Result& r) {
        switch (r.outcome) {
        case VersionCheck::Outcome::NotConfigured:
            finish(Outcome::Failed, UpdateSettings::NotConfiguredText());
            return;
        case VersionCheck::Outcome::Failed:
            finish(Outcome::Failed, QStringLiteral("无法取得升级清单：") + r.detail);
            return;
        case VersionCheck::Outcome::BadSignature:
            finish(Outcome::Failed, QStringLiteral("升级清单的签名不符，已放弃升级。"));
            return;
        // Being up to date ends the job only for a tool that requires a newer version; the repair
        // goes on.
        case VersionCheck::Outcome::UpToDate:
            if (m_config.tool.requireNewer) {
                finish(Outcome::UpToDate, QStringLiteral("你当前的版本已是最新。"));
                return;
            }
            break;
        case VersionCheck::Outcome::Newer:
            break;
        }
        // No going back to older data than what an earlier run installed.
        if (!m_config.tool.installedVersionFile.isEmpty()) {
            // A missing or unparsable record does not block the install.
            if (const std::optional<Installed> installed =
                    readInstalled(m_config.programFolder + m_config.tool.installedVersionFile);
                installed && olderThanInstalled(r.manifest, *installed)) {
                finish(Outcome::Failed,
                       QStringLiteral("升级清单提供的版本 %1（%2）比已安装的 %3（%4）旧，已拒绝：不能退回到旧的版本。")
                           .arg(r.manifest.version, r.manifest.date, installed->version, installed->date));
                return;
            }
        }
        m_manifest = r.manifest;
        manifestArrived();
    });
    m_check->start(m_config.address, m_config.tool.manifestName, m_config.publicKey, m_config.ownVersion,
                   m_config.manifestTimeoutMs);
}

void UpdateJob::manifestArrived()
{
    emit message(QStringLiteral("新版本 %1（%2）").arg(m_manifest.version, m_manifest.date));
    const QString staging = stagingFolder();
    // What an earlier run left: the part file of this archive is kept for resuming, everything else goes.
    QDir dir(staging);
    if (dir.exists()) {
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Only this archive's part file is kept, and only when it is a regular file rather
            // than a link or folder.
            if (info.fileName() == m_manifest.archive + QStringLiteral(".part") && info.isFile() && !info.isSymLink())
                continue;
            if (info.isDir() && !info.isSymLink())
                QDir(info.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(info.absoluteFilePath());
        }
    }
    if (!QDir().mkpath(staging)) {
        finish(Outcome::Failed, QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(staging)));
        return;
    }
    // The archive name is resolved against the address, so a plain file name lands in the same
    // folder as the manifest.
    const QUrl url = QUrl(m_config.address).resolved(QUrl(m_manifest.archive));
    m_download = new ArchiveDownload(m_network, url, staging + m_manifest.archive + QStringLiteral(".part"),
                                     m_manifest.size, this);
    m_download->setSilenceLimit(m_config.silenceMs);
    m_download->setMaxAttempts(m_config.maxAttempts);
    connect(m_download, &ArchiveDownload::message, this, &UpdateJob::message);
    connect(m_download, &ArchiveDownload::progress, this, [this](qint64 received, qint64 total, double speed) {
        emit status(QStringLiteral("%1/%2 Bytes ━┓").arg(received).arg(total));
        emit progress(received, total, speed);
    });
    connect(m_download, &ArchiveDownload::finished, this, &UpdateJob::downloaded);
    m_download->start();
}

void UpdateJob::downloaded(bool ok, const QString& text)
{
    if (m_done)
        return;
    if (!ok) {
        finish(Outcome::Failed, text);
        return;
    }
    // The part file is checked and unpacked where it is, without being renamed.
    const QString part = stagingFolder() + m_manifest.archive + QStringLiteral(".part");
    if (QFileInfo(part).size() != m_manifest.size || fileSha256(part) != m_manifest.sha256) {
        // A wrong file is not kept for resuming.
        QFile::remove(part);
        finish(Outcome::Failed, QStringLiteral("下载的文件与升级清单不符（大小或校验值不对），已放弃升级。"));
        return;
    }
    emit message(QStringLiteral("校验通过，正在解压"));
    const QString error = ArchiveUnpacker::unpack(part, stagingFolder() + QStringLiteral("unpacked"));
    if (!error.isEmpty()) {
        finish(Outcome::Failed, error);
        return;
    }
    waitForMainProgram();
}

void UpdateJob::waitForMainProgram()
{
    // When the process is already gone, the install starts at once; otherwise it is polled every
    // 200 ms.
    if (!ProcessWatch::isRunning(m_config.waitPid)) {
        install();
        return;
    }
    emit status(QStringLiteral("正在等待主程序退出..."));
    emit message(QStringLiteral("等待主程序（进程号 %1）退出").arg(m_config.waitPid));
    m_waitedMs = 0;
    m_waitTimer = new QTimer(this);
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        if (!ProcessWatch::isRunning(m_config.waitPid)) {
            m_waitTimer->stop();
            install();
            return;
        }
        // For example, with askAfterMs at 10000, keepWaiting is asked after 50 ticks, and a true
        // answer starts a new round of waiting.
        m_waitedMs += m_waitTimer->interval();
        if (m_waitedMs >= m_config.askAfterMs) {
            m_waitedMs = 0;
            m_waitTimer->stop();
            if (keepWaiting && keepWaiting()) {
                m_waitTimer->start();
                return;
            }
            finish(Outcome::Cancelled, QStringLiteral("主程序仍在运行，升级已取消。"));
        }
    });
    m_waitTimer->start(200);
}

void UpdateJob::install()
{
    if (m_done)
        return;
    m_replacing = true;
    emit status(QStringLiteral("正在替换程序文件..."));
    // The version goes in with the files it describes.
    if (!m_config.tool.installedVersionFile.isEmpty()) {
        // The record is written into the unpacked tree so that it moves in with the data folder it
        // describes, and only when that folder is in the release.
        const QString versionFile = stagingFolder() + QStringLiteral("unpacked/") + m_config.tool.installedVersionFile;
        if (QFileInfo(QFileInfo(versionFile).path()).isDir() && !QFileInfo(versionFile).isSymLink()) {
            QFile f(versionFile);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write((m_manifest.version + u'\n' + m_manifest.date + u'\n').toUtf8());
        }
    }
    // The swap runs synchronously, so the flag set before it covers the whole swap.
    const QString error = ProgramFileSwap::replace(stagingFolder() + QStringLiteral("unpacked"), m_config.programFolder,
                                                   stagingFolder() + QStringLiteral("backup"), m_config.tool.items);
    m_replacing = false;
    if (!error.isEmpty()) {
        finish(Outcome::Failed, error);
        return;
    }
    // Success removes the staging folder, including the backup of the old files.
    QDir(stagingFolder()).removeRecursively();
    emit message(QStringLiteral("√ 完成，已更新到 ") + m_manifest.version);
    finish(Outcome::Replaced, m_config.tool.successMessage);
}

void UpdateJob::cancel()
{
    // A swap in progress cannot be interrupted; the request is ignored.
    if (m_done || m_replacing)
        return;
    if (m_check)
        m_check->cancel();
    // The download is detached first, so the finished() that its cancel emits never reaches
    // downloaded().
    if (m_download)
        m_download->disconnect(this);
    if (m_download)
        m_download->cancel();
    finish(Outcome::Cancelled, QStringLiteral("升级已取消。"));
}

void UpdateJob::finish(Outcome outcome, const QString& text)
{
    if (m_done)
        return;
    m_done = true;
    if (m_waitTimer)
        m_waitTimer->stop();
    if (m_download)
        m_download->disconnect(this);
    // On any ending other than success, the unpacked files go while the part file stays for a
    // resume; after success, install() has already removed the staging folder.
    if (outcome != Outcome::Replaced)
        QDir(stagingFolder() + QStringLiteral("unpacked")).removeRecursively();
    if (!text.isEmpty())
        emit message(text);
    emit finished(outcome, text);
}
