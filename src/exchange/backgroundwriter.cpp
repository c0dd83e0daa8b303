/*
 * Passes buffers between the caller and a worker thread under one mutex and one condition
 * variable. m_pending tells who may touch m_piece: the worker while it is set, the caller's side
 * once it is cleared. A failed write stays recorded, so later calls to write() and finish() return
 * false.
 */
#include "exchange/backgroundwriter.h"

#include "store/atomicfile.h"

namespace exchange {

BackgroundWriter::BackgroundWriter(store::AtomicFileWriter &file) : m_file(file), m_thread([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool BackgroundWriter::write(QByteArray &piece, qsizetype size)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    if (m_failed)
        return false;
    std::swap(piece, m_piece);
    m_size = size;
    m_pending = true;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool BackgroundWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    return !m_failed;
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        // m_pending is tested rather than m_stopping, so a piece handed over just before
        // destruction is still written.
        if (!m_pending)
            return; // stopping, with nothing left to write
        // The piece is the thread's alone until it is marked written.
        lock.unlock();
        const bool written = m_file.write(QByteArrayView(m_piece.constData(), m_size));
        lock.lock();
        m_failed = m_failed || !written;
        m_pending = false;
        m_changed.notify_all();
    }
}

} // namespace exchange
