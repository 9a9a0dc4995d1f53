// SPDX-License-Identifier: MIT
#pragma once
// What keeps one client from starving the rest: a request budget per address, a cap on the
// connections served at once (and on those of one address), and the workers that serve them.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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

// The workers of the server: one connection each at a time. While every worker is busy and as
// many connections wait, no more are accepted, so the newest wait in the system's queue instead
// of holding memory here. Counts the connections of each address on the way.
class ConnectionPool : public httplib::TaskQueue {
 public:
  ConnectionPool(size_t workers, size_t perAddress);
  ~ConnectionPool() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;
  // Wakes an accept waiting for room, before the server stops.
  void stopping();

  // Called with the first request of a connection, on its worker: false when the address
  // already holds its share of the connections (the connection then ends after its answer).
  bool admit(const std::string& address);

 private:
  void work();

  size_t workers_, perAddress_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<std::function<void()>> queue_;
  std::map<std::string, size_t> perAddressCount_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tronkel::server
