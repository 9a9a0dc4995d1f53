// SPDX-License-Identifier: MIT
#pragma once
// Threads kept for the program's heavy loops over pictures (painting, shrinking, checking what
// is read back from the disk), so that such a loop does not start threads of its own.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tk {

// How many threads such work is shared among, the caller's own included (1 in a page without
// worker threads).
int workThreads();

// Runs work() on the calling thread and on up to `helpers` kept threads at once; returns when
// every run has returned. work() must share the job out itself and return once none is left.
void runOnWorkers(int helpers, const std::function<void()>& work);

// Offers work() to up to `helpers` kept threads and returns at once: each that takes it runs it
// once, however late. What work() needs must live in it. withdrawFromWorkers() drops the offers
// not taken yet.
void offerToWorkers(int helpers, std::shared_ptr<const std::function<void()>> work);
void withdrawFromWorkers(const std::shared_ptr<const std::function<void()>>& work);

// Hands the memory the program has freed back to the system, on a kept thread of its own (the
// heap is walked whole, which a frame must not wait for); a call while one runs is folded in.
void trimMemoryLater();

// Below this many pixels a thread costs more than it saves.
inline constexpr double kThreadedArea = 256 * 256;

// Runs band(from, to) over [0, rows), split among threads when the work covers `area` pixels or
// more. Each row must touch only its own results. The rows go out in small pieces, taken by
// whichever thread is free, so that a picture busy in one part keeps every thread at work. It
// returns once every piece is done: a helper that wakes late (a busy machine) is not waited
// for, the calling thread having done its share.
template <class Band>
void inBands(int rows, double area, Band band) {
  int threads = area < kThreadedArea ? 1 : std::min(rows, workThreads());
  if (threads <= 1) {
    if (rows > 0) band(0, rows);
    return;
  }
  struct Pieces {
    std::atomic<int> next{0}, left{0};
    std::mutex mutex;
    std::condition_variable done;
  };
  const int pieces = std::min(rows, threads * 8);
  auto shared = std::make_shared<Pieces>();
  shared->left = pieces;
  Band* const bandAt = &band;  // only used for a piece taken, so never once this returns
  auto work = std::make_shared<const std::function<void()>>([shared, bandAt, rows, pieces] {
    for (int p; (p = shared->next++) < pieces;) {
      (*bandAt)(rows * p / pieces, rows * (p + 1) / pieces);
      if (--shared->left == 0) {
        std::lock_guard lock(shared->mutex);
        shared->done.notify_all();
      }
    }
  });
  offerToWorkers(threads - 1, work);
  (*work)();
  withdrawFromWorkers(work);
  std::unique_lock lock(shared->mutex);
  shared->done.wait(lock, [&] { return shared->left == 0; });
}

}  // namespace tk
