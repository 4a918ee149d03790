#pragma once

#include "display/ui/ScreenHost.h"

#include <QColor>
#include <QPixmap>
#include <QString>

// What the full-screen result display asks of the main window beyond what every full-screen window does.
class FullScreenHost : public ScreenHost
{
public:
    // The alignment chosen for the result.
    virtual Qt::Alignment resultAlignment() const = 0;
    // Only the size of the result font, for the best-size option (nothing is written).
    virtual void setResultFontSize(double points) = 0;

    // The colour and boldness of the main window's results log.
    virtual QColor detailedTextColor() const = 0;
    virtual bool detailedTextBold() const = 0;

    // The picture of a name (from the preloaded picture list), null when there is none.
    virtual QPixmap pictureOfName(const QString& name) const = 0;
    // The picture stored with a record, null when there is none or it cannot be read.
    virtual QPixmap pictureOfRecord(const QString& picture) const = 0;

    // Runs the batch the main window's panel is set up for: the groups of 多组复合, the ticked rows of
    // 单组多批次, or else the single batch. It may return at once and report through the window's
    // batchStarted/batchFinished, or run to the end.
    virtual void runBatch() = 0;
    // Asks a running batch to stop (the window is closing).
    virtual void stopBatch() = 0;

    virtual void countdown() = 0;
    virtual void copyResults() = 0;
    virtual void saveResults() = 0;
    // False while printing is not available: the print button is then disabled.
    virtual bool canPrint() const = 0;
    virtual void printResults() = 0;
};
