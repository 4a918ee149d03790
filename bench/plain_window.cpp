// The anchor of the whole-process benchmarks: a plain Qt window of the main window's first size with
// a 72-point label and a list, nothing else. SIGTERM ends it through the event loop, as it ends the
// program (the same exit-signal handling), so both exits are measured the same way.
#include "app/ExitSignals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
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
    auto* list = new QListWidget;
    for (int i = 1; i <= 50; ++i)
        list->addItem(QStringLiteral("学生%1").arg(i));
    layout->addWidget(label, 3);
    layout->addWidget(list, 1);
    window.resize(1000, 700);
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &app, &QApplication::quit);
    window.show();
    return app.exec();
}
