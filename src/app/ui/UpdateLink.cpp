#include "app/ui/UpdateLink.h"

#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "updater/ToolNames.h"
#include "updater/UpdateSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTimer>

UpdateLink::UpdateLink(Context context, QObject* parent) : QObject(parent), m_context(std::move(context))
{
    Timer一次性AutoUpdate = new QTimer(this);
    Timer一次性AutoUpdate->setObjectName(QStringLiteral("Timer一次性AutoUpdate"));
    Timer一次性AutoUpdate->setInterval(300);
    connect(Timer一次性AutoUpdate, &QTimer::timeout, this, &UpdateLink::Timer一次性AutoUpdate_Timer);
}

QAction* UpdateLink::buildMenuItem(QMenu* menu)
{
    menu_检查新版本 = menu->addAction(QStringLiteral("检查新版本"));
    menu_检查新版本->setObjectName(QStringLiteral("menu_检查新版本"));
    menu_检查新版本->setEnabled(false);
    connect(menu_检查新版本, &QAction::triggered, this, [this] { menu_检查新版本_Click(); });
    return menu_检查新版本;
}

void UpdateLink::start()
{
    m_versionCheck = new VersionCheck(this);
    connect(m_versionCheck, &VersionCheck::finished, this, &UpdateLink::versionCheckFinished);
    if (menu_检查新版本)
        menu_检查新版本->setEnabled(true);
    Timer一次性AutoUpdate->start();
}

void UpdateLink::Timer一次性AutoUpdate_Timer()
{
    Timer一次性AutoUpdate->stop();
    // Without an address there is nothing to ask, and nothing to say at start-up either.
    if (UpdateSettings::Address().isEmpty())
        return;
    if (UpdateDateFile::isCheckDue(UpdateDateFile::read(), Clock::now()))
        requestVersionCheck(true);
}

void UpdateLink::menu_检查新版本_Click()
{
    requestVersionCheck(false);
}

void UpdateLink::requestVersionCheck(bool automatic)
{
    // Before the start-up has set it up there is nothing to ask with.
    if (!m_versionCheck)
        return;
    m_automaticCheck = automatic;
    // Written at every request, so a failing site is asked again a week later, not at every start.
    UpdateDateFile::write(Clock::now());
    m_versionCheck->start(UpdateSettings::Address(), QString::fromUtf16(UpdateSettings::ProgramManifest),
                          UpdateSettings::PublicKey(), QStringLiteral(SORTILO_VERSION));
}

void UpdateLink::versionCheckFinished(const VersionCheck::Result& result)
{
    if (m_context.exiting())
        return;
    const QString own = QStringLiteral(SORTILO_VERSION);
    switch (result.outcome) {
    case VersionCheck::Outcome::NotConfigured:
        if (!m_automaticCheck)
            MessageBox::show(UpdateSettings::NotConfiguredText(), MsgIcon::Information);
        return;
    case VersionCheck::Outcome::Failed:
        // Offline at start-up is no news.
        if (!m_automaticCheck)
            MessageBox::show(QStringLiteral("无法检查新版本，请检查网络，或与青岚联系。"), MsgIcon::Error);
        return;
    case VersionCheck::Outcome::BadSignature:
        // The site answered, but with version information this program cannot trust: no network fault.
        if (!m_automaticCheck)
            MessageBox::show(
                QStringLiteral("无法检查新版本：升级网站上的版本信息签名不符（可能被改动过，或不是正式发布的版本），"
                               "已经忽略。请与青岚联系。"),
                MsgIcon::Error);
        return;
    case VersionCheck::Outcome::UpToDate:
        MessageBox::show(QStringLiteral("你当前的版本已是最新。"), MsgIcon::Information);
        return;
    case VersionCheck::Outcome::Newer:
        break;
    }
    const QString question = QStringLiteral("你当前的版本是：") + own + QStringLiteral("\r\n在") +
                             result.manifest.date + QStringLiteral("的时候已经出了新版本") + result.manifest.version +
                             QStringLiteral("\r\n现在要下载新版本吗？");
    if (MessageBox::show(question, MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Ok) == MsgAnswer::Ok)
        StartTool(QString::fromUtf16(ToolNames::Updater));
}

bool UpdateLink::StartTool(const QString& toolName)
{
    // The tools sit beside the program, which is not the data folder of an installed copy.
    const QString tool = QDir(InstallFolder()).filePath(toolName);
    if (!QFileInfo(tool).isExecutable()) {
        MessageBox::show(QStringLiteral("找不到程序“%1”，无法启动。").arg(QDir::toNativeSeparators(tool)),
                         MsgIcon::Error);
        return false;
    }
    if (IsInstalledCopy(InstallFolder())) {
        MessageBox::show(InstalledCopyText(InstallFolder()), MsgIcon::Information);
        return false;
    }
    if (!IsFolderWritable(InstallFolder())) {
        MessageBox::show(QStringLiteral("程序文件夹“%1”不能写入，无法升级。请用有写入权限的账户运行。")
                             .arg(QDir::toNativeSeparators(InstallFolder())),
                         MsgIcon::Warning);
        return false;
    }
    // The run's records and settings are saved the usual way; the tool waits for this process to end.
    m_context.exitProgram();
    const QStringList arguments{QString::fromUtf16(ToolNames::AutoSwitch),
                                QString::fromUtf16(ToolNames::PidSwitch) +
                                    QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(tool, arguments, InstallFolder())) {
        MessageBox::show(QStringLiteral("无法启动“%1”。").arg(QDir::toNativeSeparators(tool)), MsgIcon::Error);
        return false;
    }
    return true;
}
