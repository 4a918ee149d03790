#pragma once

#include <QString>
#include <Qt>

class StatusHintWindow;

// Owns the status window and the busy pointer for one long job: both appear when the object is made
// and are gone again when it ends, on every path out of the job, errors included. Owners may nest: the
// window stays while any owner lives and shows the innermost owner's text.
class BusyStatus
{
public:
    // Qt::BusyCursor for a job that runs in the background while the windows keep answering.
    explicit BusyStatus(const QString& text, Qt::CursorShape cursor = Qt::WaitCursor);
    ~BusyStatus();
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;

    void setText(const QString& text);

    // The status window while an owner lives, otherwise nullptr.
    static StatusHintWindow* window();

private:
    QString m_previousText;
};
