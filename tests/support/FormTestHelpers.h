#pragma once

#include "app/ui/Form1.h"
#include "app/ui/CountdownLink.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/OutputMenu.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/UpdateLink.h"

#include <QApplication>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <QTest>
#include <QtGlobal>

// The main window's controls by object name; a missing one ends the test run with its name.
template <typename T>
T* child(QObject* form, const QString& name)
{
    T* w = form->findChild<T*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

template <typename T>
T* child(QObject* form, const char* name)
{
    return child<T>(form, QString::fromUtf8(name));
}

// A start-up without the screen check and with an office suite present, so that no box appears.
inline Form1::Startup quietStartup()
{
    Form1::Startup s;
    s.checkScreen = false;
    s.officeProbe = [] { return QStringLiteral("LibreOffice 7.4"); };
    return s;
}

// Runs the test class on the offscreen platform given one screen of that size (as main of a suite).
template <typename Test>
int RunOnOneScreen(int width, int height, int argc, char** argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                   "logicalDpi": 96}]})")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
