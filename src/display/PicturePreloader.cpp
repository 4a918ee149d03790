/*
 * Decodes files on worker threads and hands the results back on the owning thread in file order.
 * Workers claim indexes from an atomic counter and fill that file's slot under the mutex. At most
 * one queued deliver() is pending; it hands back ready slots from the first undelivered one and
 * stops at a gap. finished() comes once, from deliver(), after everything is handed back or
 * cancelled and no worker is running.
 */
#include "display/PicturePreloader.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

PicturePreloader::PicturePreloader(QList<PictureFiles::File> files, QSize box, int threads, QObject* parent)
    : QObject(parent), m_files(std::move(files)), m_box(box), m_threadCount(std::max(1, threads)),
      m_slots(size_t(m_files.size()))
{
}

PicturePreloader::~PicturePreloader()
{
    m_cancel = true;
    joinWorkers();
}

void PicturePreloader::start()
{
    if (m_started)
        return;
    m_started = true;
    // Never more threads than files. With no files, finished is queued rather than emitted, so a
    // receiver connected after start() still gets it.
    const int count = int(std::min<qsizetype>(m_threadCount, m_files.size()));
    if (count == 0) {
        m_finished = true;
        QMetaObject::invokeMethod(
            this, [this] { emit finished(m_cancel.load()); }, Qt::QueuedConnection);
        return;
    }
    m_running = count;
    for (int i = 0; i < count; ++i) {
        QThread* t = QThread::create([this] { work(); });
        t->setObjectName(QStringLiteral("PicturePreloader"));
        m_workers.append(t);
        t->start(QThread::LowPriority);
    }
}

void PicturePreloader::cancel()
{
    m_cancel = true;
}

void PicturePreloader::work()
{
    for (;;) {
        if (m_cancel.load())
            break;
        // fetch_add gives each index to exactly one worker.
        const qsizetype i = m_next.fetch_add(1);
        if (i >= m_files.size())
            break;
        PictureDecoder::Result result = PictureDecoder::decode(m_files[i].path, m_box);
        {
            QMutexLocker lock(&m_mutex);
            m_slots[size_t(i)].result = std::move(result);
            m_slots[size_t(i)].ready = true;
        }
        // The flag keeps at most one deliver() queued. deliver() clears it first, so a result
        // stored after that queues another.
        if (!m_deliveryQueued.exchange(true))
            QMetaObject::invokeMethod(this, &PicturePreloader::deliver, Qt::QueuedConnection);
    }
    // A worker's exit also queues deliver(), because only deliver() can emit finished(), once
    // m_running reaches 0.
    --m_running;
    if (!m_deliveryQueued.exchange(true))
        QMetaObject::invokeMethod(this, &PicturePreloader::deliver, Qt::QueuedConnection);
}

void PicturePreloader::deliver()
{
    m_deliveryQueued = false;
    if (m_finished)
        return;
    // Handed back in file order: a file decoded early waits for the ones before it.
    while (!m_cancel.load() && m_delivered < m_files.size()) {
        PictureDecoder::Result result;
        {
            QMutexLocker lock(&m_mutex);
            Slot& slot = m_slots[size_t(m_delivered)];
            if (!slot.ready)
                break;
            result = std::move(slot.result);
            slot.result = {};
        }
        const PictureFiles::File& file = m_files[m_delivered];
        ++m_delivered;
        if (result.image.isNull())
            emit failed(file, result.error);
        else
            emit loaded(file, result.image);
        emit progress(int(m_delivered), file.fileName);
        if (m_finished) // a receiver cancelled and finished us meanwhile
            return;
    }
    const bool allHandedBack = m_delivered == m_files.size();
    if ((allHandedBack || m_cancel.load()) && m_running.load() == 0 && !m_finished) {
        joinWorkers();
        m_finished = true;
        // cancelled is true when some files were not handed back.
        emit finished(!allHandedBack);
    }
}

void PicturePreloader::waitForFinished()
{
    if (!m_started)
        return;
    // Once the workers have stopped every slot is filled (or the load was cancelled): one hand-back ends it.
    joinWorkers();
    deliver();
}

void PicturePreloader::joinWorkers()
{
    for (QThread* t : m_workers) {
        t->wait();
        delete t;
    }
    m_workers.clear();
}
