#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One main window per data folder: a second start hands over to the first (which comes to the front) and
// ends. Further windows that the clone command starts on purpose carry a position on the command line
// and do not take part.
class SingleInstance : public QObject
{
public:
    // The name the first instance answers under, derived from the data folder (and so per user).
    static QString keyFor(const QString& dataFolder);

    // True when an instance answers under the key; it has been asked to come to the front.
    static bool handOver(const QString& key);

    // Answers later starts under the key by calling raise. False when the name cannot be taken.
    bool listen(const QString& key, std::function<void()> raise);

private:
    QLocalServer* m_server = nullptr;
    std::function<void()> m_raise;
};
