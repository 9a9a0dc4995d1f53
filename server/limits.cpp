// SPDX-License-Identifier: MIT
#include "server/limits.h"

#include <algorithm>

namespace tronkel::server {

namespace {

// What the worker knows of the connection it is serving.
struct Served {
  std::string address;
  bool counted = false;
};
thread_local Served served;

constexpr size_t kPruneAt = 10000;  // addresses remembered before the full buckets are let go

}  // namespace

bool RequestBudget::take(const std::string& address, std::chrono::steady_clock::time_point now) {
  if (rate_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= kPruneAt) {
    // A bucket that has filled up again is the same as none.
    std::erase_if(buckets_, [&](const auto& b) {
      return b.second.tokens + std::chrono::duration<double>(now - b.second.at).count() * rate_ >=
             burst_;
    });
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    double refill = std::chrono::duration<double>(now - b.at).count() * rate_;
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, refill));
    b.at = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

ConnectionPool::ConnectionPool(size_t workers, size_t perAddress)
    : workers_(std::max<size_t>(1, workers)), perAddress_(perAddress) {
  threads_.reserve(workers_);
  for (size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return stop_ || queue_.size() < workers_; });
  queue_.push_back(std::move(fn));
  ready_.notify_one();
}

void ConnectionPool::stopping() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  room_.notify_all();
  ready_.notify_all();
}

void ConnectionPool::shutdown() {
  stopping();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

bool ConnectionPool::admit(const std::string& address) {
  if (served.counted) return true;  // judged with its first request
  std::lock_guard lock(mutex_);
  served = {address, true};
  return ++perAddressCount_[address] <= perAddress_;
}

void ConnectionPool::work() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      // Connections already accepted are still served (briefly: the server is closing them).
      if (queue_.empty()) return;
      fn = std::move(queue_.front());
      queue_.pop_front();
      room_.notify_one();
    }
    served = {};
    fn();
    if (served.counted) {
      std::lock_guard lock(mutex_);
      auto it = perAddressCount_.find(served.address);
      if (it != perAddressCount_.end() && --it->second == 0) perAddressCount_.erase(it);
    }
  }
}

}  // namespace tronkel::server
