#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "密码验证": asks for the lock password. Accepted with 确定 (or Enter); the typed text is then enteredPassword().
class LockPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LockPasswordDialog(QWidget* parent = nullptr);
    QString enteredPassword() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Text输入密码 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* Command取消 = nullptr;
};

// "修改密码": the old password, the new one twice. 确定 checks them with the given test of the old password and
// stays open with a message while they are wrong; accepted, newPassword() is the new one. The test of the
// old password may answer later (a hash is checked on another thread): 确定 waits greyed meanwhile and the
// dialog stays responsive.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // Gives answer(true) when the text is the old password; now or later.
    using OldPasswordCheck = std::function<void(const QString& old, std::function<void(bool)> answer)>;
    ChangePasswordDialog(OldPasswordCheck checkOld, QWidget* parent = nullptr);
    QString newPassword() const;

    QLineEdit* Text输入旧密码 = nullptr;
    QLineEdit* Text输入新密码 = nullptr;
    QLineEdit* Text再次输入新密码 = nullptr;
    QPushButton* Command确定 = nullptr;
    QPushButton* Command取消 = nullptr;

private:
    void confirm();
    void oldPasswordChecked(bool matches);
    OldPasswordCheck m_checkOld;
};
