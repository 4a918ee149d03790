/*
 * Drives the updater window. readSwitches turns the command-line words into Switches, and the
 * constructor builds the labels, buttons and the hidden log. cmdBegin_Click creates a fresh
 * UpdateJob whose message, status, progress and finished signals feed the log, the progress label,
 * showProgress and jobFinished. jobFinished turns the cancel button into an exit button and,
 * unless m_closing was set by a user cancel or close, either restarts the main program and quits
 * or offers a retry. While the job is replacing files, both cancel and close are refused.
 */
#include "updater/ui/FormUpdate.h"

#include "core/ui/Dialogs.h"
#include "core/ui/WindowHelpers.h"
#include "updater/ToolNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

FormUpdate::Switches FormUpdate::readSwitches(const QStringList& arguments)
{
    Switches s;
    // Joining and upper-casing makes each match case-insensitive and substring-based, so
    // "/autostart" sets autoStart and "-Force" sets force; the joining space keeps two arguments
    // from forming one word.
    const QString line = arguments.join(u' ').toUpper();
    s.hiden = line.contains(QStringLiteral("HIDEN"));
    s.force = line.contains(QStringLiteral("FORCE"));
    s.autoStart = line.contains(QStringLiteral("AUTO"));
    // The prefix match is case-sensitive; toLongLong gives 0 for text that is not a number, and a
    // later matching argument overrides an earlier one.
    for (const QString& a : arguments)
        if (a.startsWith(QString::fromUtf16(ToolNames::PidSwitch)))
            s.pid = a.mid(QStringView(ToolNames::PidSwitch).size()).toLongLong();
    return s;
}

QString FormUpdate::TimeLeftText(qint64 seconds)
{
    // Negative seconds show as 00:00:00. For example, 3725 gives 01:02:05 (3725/3600 = 1, 3725/60
    // % 60 = 2, 3725 % 60 = 5); hours are not wrapped, so 360000 seconds show as 100:00:00.
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

FormUpdate::FormUpdate(const UpdateJob::Config& config, const Switches& switches, QWidget* parent)
    : QWidget(parent), m_config(config), m_switches(switches)
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowTitle(QStringLiteral("青岚sortilo升级"));
    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromUtf8(name));
        l->setWordWrap(true);
        return l;
    };
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    Label获取更新信息 = label(QStringLiteral("正在下载文件列表，请稍候..."), "Label获取更新信息");
    // Shows the full manifest address the job will fetch, or a placeholder when no address is
    // configured.
    Label升级文件的网络路径 = label(config.address.isEmpty() ? QStringLiteral("（未设置升级地址）")
                                                             : config.address + config.tool.manifestName,
                                    "Label升级文件的网络路径");
    LabelProgress = label(QStringLiteral("---"), "LabelProgress");
    Label估计剩余时间 = label(QStringLiteral("---"), "Label估计剩余时间");
    Label更新过程 = label(QStringLiteral("更新过程:"), "Label更新过程");
    ListOut = new QListWidget(this);
    ListOut->setObjectName(QStringLiteral("ListOut"));
    Label版本号 = label(QStringLiteral(SORTILO_VERSION), "Label版本号");
    cmdBegin = button(QStringLiteral("开始"), "cmdBegin");
    cmdCancel = button(QStringLiteral("取消"), "cmdCancel");
    command详细 = button(QStringLiteral("详细↓"), "command详细");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label版本号);
    buttons->addStretch();
    buttons->addWidget(command详细);
    buttons->addWidget(cmdBegin);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(Label获取更新信息), static_cast<QWidget*>(Label升级文件的网络路径),
                       static_cast<QWidget*>(LabelProgress), static_cast<QWidget*>(Label估计剩余时间)})
        layout->addWidget(w);
    layout->addLayout(buttons);
    layout->addWidget(Label更新过程);
    layout->addWidget(ListOut);
    // The log and its heading stay hidden until the details button opens them; the time-left label
    // is shown only while a job runs.
    Label更新过程->hide();
    ListOut->hide();
    Label估计剩余时间->hide();
    // Wide enough for a line of the log and the progress, as far as the screen allows; it stays on its
    // screen when the log opens below.
    const int line = fontMetrics().horizontalAdvance(
        QStringLiteral("(00:00:00) > 完成:100% 平均速度:10240.00KB/S 剩余时间:00:00:00"));
    ListOut->setMinimumWidth(line);
    // The width is the log line plus the left margin counted on both sides plus 8, never below
    // 480; 200 is the height of the collapsed form. For example, a 420-pixel line with 9-pixel
    // margins gives max(480, 446) = 480.
    QSize size(std::max(480, line + 2 * layout->contentsMargins().left() + 8), 200);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    KeepOnScreenWhenGrown(this);

    connect(cmdBegin, &QPushButton::clicked, this, &FormUpdate::cmdBegin_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FormUpdate::cmdCancel_Click);
    connect(command详细, &QPushButton::clicked, this, &FormUpdate::command详细_Click);
}

void FormUpdate::Log(const QString& text)
{
    ListOut->addItem(u'(' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(") > ") + text);
    ListOut->scrollToBottom();
}

void FormUpdate::cmdBegin_Click()
{
    // Begin is disabled so a running job cannot be started twice; under force, cancel stays
    // disabled for the whole run.
    cmdBegin->setEnabled(false);
    cmdCancel->setText(QStringLiteral("取消"));
    cmdCancel->setEnabled(!m_switches.force);
    ListOut->clear();
    // A job left over from a failed run (the Retry case) is deleted before the new one is built;
    // when m_job is null, the delete does nothing.
    delete m_job;
    m_config.waitPid = m_switches.pid;
    m_job = new UpdateJob(m_config, this);
    // The job calls this while the main program has not exited: OK keeps waiting, and any other
    // answer gives up the update.
    m_job->keepWaiting = [this] {
        return MessageBox::show(QStringLiteral("主程序还没有退出。请先关闭主程序，然后按[确定]继续等待；"
                                               "按[取消]放弃升级。"),
                                MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Ok) == MsgAnswer::Ok;
    };
    connect(m_job, &UpdateJob::message, this, &FormUpdate::Log);
    connect(m_job, &UpdateJob::status, LabelProgress, &QLabel::setText);
    connect(m_job, &UpdateJob::progress, this, &FormUpdate::showProgress);
    connect(m_job, &UpdateJob::finished, this, &FormUpdate::jobFinished);
    Label估计剩余时间->show();
    m_job->start();
}

void FormUpdate::showProgress(qint64 received, qint64 total, double bytesPerSecond)
{
    // A total of zero or less yields no percentage and avoids dividing by zero, and the label
    // keeps its last text.
    if (total <= 0)
        return;
    // For example, 512000 of 1024000 bytes at 204800 bytes/s gives 50%, 200.00KB/S, and 2.5
    // seconds truncated to 2, shown as 00:00:02.
    const int percent = int(std::nearbyint(double(received) / double(total) * 100));
    QString text = QStringLiteral("完成:%1% ").arg(percent);
    const double kbPerSecond = bytesPerSecond / 1024;
    // Below 1 KB/s the speed and time left are left out, which also keeps bytesPerSecond away from
    // zero in the division.
    if (kbPerSecond >= 1) {
        const qint64 left = qint64(double(total - received) / bytesPerSecond);
        text += QStringLiteral("平均速度:") + QString::number(kbPerSecond, 'f', 2) + QStringLiteral("KB/S ") +
                QStringLiteral("剩余时间:") + TimeLeftText(left);
    }
    Label估计剩余时间->setText(text);
}

void FormUpdate::jobFinished(UpdateJob::Outcome outcome, const QString& text)
{
    Label估计剩余时间->hide();
    // Whatever the outcome, the text 退出 makes cmdCancel_Click exit instead of asking to cancel.
    cmdCancel->setText(QStringLiteral("退出"));
    cmdCancel->setEnabled(true);
    // After a user cancel or close the program is already quitting, so no end dialog is shown.
    if (m_closing)
        return;
    switch (outcome) {
    // Replaced, UpToDate and Cancelled all restart the main program and quit; only Failed keeps
    // the updater open.
    case UpdateJob::Outcome::Replaced:
        MessageBox::show(text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok, QStringLiteral("恭喜！"));
        m_job->restartMainProgram();
        QApplication::quit();
        return;
    case UpdateJob::Outcome::UpToDate:
        MessageBox::show(text, MsgIcon::Information);
        m_job->restartMainProgram();
        QApplication::quit();
        return;
    case UpdateJob::Outcome::Cancelled:
        m_job->restartMainProgram();
        QApplication::quit();
        return;
    case UpdateJob::Outcome::Failed:
        Log(QStringLiteral("成功升级文件:0  失败:1"));
        MessageBox::show(text, MsgIcon::Warning);
        cmdBegin->setText(QStringLiteral("重试"));
        cmdBegin->setEnabled(true);
        // A window hidden by the hiden switch is shown here, so the failure and the Retry button
        // can be seen.
        if (!isVisible())
            show();
        return;
    }
}

void FormUpdate::cmdCancel_Click()
{
    // Only jobFinished sets 退出, so no job is running here; without any job, a temporary UpdateJob
    // built from the same config restarts the main program.
    if (cmdCancel->text() == u"退出") {
        if (m_job)
            m_job->restartMainProgram();
        else
            UpdateJob(m_config).restartMainProgram();
        QApplication::quit();
        return;
    }
    // Under force, or while files are being replaced, the cancel button does nothing.
    if (m_switches.force || (m_job && m_job->replacing()))
        return;
    if (MessageBox::show(QStringLiteral("升级未完成，现在要退出吗？"), MsgIcon::Warning, MsgButtons::OkCancel,
                         MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    // Set before cancel, so that jobFinished shows no dialog if the job reports its end.
    m_closing = true;
    if (m_job) {
        m_job->cancel();
        m_job->restartMainProgram();
    }
    QApplication::quit();
}

void FormUpdate::command详细_Click()
{
    // The button's own text tells whether the log is currently open.
    const bool open = command详细->text() == u"详细↓";
    command详细->setText(open ? QStringLiteral("隐藏↑") : QStringLiteral("详细↓"));
    Label更新过程->setVisible(open);
    ListOut->setVisible(open);
    // The log opens below what is shown, at full width; the window only ever grows for it and keeps its
    // width (fitting the contents would shrink it and clip the log).
    constexpr int openHeight = 5295 / 15; // twips to pixels
    constexpr int closedHeight = 3630 / 15;
    if (open) {
        // Six text lines keep the open log usable; the new height is the largest of the current
        // height, 353 pixels (5295/15) and what the layout needs.
        ListOut->setMinimumHeight(ListOut->fontMetrics().height() * 6);
        resize(width(), std::max({height(), openHeight, layout()->minimumSize().height()}));
    } else {
        // Clearing the log's minimum lets the layout minimum shrink again, so the height returns
        // to the larger of 242 pixels (3630/15) and that minimum.
        ListOut->setMinimumHeight(0);
        resize(width(), std::max(closedHeight, layout()->minimumSize().height()));
    }
}

void FormUpdate::closeEvent(QCloseEvent* event)
{
    // The files are never left half replaced.
    if (m_job && m_job->replacing()) {
        event->ignore();
        return;
    }
    // Any other close counts as giving up: the end dialogs are suppressed and the job is
    // cancelled. Unlike the cancel button, this asks for no confirmation and restarts nothing
    // here.
    m_closing = true;
    if (m_job)
        m_job->cancel();
    event->accept();
}
