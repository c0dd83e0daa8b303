// Work shared out among a few threads of its own.
#pragma once

#include <QtGlobal>

#include <functional>

namespace exchange {

// Threads that share out the work of one export or import at most.
constexpr int kMaxWorkers = 8;

// How many threads to share count pieces of work among: at least one, at
// most `most`, the processors and count.
int workersFor(qsizetype count, int most = kMaxWorkers);

// Calls work(i) for each i in 0..count-1 on workersFor(count) threads, each
// taking the next i when done with one; returns when all are done.
void forEachOnWorkers(qsizetype count, const std::function<void(qsizetype)> &work);

} // namespace exchange
