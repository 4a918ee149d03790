#pragma once

#include <QCoreApplication>

// Tests that need an event loop (timers, sound loading) share one application object.
inline QCoreApplication* TestApp()
{
    static int argc = 1;
    static char name[] = "sortilo-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return QCoreApplication::instance();
}
