#pragma once

#include "core/ProjectInfo.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "输出变量设置": edits the project title, review time and review place that fill the print template's
// placeholders, and writes them to XiangMu.dat on 确定. A write that fails is reported; the dialog then
// stays open and the program's values stay as they were. The object name is the form's name.
class ProjectInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // stored receives the new values once XiangMu.dat holds them.
    explicit ProjectInfoDialog(const ProjectInfo& current, std::function<void(const ProjectInfo&)> stored,
                               QWidget* parent = nullptr);

    // Opens the dialog the way the main window opens its secondary windows: the main window hides and
    // shows again when the dialog closes; the dialog deletes itself.
    static ProjectInfoDialog* ShowProjectDialog(QWidget* mainWindow, const ProjectInfo& current,
                                                std::function<void(const ProjectInfo&)> stored);

    // Today's date as the review time: the locale's short date when it is a Chinese one, otherwise yyyy/M/d.
    static QString TodayText(const QDate& today);

    void Command将评审时间设为今天_Click();
    void Command确定_Click();
    void Command取消_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Text项目名称 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text评审时间 = nullptr;
    QPushButton* Command将评审时间设为今天 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text评审地点 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* Command取消 = nullptr;

private:
    std::function<void(const ProjectInfo&)> m_stored;
};
