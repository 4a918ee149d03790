#pragma once

#include "office/FirstTouch.h"

#include <QtGlobal>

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
    // The pieces are slots of one block (2 MiB: a huge page where there are such), filled in turn.
    static constexpr int Pieces = 8;

    explicit PartPrefetch(OoxmlPartReader& reader);
    ~PartPrefetch();
    PartPrefetch(const PartPrefetch&) = delete;
    PartPrefetch& operator=(const PartPrefetch&) = delete;

    qint64 read(char* buffer, qint64 max);

private:
    struct Piece
    {
        int slot;
        qint64 size;
    };
    void run();
    char* slot(int index) const { return m_block.get() + qint64(index) * PieceSize; }

    OoxmlPartReader& m_reader;
    FirstTouch::LargeBlock m_block;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_ready; // unpacked pieces not yet handed out
    std::vector<int> m_free;   // slots to be filled
    bool m_ended = false;      // the thread has read the last piece (or failed)
    bool m_failed = false;
    bool m_stop = false;    // the reader side is going away
    Piece m_current{-1, 0}; // the piece being handed out
    qint64 m_offset = 0;
    std::thread m_thread;
};
