// SPDX-License-Identifier: MIT
#pragma once
// What keeps one client from starving the rest: a request budget per address, a count of the
// connections each address holds, and the workers that wait on the store so that the network
// threads never do.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tronkel::server {

// A token bucket per address: a burst to spend at once, refilled at a steady rate.
class RequestBudget {
 public:
  RequestBudget(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
  // Spends one request of the address; false when its budget is used up. A rate of 0 never
  // refuses.
  bool take(const std::string& address,
            std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};

// The open connections of each address, counted from their accept.
class AddressCounter {
 public:
  explicit AddressCounter(size_t perAddress) : perAddress_(perAddress) {}
  // Counts one more connection of the address; false (and nothing counted) when it holds its
  // share already.
  bool open(const std::string& address);
  void close(const std::string& address);
  size_t held(const std::string& address) const;

 private:
  size_t perAddress_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, size_t> count_;
};

// A few threads for the calls that block (the store's), fed in order.
class WorkerPool {
 public:
  explicit WorkerPool(size_t workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> task);
  // Lets the tasks already running finish and drops those that have not started.
  void shutdown();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tronkel::server
