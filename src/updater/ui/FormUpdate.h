#pragma once

#include "updater/UpdateJob.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The window of the updater tools: the address, the progress with speed and time left, the log, and the
// start, cancel and details buttons. The work is done by UpdateJob.
class FormUpdate : public QWidget
{
    Q_OBJECT
public:
    struct Switches
    {
        bool hiden = false;
        bool force = false;
        bool autoStart = false;
        qint64 pid = 0;
    };
    // Switch words are matched in the arguments only (never in the program's path), ignoring case.
    static Switches readSwitches(const QStringList& arguments);

    FormUpdate(const UpdateJob::Config& config, const Switches& switches, QWidget* parent = nullptr);

    void cmdBegin_Click();
    void cmdCancel_Click();
    void command详细_Click();
    // One log line: "(time) > message".
    void Log(const QString& text);
    // "12:05:09" style: hours, minutes, seconds with two digits each.
    static QString TimeLeftText(qint64 seconds);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void jobFinished(UpdateJob::Outcome outcome, const QString& text);
    void showProgress(qint64 received, qint64 total, double bytesPerSecond);

    UpdateJob::Config m_config;
    Switches m_switches;
    UpdateJob* m_job = nullptr;
    QLabel* Label获取更新信息;
    QLabel* Label升级文件的网络路径;
    QLabel* LabelProgress;
    QLabel* Label估计剩余时间;
    QLabel* Label更新过程;
    QListWidget* ListOut;
    QLabel* Label版本号;
    QPushButton* cmdBegin;
    QPushButton* cmdCancel;
    QPushButton* command详细;
    bool m_closing = false;
};
