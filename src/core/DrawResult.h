#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One confirmed draw of the current run.
struct DrawResult
{
    qint32 Number = 0;       // position in RunRecords, from 1
    QDateTime DrawnAt;       // the moment of the confirmation
    QString ModeCaption;     // caption of the draw-mode button, padded with spaces to 8 characters
    QString SourceName;      // project or file name, padded or cut to 12 characters
    QString Item;            // the drawn text
    QString Picture;         // the picture-list entry for Item (path or name), empty when none
    QString BatchLabel;      // "(" + batch name + ")" inside a batch, else empty
    bool InBatch = false;    // drawn by a batch
    bool ShownInGrid = false; // already placed by the full-screen picture grid
};

// The records confirmed since start-up, in order.
using RunRecords = QList<DrawResult>;
