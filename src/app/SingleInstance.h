#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// One main window per data folder: a second start hands over to the first (which comes to the front) and
// ends. Further windows that the clone command starts on purpose carry a position on the command line
// and do not take part.
//
// The first instance listens on a local socket in the abstract namespace (no file to leave behind when
// it ends), and only knocks from the same user count, both ways. Plain sockets: Qt's local socket would
// load Qt Network, and with it Kerberos and the proxy library, into every start.
class SingleInstance : public QObject
{
public:
    ~SingleInstance() override;

    // The name the first instance answers under, derived from the data folder (and so per user).
    static QString keyFor(const QString& dataFolder);

    // True when an instance of this user answers under the key; it has been asked to come to the front.
    static bool handOver(const QString& key);

    // Answers later starts under the key by calling raise. False when the name cannot be taken.
    bool listen(const QString& key, std::function<void()> raise);

private:
    void acceptKnocks();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_raise;
};
