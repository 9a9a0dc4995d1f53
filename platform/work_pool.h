// SPDX-License-Identifier: MIT
#pragma once
// Threads kept for the program's heavy loops over pictures (painting, shrinking, checking what
// is read back from the disk), so that such a loop does not start threads of its own.
#include <algorithm>
#include <atomic>
#include <functional>

namespace tk {

// How many threads such work is shared among, the caller's own included (1 in a page without
// worker threads).
int workThreads();

// Runs work() on the calling thread and on up to `helpers` kept threads at once; returns when
// every run has returned. work() must share the job out itself and return once none is left.
void runOnWorkers(int helpers, const std::function<void()>& work);

// Hands the memory the program has freed back to the system, on a kept thread of its own (the
// heap is walked whole, which a frame must not wait for); a call while one runs is folded in.
void trimMemoryLater();

// Below this many pixels a thread costs more than it saves.
inline constexpr double kThreadedArea = 256 * 256;

// Runs band(from, to) over [0, rows), split among threads when the work covers `area` pixels or
// more. Each row must touch only its own results. The rows go out in small pieces, taken by
// whichever thread is free, so that a picture busy in one part keeps every thread at work.
template <class Band>
void inBands(int rows, double area, Band band) {
  int threads = area < kThreadedArea ? 1 : std::min(rows, workThreads());
  if (threads <= 1) {
    if (rows > 0) band(0, rows);
    return;
  }
  const int pieces = std::min(rows, threads * 4);
  std::atomic<int> next{0};
  std::function<void()> work = [&] {
    for (int p; (p = next++) < pieces;) band(rows * p / pieces, rows * (p + 1) / pieces);
  };
  runOnWorkers(threads - 1, work);
}

}  // namespace tk
