// The anchor of the whole-process benchmarks: a plain Qt window of the main window's first size with
// a 72-point label and a list, nothing else. SIGTERM ends it through the event loop, as it ends the
// program (the same exit-signal handling), so both exits are measured the same way.
//
//     plain_window            the window
//     plain_window --flash N  the list holds N names, and a name picked at random shows in the label
//                             every 40 ms (the anchor of bench/flash_cpu.sh)
#include "app/ExitSignals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("plain"));
    auto* layout = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("张三"));
    QFont font = label->font();
    font.setPointSize(72);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    const QStringList arguments = QApplication::arguments();
    const qsizetype flash = arguments.indexOf(QStringLiteral("--flash"));
    const int count = flash > 0 ? arguments.value(flash + 1).toInt() : 50;
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("学生%1").arg(i));
    auto* list = new QListWidget;
    list->addItems(names);
    QTimer tick;
    tick.setInterval(40);
    QObject::connect(&tick, &QTimer::timeout, label,
                     [&] { label->setText(names.at(QRandomGenerator::global()->bounded(int(names.size())))); });
    if (flash > 0 && !names.isEmpty())
        tick.start();
    layout->addWidget(label, 3);
    layout->addWidget(list, 1);
    window.resize(1000, 700);
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &app, &QApplication::quit);
    window.show();
    return app.exec();
}
