// The general countdown against the wall clock while the window is kept busy: batch draws run back to
// back and every seven seconds the event loop is held up for 0.7 s, as a long office job does. Prints how
// far the end ("时间到！") lies from the deadline and fails when that is more than a second.
// A plain program, not a Google Benchmark: one run takes the whole countdown.
//   countdown_real_clock [seconds]     (600 by default)
#include "core/ProgramFolder.h"
#include "app/ui/Form1.h"
#include "app/ui/CountdownLink.h"
#include "display/ui/CountdownDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename T> T* child(QObject* form, const char* name)
{
    return form->findChild<T*>(QString::fromUtf8(name));
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    if (seconds < 1 || seconds > 39599) {
        std::fprintf(stderr, "seconds: 1 to 39599\n");
        return 2;
    }

    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    Form1 form;
    Form1::Startup startup;
    startup.checkScreen = false;
    startup.officeProbe = [] { return QStringLiteral("LibreOffice"); };
    form.Load(startup);
    child<QLineEdit>(&form, "TextSet_0")->setText(QStringLiteral("1"));
    child<QLineEdit>(&form, "TextSet_1")->setText(QStringLiteral("5000"));
    form.ResetCandidateList();
    child<QLineEdit>(&form, "Text要出多少个号码")->setText(QStringLiteral("800"));
    child<QRadioButton>(&form, "Option时间间隔_0")->setChecked(true);
    form.show();

    form.countdown()->menu_倒计时器_Click();
    auto* dialog = qobject_cast<CountdownDialog*>(form.countdown()->CountdownTimeDialog());
    dialog->Text手动倒计时器时间设定[0]->setText(QString::number(seconds / 3600));
    dialog->Text手动倒计时器时间设定[1]->setText(QString::number(seconds % 3600 / 60));
    dialog->Text手动倒计时器时间设定[2]->setText(QString::number(seconds % 60));
    QElapsedTimer wall;
    wall.start();
    dialog->Command确定->click();
    // The announcement takes two seconds, then the whole time counts down.
    const qint64 deadline = 2000 + qint64(seconds) * 1000;

    QLabel* result = child<QLabel>(&form, "Label结果");
    qint64 endAt = -1;
    int batches = 0;
    QTimer busy;
    busy.setInterval(20);
    QObject::connect(&busy, &QTimer::timeout, [&] {
        if (result->text() == QStringLiteral("时间到！")) {
            endAt = wall.elapsed();
            app.quit();
            return;
        }
        if (!form.batch()->batchRunning() && wall.elapsed() < deadline - 500) {
            ++batches;
            form.batch()->Command开始批量抽取_Click();
        }
        // Every seven seconds the event loop is held for 0.7 s.
        static qint64 lastHold = 0;
        if (wall.elapsed() - lastHold > 7000) {
            lastHold = wall.elapsed();
            QThread::msleep(700);
        }
    });
    busy.start();
    QTimer::singleShot(deadline + 30'000, &app, &QCoreApplication::quit);
    app.exec();

    if (endAt < 0) {
        std::printf("countdown of %d s did not end within 30 s of its deadline\n", seconds);
        return 1;
    }
    const qint64 off = endAt - deadline;
    std::printf("countdown of %d s: ended %+lld ms from the deadline (%d batch draws meanwhile)\n", seconds,
                static_cast<long long>(off), batches);
    return off > 1000 || off < -1000 ? 1 : 0;
}
