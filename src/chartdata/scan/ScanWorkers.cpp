// The scan's worker threads.
#include "scan/ScanWorkers.h"

namespace zano {

ScanWorkers::ScanWorkers(int threads) {
  // The core count may be reported as 0, which the next line turns into one thread.
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  threads_ = threads < 1 ? 1 : threads;
  if (threads_ == 1) return;
  for (int i = 0; i < threads_; ++i) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

ScanWorkers::~ScanWorkers() {
  // All workers are told to stop before the first join, so they finish side by side.
  for (auto& w : workers_) w.request_stop();
  ready_.notify_all();
  workers_.clear();  // joins
}

void ScanWorkers::Submit(std::function<void()> task) {
  if (workers_.empty()) {
    task();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void ScanWorkers::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

bool ScanWorkers::WaitBelow(int tasks, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, timeout, [&] { return static_cast<int>(queue_.size()) + running_ < tasks; });
}

void ScanWorkers::Work(std::stop_token stop) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // After a stop request the wait still returns true while tasks are queued, so the workers
      // empty the queue before they end.
      if (!ready_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the lock that took the task off the queue, so Wait can't find it in neither
      // place and return early.
      ++running_;
    }
    task();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    done_.notify_all();
  }
}

}  // namespace zano
