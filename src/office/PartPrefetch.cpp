#include "office/PartPrefetch.h"

#include "office/FirstTouch.h"
#include "office/OoxmlPackage.h"

#include <algorithm>
#include <cstring>

PartPrefetch::PartPrefetch(OoxmlPartReader& reader) : m_reader(reader), m_thread([this] { run(); }) {}

PartPrefetch::~PartPrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PartPrefetch::run()
{
    for (;;) {
        QByteArray piece;
        {
            std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                piece = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        if (piece.capacity() >= PieceSize) {
            piece.resize(PieceSize); // within its capacity: no new memory
        } else {
            piece = QByteArray(PieceSize, Qt::Uninitialized);
            FirstTouch::mapForWriting(piece.data(), PieceSize);
        }
        const qint64 got = m_reader.read(piece.data(), PieceSize);
        std::unique_lock lock(m_mutex);
        if (got <= 0) {
            m_failed = got < 0;
            m_ended = true;
            m_changed.notify_all();
            return;
        }
        piece.truncate(qsizetype(got));
        m_changed.wait(lock, [this] { return m_stop || m_ready.size() < size_t(MaxPiecesAhead); });
        if (m_stop)
            return;
        m_ready.push_back(std::move(piece));
        m_changed.notify_all();
    }
}

qint64 PartPrefetch::read(char* buffer, qint64 max)
{
    qint64 copied = 0;
    while (copied < max) {
        if (m_offset == m_current.size()) {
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
            if (m_current.capacity() >= PieceSize)
                m_spare.push_back(std::move(m_current));
            m_current = std::move(m_ready.front());
            m_ready.pop_front();
            m_offset = 0;
            m_changed.notify_all();
        }
        const qint64 n = std::min(max - copied, qint64(m_current.size()) - m_offset);
        std::memcpy(buffer + copied, m_current.constData() + m_offset, size_t(n));
        copied += n;
        m_offset += n;
    }
    return copied;
}
