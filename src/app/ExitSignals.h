#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (logout, shutdown) and SIGINT (Ctrl+C in a terminal) into a Qt signal, so that the
// program ends through its exit sequence instead of being cut off. The handlers only write the signal's
// number into a pipe, which is all a signal handler may safely do; the event loop reads the pipe and
// emits exitRequested(). One watcher per process; the default handlers come back when it is destroyed.
class ExitSignals : public QObject
{
    Q_OBJECT

public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then end the program as usual).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    // Once for every batch of signals that arrived since the event loop last looked.
    void exitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
