/*
 * Sends one GET and collects the body, up to maxBytes, until the reply ends, the single-shot timer
 * fires or abort() is called. Every ending goes through finish(), which acts only once, stops the
 * timer, detaches and aborts the reply and emits done().
 */
#include "updater/SmallFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

SmallFetch::SmallFetch(QNetworkAccessManager* network, const QUrl& url, qsizetype maxBytes, int timeoutMs,
                       QObject* parent)
    : QObject(parent), m_maxBytes(maxBytes)
{
    QNetworkRequest request(url);
    // The transfer timeout ends a reply that stays silent, while the timer below limits the whole
    // request to the same time.
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = network->get(request);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish({false, {}, QStringLiteral("连接超时")}); });
    m_timer->start(timeoutMs);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // At most one byte beyond the cap is read. For example, with maxBytes 1000 and 1000 held,
        // one more byte makes the answer too long.
        m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes)
            finish({false, {}, QStringLiteral("回应太长")});
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        if (m_finished)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A network error is reported with its own text before the status is looked at.
        if (m_reply->error() != QNetworkReply::NoError) {
            finish({false, {}, m_reply->errorString()});
            return;
        }
        if (status != 200) {
            finish({false, {}, QStringLiteral("服务器回应 %1").arg(status)});
            return;
        }
        // Data still buffered when the reply ends is collected and checked against the cap.
        m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes) {
            finish({false, {}, QStringLiteral("回应太长")});
            return;
        }
        finish({true, m_body, {}});
    });
}

SmallFetch::~SmallFetch()
{
    // finish() clears m_reply, so only a reply still running is aborted here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void SmallFetch::abort()
{
    finish({false, {}, QStringLiteral("已取消")});
}

void SmallFetch::finish(Result result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    if (m_reply) {
        // Disconnecting first keeps the finished() that abort() emits from reaching the lambda
        // above.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit done(result);
}
