#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches one small file over HTTP without blocking: the reply is capped, the whole request has a time
// limit, and only a "200" answer counts (an error page is never taken for the file).
class SmallFetch : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        QByteArray body;
        QString error; // what went wrong, in Chinese, for the log
    };

    SmallFetch(QNetworkAccessManager* network, const QUrl& url, qsizetype maxBytes, int timeoutMs,
               QObject* parent = nullptr);
    ~SmallFetch() override;
    void abort();

signals:
    void done(const SmallFetch::Result& result);

private:
    void finish(Result result);
    QNetworkReply* m_reply = nullptr;
    QTimer* m_timer = nullptr;
    qsizetype m_maxBytes;
    QByteArray m_body;
    bool m_finished = false;
};
