/*
 * Builds the hours, minutes and seconds fields from a time in seconds. 确定 validates the three
 * texts with ReadCountdownEntry, and only a valid entry is written to m_seconds before the dialog
 * finishes Accepted. 取消 and Esc set m_cancelled and finish Rejected. An event filter on each field
 * selects its whole text whenever it gets the focus.
 */
#include "display/ui/CountdownDialog.h"

#include "core/ui/Dialogs.h"
#include "display/Countdown.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CountdownDialog::CountdownDialog(qint32 seconds, QWidget* parent) : QDialog(parent), m_seconds(seconds)
{
    setObjectName(QStringLiteral("Form设置倒时时间"));
    setWindowTitle(QStringLiteral("倒计时器"));
    // The dialog deletes itself once closed, so a caller reads seconds() and cancelled() no later
    // than its finished() handler.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    // The parts are used in the same order as the units below: hours, minutes, seconds.
    const std::array<qint32, 3> parts = SplitCountdownTime(seconds);
    const char16_t* units[] = {u"小时", u"分", u"秒"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(QString::number(parts[std::size_t(i)]), this);
        edit->setObjectName(QStringLiteral("Text手动倒计时器时间设定_%1").arg(i));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(60);
        // The dialog watches each field's events so that eventFilter can react to its focus.
        edit->installEventFilter(this);
        Text手动倒计时器时间设定[std::size_t(i)] = edit;
        fields->addWidget(edit);
        fields->addWidget(new QLabel(QString::fromUtf16(units[i]), this));
    }
    root->addLayout(fields);

    Label2 = new QLabel(QStringLiteral("提示：设置默认时间的方法：设置 -> 选项"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    root->addWidget(Label2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command确定 = new QPushButton(QStringLiteral("确 定"), this);
    Command确定->setObjectName(QStringLiteral("Command确定"));
    Command确定->setDefault(true);
    Command取消 = new QPushButton(QStringLiteral("取 消"), this);
    Command取消->setObjectName(QStringLiteral("Command取消"));
    buttons->addWidget(Command确定);
    buttons->addWidget(Command取消);
    root->addLayout(buttons);

    connect(Command确定, &QPushButton::clicked, this, &CountdownDialog::Command确定_Click);
    connect(Command取消, &QPushButton::clicked, this, &CountdownDialog::Command取消_Click);
}

void CountdownDialog::Command确定_Click()
{
    const CountdownEntry entry = ReadCountdownEntry(
        Text手动倒计时器时间设定[0]->text(), Text手动倒计时器时间设定[1]->text(), Text手动倒计时器时间设定[2]->text());
    if (!entry.error.isEmpty()) {
        MessageBox::show(entry.error, MsgIcon::Error);
        return;
    }
    m_seconds = entry.seconds;
    done(Accepted);
}

void CountdownDialog::Command取消_Click()
{
    m_cancelled = true;
    done(Rejected);
}

// Esc.
void CountdownDialog::reject()
{
    // Esc takes the same path as 取消, so it sets m_cancelled too.
    Command取消_Click();
}

// Closing the window keeps the time it opened with and starts the countdown with it.
void CountdownDialog::closeEvent(QCloseEvent* event)
{
    // done() hides the dialog, so a close that comes after either button finds it hidden and does
    // not accept again. Only a close of the still-visible window accepts, with m_seconds
    // unchanged.
    if (isVisible())
        done(Accepted);
    event->accept();
}

bool CountdownDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A field that gets the focus, by key or by mouse, has its whole text selected.
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}
