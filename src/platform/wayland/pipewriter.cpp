#include "platform/wayland/pipewriter.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

PipeWriter::PipeWriter()
{
    // A reader that closes its end before it read everything must not end
    // this program: the write then fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
}

PipeWriter::~PipeWriter()
{
    while (!m_writes.empty())
        finish(m_writes.begin());
}

void PipeWriter::write(int fd, const QByteArray &data)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        close(fd);
        return;
    }
    m_writes.push_back(Write{fd, data, 0, nullptr});
    auto it = std::prev(m_writes.end());
    if (advance(*it)) {
        finish(it);
        return;
    }
    it->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(it->notifier.get(), &QSocketNotifier::activated, it->notifier.get(), [this, it] {
        if (advance(*it))
            finish(it);
    });
}

bool PipeWriter::advance(Write &write)
{
    while (write.written < write.data.size()) {
        const ssize_t n = ::write(write.fd, write.data.constData() + write.written, write.data.size() - write.written);
        if (n > 0) {
            write.written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: the pipe is full for now; anything else: the reader is gone.
        return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    return true;
}

void PipeWriter::finish(std::list<Write>::iterator write)
{
    const int fd = write->fd;
    // The notifier goes before its descriptor is closed; deleted later, as
    // this may run from its own signal.
    if (write->notifier) {
        write->notifier->setEnabled(false);
        write->notifier.release()->deleteLater();
    }
    m_writes.erase(write);
    close(fd);
}

} // namespace platform
