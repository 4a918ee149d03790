#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "settings/ui/PasswordDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

class TestPasswordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init() { MessageBox::clearHistory(); }

    // Enter walks old → new → again and never accepts: typing the old password and pressing Enter used to
    // press 确定 with both new boxes empty, so the password silently became empty.
    void enterMovesOnAndNeverAccepts()
    {
        ChangePasswordDialog f(
            [](const QString& old, const std::function<void(bool)>& answer) { answer(old == QStringLiteral("Abc")); });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QLineEdit* boxes[] = {f.Text输入旧密码, f.Text输入新密码, f.Text再次输入新密码};
        boxes[0]->setFocus();
        QTest::keyClicks(boxes[0], QStringLiteral("Abc"));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(boxes[i], Qt::Key_Return);
            QVERIFY2(f.isVisible(), qPrintable(QStringLiteral("closed by Enter in box %1").arg(i)));
            QCOMPARE(f.result(), int(QDialog::Rejected));
            if (i < 2)
                QCOMPARE(QApplication::focusWidget(), boxes[i + 1]);
        }
        QTest::keyClick(boxes[2], Qt::Key_Enter);
        QVERIFY(f.isVisible());
        QVERIFY(MessageBox::history().isEmpty());

        // The button still changes it.
        boxes[1]->setText(QStringLiteral("Neu"));
        boxes[2]->setText(QStringLiteral("Neu"));
        f.Command确定->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.newPassword(), QStringLiteral("Neu"));
    }

    // The old password's hash is checked on another thread: 确定 waits greyed for the answer, the boxes stay
    // as typed, and the answer decides afterwards.
    void oldPasswordAnsweredLater()
    {
        std::function<void(bool)> pending;
        ChangePasswordDialog f([&pending](const QString&, std::function<void(bool)> answer) { pending = std::move(answer); });
        f.Text输入旧密码->setText(QStringLiteral("Abc"));
        f.Text输入新密码->setText(QStringLiteral("Neu"));
        f.Text再次输入新密码->setText(QStringLiteral("Neu"));
        f.Command确定->click();
        QVERIFY(pending);
        QVERIFY(!f.Command确定->isEnabled());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(MessageBox::history().isEmpty());
        std::exchange(pending, {})(false);
        QVERIFY(f.Command确定->isEnabled());
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("旧密码输入错误！")});
        QCOMPARE(f.Text输入旧密码->text(), QStringLiteral("Abc"));
        f.Command确定->click();
        std::exchange(pending, {})(true);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.newPassword(), QStringLiteral("Neu"));
    }

    // In the lock prompt Enter is 确定.
    void enterConfirmsTheLockPrompt()
    {
        LockPasswordDialog f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Text输入密码->setFocus();
        QTest::keyClicks(f.Text输入密码, QStringLiteral("Abc"));
        QTest::keyClick(f.Text输入密码, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.enteredPassword(), QStringLiteral("Abc"));
    }
};

QTEST_MAIN(TestPasswordDialogs)
#include "test_password_dialogs.moc"
