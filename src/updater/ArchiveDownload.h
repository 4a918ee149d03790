#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Streams one file into a ".part" file: never more bytes than the expected size, a transfer that stays
// silent for the time limit is dropped and tried again (up to the attempt count), and each new attempt
// resumes where the file ends when the server allows ranges.
class ArchiveDownload : public QObject
{
    Q_OBJECT
public:
    ArchiveDownload(QNetworkAccessManager* network, const QUrl& url, const QString& partFile, qint64 expectedSize,
                    QObject* parent = nullptr);
    ~ArchiveDownload() override;

    void setSilenceLimit(int ms) { m_silenceMs = ms; }
    void setMaxAttempts(int attempts) { m_maxAttempts = attempts; }
    void start();
    // Stops the transfer; finished() follows with a failure. The part file stays for a later resume.
    void cancel();

signals:
    void message(const QString& line);
    // Bytes in the part file, the expected size, and the speed of the running attempt in bytes per second.
    void progress(qint64 received, qint64 total, double bytesPerSecond);
    void finished(bool ok, const QString& message);

private:
    void attempt();
    void onReadyRead();
    void onFinished();
    void onSilence();
    void finish(bool ok, const QString& text);
    void dropReply();

    QNetworkAccessManager* m_network;
    QUrl m_url;
    QFile m_file;
    qint64 m_expected;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_silence;
    QElapsedTimer m_attemptClock;
    qint64 m_attemptStartBytes = 0;
    bool m_headerChecked = false;
    int m_attempt = 0;
    int m_maxAttempts = 11;
    int m_silenceMs = 30000;
    bool m_done = false;
};
