// SPDX-License-Identifier: MIT
// The threads kept for heavy loops over pictures.
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every row is done exactly once, and all of them before inBands returns, whatever the size.
TEST(WorkPool, InBandsDoesEveryRowOnceBeforeReturning) {
  for (int rows : {1, 7, 64, 1000, 4321}) {
    SCOPED_TRACE(rows);
    for (int round = 0; round < 20; ++round) {
      std::vector<std::atomic<int>> done(static_cast<size_t>(rows));
      tk::inBands(rows, 1e9, [&](int from, int to) {
        for (int r = from; r < to; ++r) done[size_t(r)]++;
      });
      int wrong = 0;
      for (auto& d : done) wrong += d.load() != 1;
      ASSERT_EQ(wrong, 0);
    }
  }
}

// With every kept thread busy elsewhere, the caller does all the rows itself and does not wait
// for a thread to come free.
TEST(WorkPool, InBandsNeedsNoFreeThread) {
  const int helpers = tk::workThreads() - 1;
  if (helpers <= 0) GTEST_SKIP() << "no kept threads";
  struct Hold {
    std::atomic<bool> release{false};
    std::atomic<int> busy{0};
  };
  auto state = std::make_shared<Hold>();  // the helpers may look at it after the test
  auto hold = std::make_shared<const std::function<void()>>([state] {
    ++state->busy;
    while (!state->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  tk::offerToWorkers(helpers, hold);
  while (state->busy < helpers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<int> done(500, 0);
  tk::inBands(500, 1e9, [&](int from, int to) {
    for (int r = from; r < to; ++r) done[size_t(r)]++;
  });
  state->release = true;
  for (int d : done) ASSERT_EQ(d, 1);
}

}  // namespace
