// A file written in pieces on a thread of its own: while one piece goes to
// the file, the caller makes the next one in a second buffer. Both buffers
// are used again and again, so a large file needs no fresh memory for each
// piece.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace store {
class AtomicFileWriter;
} // namespace store

namespace exchange {

class BackgroundWriter
{
public:
    explicit BackgroundWriter(store::AtomicFileWriter &file);
    // Waits for the piece being written.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    // Hands the first `size` bytes of piece to the file, and gives back in
    // piece the buffer of the piece handed over before, once the file has
    // taken it (its content is then no longer needed). False, with nothing
    // handed over, when an earlier piece was not written whole.
    bool write(QByteArray &piece, qsizetype size);
    // Waits until every piece handed over is written; false when any was
    // not written whole. The file may be committed only then.
    bool finish();

private:
    void run();

    store::AtomicFileWriter &m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_piece;      // the piece to write, or the buffer of the one written last
    qsizetype m_size = 0;    // its bytes
    bool m_pending = false;  // whether m_piece waits to be written
    bool m_failed = false;   // whether a write failed
    bool m_stopping = false; // whether the thread is to end
    std::thread m_thread;    // started last, after the members it uses
};

} // namespace exchange
