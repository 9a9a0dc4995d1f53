// SPDX-License-Identifier: MIT
#include "server/limits.h"

#include <algorithm>

namespace tronkel::server {

namespace {

constexpr size_t kPruneAt = 10000;  // addresses remembered before the full buckets are let go

}  // namespace

bool RequestBudget::take(const std::string& address, std::chrono::steady_clock::time_point now) {
  // Without a rate no bucket is made and the lock isn't taken.
  if (rate_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= kPruneAt) {
    // A bucket that has filled up again is the same as none.
    std::erase_if(buckets_, [&](const auto& b) {
      // Counts the refill without storing it. At 20 a second and a burst of 60, an emptied bucket
      // can go after 3 seconds.
      return b.second.tokens + std::chrono::duration<double>(now - b.second.at).count() * rate_ >=
             burst_;
    });
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    double refill = std::chrono::duration<double>(now - b.at).count() * rate_;
    // The time is read before the lock, so another thread may have stored a later one; max() keeps
    // a negative span from taking tokens. At 20 a second, half a second adds 10.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, refill));
    b.at = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

bool AddressCounter::open(const std::string& address) {
  std::lock_guard lock(mutex_);
  size_t& n = count_[address];
  if (n >= perAddress_) {
    // With a share of 0, the entry that operator[] just made is taken out again.
    if (n == 0) count_.erase(address);
    return false;
  }
  ++n;
  return true;
}

void AddressCounter::close(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = count_.find(address);
  if (it != count_.end() && --it->second == 0) count_.erase(it);
}

size_t AddressCounter::held(const std::string& address) const {
  std::lock_guard lock(mutex_);
  auto it = count_.find(address);
  return it == count_.end() ? 0 : it->second;
}

WorkerPool::WorkerPool(size_t workers) {
  // At least one worker, or queued tasks would never run.
  workers = std::max<size_t>(1, workers);
  threads_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stop_) return;
  queue_.push_back(std::move(task));
  ready_.notify_one();
}

void WorkerPool::shutdown() {
  // Declared outside the lock, so the dropped tasks and what they captured are destroyed after it
  // is released and the workers are joined.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(queue_);
    ready_.notify_all();
  }
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so other workers can take tasks meanwhile.
    task();
  }
}

}  // namespace tronkel::server
