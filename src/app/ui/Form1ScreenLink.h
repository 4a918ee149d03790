/*
 * Every override forwards to the main window: it reads one of its controls or calls the click
 * handler behind it, so a full-screen window starts, confirms or undoes a draw exactly as the main
 * window's buttons do. As a nested class of Form1, the template may reach the window's private
 * members for any Host it is built on.
 */
#pragma once

#include "app/ui/DisplayPanel.h"
#include "app/ui/Form1.h"
#include "display/ui/ResultLabelStyle.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

// The main window's side of a full-screen window: what every kind of them reads and asks of it.
template <class Host>
class Form1::ScreenLink : public Host
{
public:
    explicit ScreenLink(Form1* form) : f(form) {}

    QWidget* mainWindow() const override { return f; }
    DrawSession* session() const override { return f->Session(); }
    const GeneralOptions& options() const override { return f->opts(); }
    DisplayModel* display() const override { return f->Shown(); }
    QFont resultFont() const override { return ChosenResultFont(f->Label结果); }

    // These mirror the enabled state of the main window's buttons, so a full-screen window refuses
    // whatever the main window would refuse at that moment.
    bool canStart() const override { return f->Command开始->isEnabled(); }
    bool canConfirm() const override { return f->Command确定->isEnabled(); }
    void start() override { f->Command开始_Click(); }
    void confirm() override { f->Command确定_Click(); }
    void undo() override { f->menu_撤消_Click(); }

    void stepFontSize(int index) override { f->menu字号增减_Click(index); }
    void popupDisplayMenu(const QPoint& globalPos) override { f->m_displayPanel->popupMenu(globalPos); }

protected:
    // Not owned: set once by the constructor and read by every override here and by the hosts
    // derived from this template.
    Form1* f;
};
