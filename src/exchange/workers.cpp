/*
 * Shares indexed work among short-lived threads, the caller included, through one atomic counter.
 */
#include "exchange/workers.h"

#include <atomic>
#include <thread>
#include <vector>

namespace exchange {

int workersFor(qsizetype count, int most)
{
    // hardware_concurrency may return 0 when it can't tell.
    const qsizetype processors = qMax<qsizetype>(1, std::thread::hardware_concurrency());
    return int(qMax<qsizetype>(1, qMin<qsizetype>(qMin<qsizetype>(processors, most), count)));
}

void forEachOnWorkers(qsizetype count, const std::function<void(qsizetype)> &work)
{
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        // The atomic increment hands each index to one thread only; a count of 0 ends the loop at
        // once.
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workersFor(count); ++w)
        threads.emplace_back(run);
    run(); // the calling thread works too
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace exchange
