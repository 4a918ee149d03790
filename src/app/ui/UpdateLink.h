#pragma once

#include "updater/VersionCheck.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTimer;

// The version check (at most once a week at start-up, and from the help menu) and starting the updater
// tools.
class UpdateLink : public QObject
{
public:
    struct Context
    {
        std::function<bool()> exiting;
        // The main window's exit sequence: the run's records and settings are saved, the window goes.
        std::function<void()> exitProgram;
    };

    UpdateLink(Context context, QObject* parent);

    // The help menu's item, greyed until start().
    QAction* buildMenuItem(QMenu* menu);
    // Start-up: the item works, and the one-shot timer asks the site once it is a week since the last time.
    void start();

    void menu_检查新版本_Click();
    // Runs the exit sequence and then starts the tool of the program folder with "auto" and this process's
    // id; false when it cannot.
    bool StartTool(const QString& toolName);

private:
    void Timer一次性AutoUpdate_Timer();
    void requestVersionCheck(bool automatic);
    void versionCheckFinished(const VersionCheck::Result& result);

    Context m_context;
    QAction* menu_检查新版本 = nullptr;
    QTimer* Timer一次性AutoUpdate = nullptr;
    VersionCheck* m_versionCheck = nullptr;
    bool m_automaticCheck = false;
};
