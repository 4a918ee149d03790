/*
 * Edits the project title, review time and review place, with each box prefilled from the values
 * it is handed. 设为今天 writes today's date, formatted by TodayText, into the time box. 确定 refuses
 * any empty box and writes the values through SaveProjectInfo. Only after that succeeds does it
 * pass them to the stored callback and accept. ShowProjectDialog creates the dialog without a
 * parent and hands it to ShowSecondaryWindow.
 */
#include "settings/ui/ProjectInfoDialog.h"

#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/ui/SecondaryWindow.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Sets the object name and returns the same pointer, so each control is created, named and stored
// in a single assignment.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

ProjectInfoDialog::ProjectInfoDialog(const ProjectInfo& current, std::function<void(const ProjectInfo&)> stored,
                                     QWidget* parent)
    : QDialog(parent), m_stored(std::move(stored))
{
    setObjectName(QStringLiteral("Form项目设置"));
    setWindowTitle(QStringLiteral("输出变量设置"));
    auto* grid = new QGridLayout(this);
    Label1 = named(new QLabel(QStringLiteral("[DWL项目名称]："), this), QStringLiteral("Label1"));
    Text项目名称 = named(new QLineEdit(current.ProjectTitle, this), QStringLiteral("Text项目名称"));
    Label2 = named(new QLabel(QStringLiteral("[DWL评审时间]："), this), QStringLiteral("Label2"));
    Text评审时间 = named(new QLineEdit(current.ReviewTime, this), QStringLiteral("Text评审时间"));
    Command将评审时间设为今天 =
        named(new QPushButton(QStringLiteral("设为今天"), this), QStringLiteral("Command将评审时间设为今天"));
    Label3 = named(new QLabel(QStringLiteral("[DWL评审地点]："), this), QStringLiteral("Label3"));
    Text评审地点 = named(new QLineEdit(current.ReviewPlace, this), QStringLiteral("Text评审地点"));
    Command确定 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command确定"));
    Command取消 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command取消"));
    for (QLineEdit* box : {Text项目名称, Text评审时间, Text评审地点})
        box->setMinimumWidth(280);
    // Rows 0 to 2 hold the three fields. The time row splits its two right columns between the box
    // and 设为今天, while the other boxes span both columns. Row 3 carries the buttons, which the
    // stretch pushes to the right.
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text项目名称, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text评审时间, 1, 1);
    grid->addWidget(Command将评审时间设为今天, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Text评审地点, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command确定);
    buttons->addWidget(Command取消);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // Enter in any text box presses 确定 and so runs the whole check-and-save path.
    Command确定->setDefault(true);
    connect(Command将评审时间设为今天, &QPushButton::clicked, this,
            &ProjectInfoDialog::Command将评审时间设为今天_Click);
    connect(Command确定, &QPushButton::clicked, this, &ProjectInfoDialog::Command确定_Click);
    connect(Command取消, &QPushButton::clicked, this, &ProjectInfoDialog::Command取消_Click);
}

ProjectInfoDialog* ProjectInfoDialog::ShowProjectDialog(QWidget* mainWindow, const ProjectInfo& current,
                                                        std::function<void(const ProjectInfo&)> stored)
{
    // It has no parent because the main window is hidden while the dialog shows.
    auto* dialog = new ProjectInfoDialog(current, std::move(stored));
    ShowSecondaryWindow(mainWindow, dialog);
    return dialog;
}

QString ProjectInfoDialog::TodayText(const QDate& today)
{
    const QLocale locale; // the default locale: the system's unless the program set another
    // Any Chinese-language locale, whatever its country, takes its short date format; every other
    // locale gets year/month/day with no leading zeros on the month or day.
    if (locale.language() == QLocale::Chinese)
        return locale.toString(today, QLocale::ShortFormat);
    return today.toString(QStringLiteral("yyyy/M/d"));
}

void ProjectInfoDialog::Command将评审时间设为今天_Click()
{
    // The date comes from Clock::now(), not straight from the system clock.
    Text评审时间->setText(TodayText(Clock::now().date()));
}

void ProjectInfoDialog::Command确定_Click()
{
    ProjectInfo info;
    info.ProjectTitle = Text项目名称->text();
    info.ReviewTime = Text评审时间->text();
    info.ReviewPlace = Text评审地点->text();
    // Blanks count as filled: only an empty box is refused.
    if (info.ProjectTitle.isEmpty() || info.ReviewTime.isEmpty() || info.ReviewPlace.isEmpty()) {
        MessageBox::show(QStringLiteral("各项不能留空！"), MsgIcon::Error);
        return;
    }
    QString error;
    // When SaveProjectInfo gives no text of its own, the message names the file instead.
    if (!SaveProjectInfo(info, &error)) {
        MessageBox::show(error.isEmpty() ? QStringLiteral("无法保存 XiangMu.dat") : error, MsgIcon::Error);
        return;
    }
    // Called only after the save has succeeded and before accept(), so the program's copy changes
    // only when the file holds the same values.
    if (m_stored)
        m_stored(info);
    accept();
}

void ProjectInfoDialog::Command取消_Click()
{
    reject();
}
