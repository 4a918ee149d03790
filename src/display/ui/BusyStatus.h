#pragma once

#include <QString>

class StatusHintWindow;

// Owns the status window and the busy pointer for one long job: both appear when the object is made
// and are gone again when it ends, on every path out of the job, errors included. Owners may nest: the
// window stays while any owner lives and shows the innermost owner's text.
class BusyStatus
{
public:
    explicit BusyStatus(const QString& text);
    ~BusyStatus();
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;

    void setText(const QString& text);

    // The status window while an owner lives, otherwise nullptr.
    static StatusHintWindow* window();

private:
    QString m_previousText;
};
