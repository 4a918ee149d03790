#pragma once

#include "app/ui/Form1.h"
#include "app/ui/CountdownLink.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/OutputMenu.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/UpdateLink.h"

#include <QObject>
#include <QString>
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
