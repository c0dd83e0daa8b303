/*
 * Worker threads take slice numbers in turn and make the texts, while the calling thread writes
 * them to the file in order. One mutex guards the shared state, and one condition variable wakes
 * both sides; making and writing happen outside the lock.
 */
#include "exchange/slicedwrite.h"

#include "store/atomicfile.h"

#include <QList>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace exchange {

bool writeInSlices(qsizetype count, int workers, const MakeSlice &make, store::AtomicFileWriter &file)
{
    workers = qMax(1, workers);
    // How many slices may be ahead of the file.
    const qsizetype window = 2 * qsizetype(workers);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QByteArray> texts(static_cast<size_t>(count)); // made and not yet written
    std::vector<char> made(static_cast<size_t>(count), 0);
    QList<QByteArray> spare; // buffers of slices written
    qsizetype next = 0;      // the next slice to make
    qsizetype written = 0;   // slices written
    bool stopping = false;

    const auto work = [&](int worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            // With 4 workers the window is 8: after 3 slices are written, slices up to number 10
            // may be started. Each write moves the limit on by one.
            changed.wait(lock, [&] { return stopping || next >= count || next < written + window; });
            if (stopping || next >= count)
                return;
            const qsizetype slice = next++;
            QByteArray text = spare.isEmpty() ? QByteArray() : spare.takeLast();
            lock.unlock();
            make(worker, slice, text);
            lock.lock();
            texts[size_t(slice)] = std::move(text);
            made[size_t(slice)] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work, w);

    bool ok = true;
    for (qsizetype slice = 0; slice < count && ok; ++slice) {
        std::unique_lock lock(mutex);
        // Slices may be finished out of order, so this waits for the one that is next in the file.
        changed.wait(lock, [&] { return made[size_t(slice)] != 0; });
        QByteArray text = std::move(texts[size_t(slice)]);
        lock.unlock();
        ok = file.write(text);
        lock.lock();
        spare.append(std::move(text));
        written = slice + 1;
        // Set under the lock, so waiting workers wake and leave; one inside make() finishes its
        // slice before the join.
        stopping = !ok;
        changed.notify_all();
    }
    for (std::thread &thread : threads)
        thread.join();
    return ok;
}

} // namespace exchange
