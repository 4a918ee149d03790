#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class OoxmlPartReader;

// Unpacks a large part on a second thread a few pieces ahead of whoever parses it, so that unpacking
// and parsing overlap on two cores. Until this object is destroyed only its thread uses the reader (and
// through it the package's archive). read() behaves like OoxmlPartReader::read: the number of bytes, 0 at
// the end, -1 after an error (the reader's error() then says why, once this object is gone or has ended).
class PartPrefetch
{
public:
    static constexpr qint64 PieceSize = qint64(256) << 10;
    static constexpr int MaxPiecesAhead = 4;

    explicit PartPrefetch(OoxmlPartReader& reader);
    ~PartPrefetch();
    PartPrefetch(const PartPrefetch&) = delete;
    PartPrefetch& operator=(const PartPrefetch&) = delete;

    qint64 read(char* buffer, qint64 max);

private:
    void run();

    OoxmlPartReader& m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_ready;  // unpacked pieces not yet handed out
    std::vector<QByteArray> m_spare; // pieces handed out, to be filled again (fresh memory costs)
    bool m_ended = false;            // the thread has read the last piece (or failed)
    bool m_failed = false;
    bool m_stop = false;  // the reader side is going away
    QByteArray m_current; // the piece being handed out
    qint64 m_offset = 0;
    std::thread m_thread;
};
