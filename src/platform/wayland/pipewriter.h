// Writes data into file descriptors handed over by other programs (the
// pipes through which they read our clipboard) without blocking: a reader
// that reads slowly, or never, holds up nothing else.
#pragma once

#include <QByteArray>

#include <list>
#include <memory>

class QSocketNotifier;

namespace platform {

class PipeWriter
{
public:
    PipeWriter();
    ~PipeWriter();
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

    // Writes `data` into `fd` as the reader takes it, then closes `fd`; the
    // writer owns `fd` from now on. A reader that goes away ends its write.
    void write(int fd, const QByteArray &data);
    // Writes still under way.
    int pending() const { return int(m_writes.size()); }

private:
    struct Write {
        int fd;
        QByteArray data;
        qsizetype written = 0;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    // Writes what `write` can take now; true when it is done (or failed).
    static bool advance(Write &write);
    void finish(std::list<Write>::iterator write);

    std::list<Write> m_writes;
};

} // namespace platform
