/*
 * Builds the two password dialogs. The lock dialog is a label, one masked box and 确定/取消, and it is
 * accepted by 确定 or by Enter in the box. The change dialog lays three masked boxes out in a grid.
 * Its 确定 hands the old text to the supplied check and greys itself until the answer comes, now or
 * later. That answer goes to oldPasswordChecked, which either shows one error box and leaves the
 * dialog open, or accepts it.
 */
#include "settings/ui/PasswordDialogs.h"

#include "core/ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Masks what is typed; the object name lets the main window and tests find the box by name.
QLineEdit* passwordBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

LockPasswordDialog::LockPasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form输入锁定密码"));
    setWindowTitle(QStringLiteral("密码验证"));
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("请输入密码(初始密码是空白，直接按确定)："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text输入密码 = passwordBox(QStringLiteral("Text输入密码"), this);
    Command确定 = button(QStringLiteral("确定"), QStringLiteral("Command确定"), this);
    Command取消 = button(QStringLiteral("取消"), QStringLiteral("Command取消"), this);
    // As default button, 确定 takes Enter pressed anywhere in the dialog.
    Command确定->setDefault(true);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(Text输入密码, 1, 0, 1, 2);
    layout->addWidget(Command确定, 2, 0);
    layout->addWidget(Command取消, 2, 1);
    connect(Command确定, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command取消, &QPushButton::clicked, this, &QDialog::reject);
    // With the initial blank password, pressing Enter at once accepts with an empty text.
    connect(Text输入密码, &QLineEdit::returnPressed, this, &QDialog::accept);
}

// Rejection (取消, Escape or the close box) also gives an empty string, so a caller that must tell a
// cancel from an accepted blank entry has to look at result().
QString LockPasswordDialog::enteredPassword() const { return result() == Accepted ? Text输入密码->text() : QString(); }

ChangePasswordDialog::ChangePasswordDialog(OldPasswordCheck checkOld, QWidget* parent)
    : QDialog(parent), m_checkOld(std::move(checkOld))
{
    setObjectName(QStringLiteral("Form修改密码"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* layout = new QGridLayout(this);
    // Parallel tables indexed by row; the labels come out named Label1 to Label3.
    static const char16_t* labels[] = {u"请输入旧密码：", u"请输入新密码：", u"请再次输入新密码："};
    static const char16_t* names[] = {u"Text输入旧密码", u"Text输入新密码", u"Text再次输入新密码"};
    QLineEdit* boxes[3];
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf16(labels[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        boxes[i] = passwordBox(QString::fromUtf16(names[i]), this);
        layout->addWidget(label, i, 0);
        layout->addWidget(boxes[i], i, 1);
    }
    Text输入旧密码 = boxes[0];
    Text输入新密码 = boxes[1];
    Text再次输入新密码 = boxes[2];
    Command确定 = button(QStringLiteral("确定"), QStringLiteral("Command确定"), this);
    Command取消 = button(QStringLiteral("取消"), QStringLiteral("Command取消"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(Command确定);
    row->addWidget(Command取消);
    layout->addLayout(row, 3, 0, 1, 2);
    // Enter moves on to the next box and never presses a button: a dialog's buttons take Enter by default,
    // which would accept the half-filled boxes (and so an empty new password). 确定 is a click away.
    for (QPushButton* b : {Command确定, Command取消}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Only the first two boxes pass Enter on; Enter in the third box has no connection, and with
    // no default button nothing is pressed.
    connect(Text输入旧密码, &QLineEdit::returnPressed, Text输入新密码, qOverload<>(&QWidget::setFocus));
    connect(Text输入新密码, &QLineEdit::returnPressed, Text再次输入新密码, qOverload<>(&QWidget::setFocus));
    connect(Command确定, &QPushButton::clicked, this, &ChangePasswordDialog::confirm);
    connect(Command取消, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the box whatever the result; it holds the checked value only after the dialog was
// accepted.
QString ChangePasswordDialog::newPassword() const { return Text输入新密码->text(); }

void ChangePasswordDialog::confirm()
{
    // With no check supplied, every 确定 counts as a wrong old password: the error box shows and the
    // dialog stays open.
    if (!m_checkOld) {
        oldPasswordChecked(false);
        return;
    }
    // One check at a time; the boxes keep what was typed.
    Command确定->setEnabled(false);
    // The QPointer turns null if the dialog is deleted before a late answer arrives, so the
    // callback then returns instead of touching freed widgets.
    m_checkOld(Text输入旧密码->text(), [dialog = QPointer<ChangePasswordDialog>(this)](bool matches) {
        if (!dialog)
            return;
        dialog->Command确定->setEnabled(true);
        dialog->oldPasswordChecked(matches);
    });
}

// The old password is judged first, then the two new entries. Only the first failure is reported,
// and the boxes keep their text. Equality is the only test applied to the new password.
void ChangePasswordDialog::oldPasswordChecked(bool matches)
{
    if (!matches) {
        MessageBox::show(QStringLiteral("旧密码输入错误！"), MsgIcon::Error);
        return;
    }
    if (Text输入新密码->text() != Text再次输入新密码->text()) {
        MessageBox::show(QStringLiteral("两次输入的新密码不相同！"), MsgIcon::Error);
        return;
    }
    accept();
}
