/*
 * Pieces of the part are unpacked on a second thread into slots of one block, while read() on the
 * caller's thread copies them out in order. Empty slots pass from m_free to the thread, and filled
 * ones pass through m_ready back to the caller. The caller keeps one piece as m_current and
 * returns its slot only when it takes the next. Both directions share m_mutex and the one
 * condition variable m_changed. The destructor sets m_stop and joins the thread.
 */
#include "office/PartPrefetch.h"

#include "office/OoxmlPackage.h"

#include <algorithm>
#include <cstring>

PartPrefetch::PartPrefetch(OoxmlPartReader& reader)
    : m_reader(reader), m_block(FirstTouch::makeLargeBlock(size_t(Pieces * PieceSize)))
{
    if (!m_block)
        throw std::bad_alloc();
    // Pushed in reverse so that taking from the back hands out slot 0 first, then 1, and so on.
    for (int i = Pieces - 1; i >= 0; --i)
        m_free.push_back(i);
    m_thread = std::thread([this] { run(); });
}

PartPrefetch::~PartPrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // If the thread is inside m_reader.read(), it finishes that piece before seeing m_stop.
    m_thread.join();
}

void PartPrefetch::run()
{
    for (;;) {
        int index = -1;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
            if (m_stop)
                return;
            index = m_free.back();
            m_free.pop_back();
        }
        // Read outside the lock so that the caller can copy other pieces meanwhile; until it is
        // queued, only this thread touches the slot.
        const qint64 got = m_reader.read(slot(index), PieceSize);
        std::lock_guard lock(m_mutex);
        if (got <= 0) {
            // A result of 0 is the end of the part and a negative one is an error; either way the
            // thread ends.
            m_failed = got < 0;
            m_ended = true;
            m_changed.notify_all();
            return;
        }
        m_ready.push_back(Piece{index, got});
        m_changed.notify_all();
    }
}

qint64 PartPrefetch::read(char* buffer, qint64 max)
{
    qint64 copied = 0;
    while (copied < max) {
        if (m_offset == m_current.size) {
            std::unique_lock lock(m_mutex);
            // Wait only when nothing has been copied yet: otherwise hand over what there is.
            if (m_ready.empty() && copied > 0 && !m_ended)
                break;
            m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
            if (m_ready.empty()) {
                if (m_failed)
                    return -1;
                break; // the end of the part
            }
            // The finished piece's slot is freed only now, because its bytes were being copied
            // until this point. The first piece has no slot to free, since m_current starts at
            // slot -1.
            if (m_current.slot >= 0)
                m_free.push_back(m_current.slot);
            m_current = m_ready.front();
            m_ready.pop_front();
            m_offset = 0;
            m_changed.notify_all();
        }
        const qint64 n = std::min(max - copied, m_current.size - m_offset);
        std::memcpy(buffer + copied, slot(m_current.slot) + m_offset, size_t(n));
        copied += n;
        m_offset += n;
    }
    return copied;
}
