#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QString>

class DrawSession;
struct GeneralOptions;
class QObject;
class QWidget;

#include <functional>

// What the full-screen result display reads from the main window and asks of it. The main window
// implements it with its public procedures; the full-screen window keeps no draw state of its own.
class FullScreenHost
{
public:
    virtual ~FullScreenHost() = default;

    // The main window: hidden while the full-screen window is shown, shown again when it closes;
    // its screen is the one covered and its caption the title shown.
    virtual QWidget* mainWindow() const = 0;
    virtual DrawSession* session() const = 0;
    // The options the main window runs with.
    virtual const GeneralOptions& options() const = 0;

    // The main window's result labels: 0 the rolling one (Label结果), 1 the confirmed one (Label结果2).
    virtual QString resultText(int which) const = 0;
    virtual bool resultVisible(int which) const = 0;
    // The font chosen for the result (before a long text is shrunk to the width) and the alignment.
    virtual QFont resultFont() const = 0;
    virtual Qt::Alignment resultAlignment() const = 0;
    // Only the size of the result font, for the best-size option (nothing is written).
    virtual void setResultFontSize(double points) = 0;

    // The detailed batch text of the main window (its results log), with its colour and boldness, and
    // a way to hear about its changes: onChange runs after every change while context lives.
    virtual QString detailedText() const = 0;
    virtual QColor detailedTextColor() const = 0;
    virtual bool detailedTextBold() const = 0;
    virtual void setDetailedText(const QString& text) = 0;
    virtual void watchDetailedText(QObject* context, std::function<void()> onChange) = 0;

    // The picture of a name (from the preloaded picture list), null when there is none.
    virtual QPixmap pictureOfName(const QString& name) const = 0;
    // The picture stored with a record, null when there is none or it cannot be read.
    virtual QPixmap pictureOfRecord(const QString& picture) const = 0;

    // The draw cycle: Start and Confirm act only while their buttons are enabled.
    virtual bool canStart() const = 0;
    virtual bool canConfirm() const = 0;
    virtual void start() = 0;
    virtual void confirm() = 0;
    virtual void undo() = 0;
    // Runs the batch the main window's panel is set up for (single group or several groups). It may
    // return at once and report through the window's batchStarted/batchFinished, or run to the end.
    virtual void runBatch() = 0;
    // Asks a running batch to stop (the window is closing).
    virtual void stopBatch() = 0;

    virtual void countdown() = 0;
    // "字号+5" (0) and "字号-5" (1).
    virtual void stepFontSize(int index) = 0;
    virtual void popupDisplayMenu(const QPoint& globalPos) = 0;
    virtual void copyResults() = 0;
    virtual void saveResults() = 0;
    // False while printing is not available: the print button is then disabled.
    virtual bool canPrint() const = 0;
    virtual void printResults() = 0;
};
