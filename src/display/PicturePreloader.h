#pragma once

#include "display/PictureList.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>
#include <vector>

class QThread;

// Decodes a names file's picture files on worker threads, at display size, and hands them back on the
// thread the object lives on, in the order of the files: loaded() for every picture read, failed() for
// every file refused (with the reason), progress() after each file, finished() once at the end. The
// thread that owns it stays free meanwhile; cancel() stops the workers after the file each is reading.
// Destroying it cancels and waits for the workers.
class PicturePreloader : public QObject
{
    Q_OBJECT
public:
    PicturePreloader(QList<PictureFiles::File> files, QSize box = PictureFiles::DisplayBox, int threads = 2,
                     QObject* parent = nullptr);
    ~PicturePreloader() override;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancel.load(); }
    bool isFinished() const { return m_finished; }
    // Blocks until every worker has stopped and what they decoded is handed back (tests, benchmarks).
    void waitForFinished();

    qsizetype fileCount() const { return m_files.size(); }

signals:
    // done files of fileCount() are handed back; fileName is the last of them.
    void progress(int done, const QString& fileName);
    void loaded(const PictureFiles::File& file, const QImage& picture);
    void failed(const PictureFiles::File& file, const QString& reason);
    void finished(bool cancelled);

private:
    void work();
    void deliver();
    void joinWorkers();

    struct Slot
    {
        bool ready = false;
        PictureDecoder::Result result;
    };

    const QList<PictureFiles::File> m_files;
    const QSize m_box;
    const int m_threadCount;
    QList<QThread*> m_workers;
    QMutex m_mutex;
    std::vector<Slot> m_slots;
    std::atomic<qsizetype> m_next{0};
    std::atomic<int> m_running{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_deliveryQueued{false};
    qsizetype m_delivered = 0;
    bool m_started = false;
    bool m_finished = false;
};
