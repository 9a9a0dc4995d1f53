// SPDX-License-Identifier: MIT
#include "platform/work_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tk {

int workThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;
#else
  static const int n = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return n;
#endif
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
void runOnWorkers(int, const std::function<void()>& work) { work(); }
void offerToWorkers(int, std::shared_ptr<const std::function<void()>>) {}
void withdrawFromWorkers(const std::shared_ptr<const std::function<void()>>&) {}
void trimMemoryLater() {}
#else
namespace {

// A job is one helper's share of the work; the thread that asks for the work does its part too.
class WorkPool {
 public:
  static WorkPool& get() {
    // Never destroyed: pictures may still be painting while the program ends.
    static WorkPool* pool = new WorkPool(workThreads() - 1);
    return *pool;
  }

  void offer(int helpers, std::shared_ptr<const std::function<void()>> work) {
    auto job = std::make_shared<Job>();
    job->work = work.get();
    job->owned = std::move(work);
    job->waited = false;
    {
      std::lock_guard lock(mutex_);
      for (int i = 0; i < helpers; ++i) queue_.push_back(job);
    }
    wake_.notify_all();
  }

  void withdraw(const std::function<void()>* work) {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const std::shared_ptr<Job>& j) { return j->work == work; });
  }

  void run(int helpers, const std::function<void()>& work) {
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->running = helpers;
    {
      std::lock_guard lock(mutex_);
      for (int i = 0; i < helpers; ++i) queue_.push_back(job);
    }
    wake_.notify_all();
    work();
    // Helpers that have not started are not needed any more.
    int dropped = 0;
    {
      std::lock_guard lock(mutex_);
      size_t before = queue_.size();
      std::erase(queue_, job);
      dropped = int(before - queue_.size());
    }
    std::unique_lock lock(job->mutex);
    job->running -= dropped;
    job->done.wait(lock, [&] { return job->finished == job->running; });
  }

 private:
  struct Job {
    const std::function<void()>* work = nullptr;
    std::shared_ptr<const std::function<void()>> owned;  // an offer keeps its work alive
    bool waited = true;                                  // someone waits for it to finish
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;   // helpers asked for and not taken back; guarded by mutex
    int finished = 0;  // guarded by mutex
  };

  explicit WorkPool(int threads) {
    for (int i = 0; i < threads; ++i) std::thread([this] { serve(); }).detach();
  }

  void serve() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty(); });
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      (*job->work)();
      if (!job->waited) continue;
      std::lock_guard lock(job->mutex);
      ++job->finished;
      job->done.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;
};

}  // namespace

void trimMemoryLater() {
#if defined(__GLIBC__)
  // Never destroyed, as the pool: a trim may still run while the program ends.
  struct Trimmer {
    std::mutex mutex;
    std::condition_variable asked;
    bool wanted = false;
    Trimmer() {
      std::thread([this] {
        for (;;) {
          {
            std::unique_lock lock(mutex);
            asked.wait(lock, [this] { return wanted; });
            wanted = false;
          }
          malloc_trim(0);
        }
      }).detach();
    }
  };
  static Trimmer* trimmer = new Trimmer;
  {
    std::lock_guard lock(trimmer->mutex);
    trimmer->wanted = true;
  }
  trimmer->asked.notify_one();
#endif
}

void runOnWorkers(int helpers, const std::function<void()>& work) {
  if (helpers <= 0) {
    work();
    return;
  }
  WorkPool::get().run(helpers, work);
}

void offerToWorkers(int helpers, std::shared_ptr<const std::function<void()>> work) {
  if (helpers > 0) WorkPool::get().offer(helpers, std::move(work));
}

void withdrawFromWorkers(const std::shared_ptr<const std::function<void()>>& work) {
  WorkPool::get().withdraw(work.get());
}
#endif

}  // namespace tk
