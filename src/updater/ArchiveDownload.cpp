/*
 * Downloads one archive into a part file, resuming it and retrying it within an attempt budget.
 * start() resets the state and calls attempt(). attempt() reopens the file, empties it when it is
 * longer than expected, and then either finishes at once or sends a GET with a Range header that
 * starts at the end of the file. onReadyRead() checks the status and Content-Range once per
 * attempt, then appends data without going past the expected size. onFinished() chooses between
 * success, another attempt and failure, and onSilence() retries a transfer that stalled. Every
 * ending goes through finish(), which acts only once, drops the reply, closes the file and emits
 * finished().
 */
#include "updater/ArchiveDownload.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

ArchiveDownload::ArchiveDownload(QNetworkAccessManager* network, const QUrl& url, const QString& partFile,
                                 qint64 expectedSize, QObject* parent)
    : QObject(parent), m_network(network), m_url(url), m_file(partFile), m_expected(expectedSize),
      m_silence(new QTimer(this))
{
    // Each arrival of data restarts the timer, so it fires only after m_silenceMs with nothing
    // received, including the wait for the first bytes.
    m_silence->setSingleShot(true);
    connect(m_silence, &QTimer::timeout, this, &ArchiveDownload::onSilence);
}

ArchiveDownload::~ArchiveDownload()
{
    // A reply still running is detached and aborted, so none of its signals reaches this object
    // after it is destroyed.
    dropReply();
}

void ArchiveDownload::start()
{
    // Resetting these lets a finished download be started again; the first attempt() raises
    // m_attempt to 1.
    m_done = false;
    m_attempt = 0;
    attempt();
}

void ArchiveDownload::cancel()
{
    // After the end this returns early, so no stray message line goes out; finish() itself would
    // not emit a second time.
    if (m_done)
        return;
    emit message(QStringLiteral("取消下载"));
    finish(false, QStringLiteral("下载已取消。"));
}

void ArchiveDownload::dropReply()
{
    m_silence->stop();
    if (m_reply) {
        // Disconnecting comes before abort(), because abort() makes the reply emit finished(),
        // which would otherwise run onFinished() and start another attempt.
        m_reply->disconnect(this);
        m_reply->abort();
        // deleteLater is used because this can run from inside one of the reply's own signals.
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void ArchiveDownload::attempt()
{
    dropReply();
    ++m_attempt;
    if (m_file.isOpen())
        m_file.close();
    // ReadWrite creates a missing file and keeps an existing one's bytes, which is what allows a
    // resume.
    if (!m_file.open(QIODevice::ReadWrite)) {
        finish(
            false,
            QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return;
    }
    // A part file longer than the archive is not ours to continue.
    if (m_file.size() > m_expected && !m_file.resize(0)) {
        finish(false, QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(m_file.fileName())));
        return;
    }
    const qint64 have = m_file.size();
    // Writes append after the bytes already held.
    m_file.seek(have);
    // A part file that is already whole finishes with no request. For example, with 1000 expected
    // and 1000 on disk, it reports progress 1000/1000 and succeeds.
    if (have == m_expected) {
        emit progress(have, m_expected, 0);
        finish(true, {});
        return;
    }
    QNetworkRequest request(m_url);
    // AlwaysNetwork keeps a cached copy from standing in for the server's answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (have > 0) {
        // With 4096 bytes on disk the header reads "Range: bytes=4096-".
        request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-');
        emit message(QStringLiteral("从第%1字节继续下载").arg(have));
    }
    emit message(QStringLiteral("请求下载") + m_url.toString());
    m_headerChecked = false;
    // The speed counts only the bytes of this attempt, measured from here.
    m_attemptStartBytes = have;
    m_attemptClock.start();
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ArchiveDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ArchiveDownload::onFinished);
    m_silence->start(m_silenceMs);
}

void ArchiveDownload::onReadyRead()
{
    if (!m_reply)
        return;
    m_silence->start(m_silenceMs);
    // The status is checked only on the first data of each attempt, because attempt() clears the
    // flag.
    if (!m_headerChecked) {
        m_headerChecked = true;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 have = m_file.size();
        if (status == 206) {
            // The range must start where our file ends.
            static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-"));
            const auto match = range.match(QString::fromLatin1(m_reply->rawHeader("Content-Range")));
            // With 4096 bytes held, "bytes 4096-9999/10000" passes, while "bytes 0-9999/10000" or
            // a missing header ends the download.
            if (!match.hasMatch() || match.captured(1).toLongLong() != have) {
                finish(false, QStringLiteral("服务器回应的范围不符。"));
                return;
            }
        } else if (status == 200) {
            // A 200 carries the whole file, so the held bytes are dropped and the speed base is
            // moved to 0.
            if (have > 0) {
                emit message(QStringLiteral("服务器不支持续传，从头下载"));
                m_file.resize(0);
                m_file.seek(0);
                m_attemptStartBytes = 0;
            }
        } else {
            finish(false, QStringLiteral("服务器回应 %1").arg(status));
            return;
        }
        emit message(QStringLiteral("开始下载从") + m_url.toString());
    }
    // At most one byte beyond the remaining room is read, so overflow shows without reading
    // everything. For example, with 10000 expected and the position at 9990, up to 11 bytes are
    // read, and 11 means the file is too big.
    const qint64 room = m_expected - m_file.pos();
    const QByteArray chunk = m_reply->read(room + 1);
    if (chunk.size() > room) {
        finish(false, QStringLiteral("下载的文件比升级清单所说的大。"));
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        finish(
            false,
            QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return;
    }
    // Elapsed time is clamped to 1 ms so that the division never divides by zero.
    const double seconds = std::max<qint64>(m_attemptClock.elapsed(), 1) / 1000.0;
    emit progress(m_file.pos(), m_expected, double(m_file.pos() - m_attemptStartBytes) / seconds);
}

void ArchiveDownload::onFinished()
{
    if (!m_reply)
        return;
    // Data that is still buffered is written first; this also runs the header check when no
    // readyRead came.
    if (m_reply->bytesAvailable() > 0)
        onReadyRead();
    // onReadyRead() may already have ended the download, through finish() and dropReply().
    if (m_done || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = m_reply->errorString();
    const bool receivedSome = m_file.pos() > m_attemptStartBytes;
    // The reply ended cleanly but sent no data and a status other than 200 or 206, so nothing is
    // resumed.
    if (!m_headerChecked && error == QNetworkReply::NoError && status != 200 && status != 206) {
        finish(false, QStringLiteral("服务器回应 %1").arg(status));
        return;
    }
    m_file.flush();
    if (m_file.pos() == m_expected) {
        emit message(QStringLiteral("√ 完成，下载并保存到") + QDir::toNativeSeparators(m_file.fileName()));
        finish(true, {});
        return;
    }
    // A connection that broke after bytes came is resumed; any other error ends the download.
    if ((error == QNetworkReply::NoError || receivedSome) && m_attempt < m_maxAttempts) {
        emit message(QStringLiteral("连接中断，现在重试。。。"));
        attempt();
        return;
    }
    finish(false, error == QNetworkReply::NoError ? QStringLiteral("下载的文件不完整。")
                                                  : QStringLiteral("错误 - ") + errorText);
}

void ArchiveDownload::onSilence()
{
    emit message(QStringLiteral("下载文件超时，现在重试。。。"));
    // Unlike onFinished(), a stall is retried even when no byte arrived in this attempt.
    if (m_attempt >= m_maxAttempts) {
        finish(false, QStringLiteral("下载文件超时。"));
        return;
    }
    attempt();
}

void ArchiveDownload::finish(bool ok, const QString& text)
{
    if (m_done)
        return;
    // The flag is set first, so a cancel() or a second finish() during the steps below returns at
    // once.
    m_done = true;
    dropReply();
    m_file.close();
    emit finished(ok, text);
}
