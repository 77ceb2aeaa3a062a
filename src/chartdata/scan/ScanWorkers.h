#pragma once
// Worker threads for the scan: the products are loaded and their series and rows worked
// out side by side, one product per task, started in the order they were submitted.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zano {

class ScanWorkers {
 public:
  // `threads` workers; 0 or less: one per core. With one the tasks run in the caller's
  // thread at Submit, so a single-threaded run takes no lock and starts no thread.
  explicit ScanWorkers(int threads = 0);
  ~ScanWorkers();
  ScanWorkers(const ScanWorkers&) = delete;
  ScanWorkers& operator=(const ScanWorkers&) = delete;

  void Submit(std::function<void()> task);
  // Returns once every task submitted so far has finished.
  void Wait();
  // Waits until fewer than `tasks` submitted tasks are unfinished, at most `timeout`;
  // true when they are.
  bool WaitBelow(int tasks, std::chrono::milliseconds timeout);
  int Threads() const { return threads_; }

 private:
  void Work(std::stop_token stop);

  int threads_ = 1;
  std::mutex mutex_;
  std::condition_variable_any ready_, done_;
  std::deque<std::function<void()>> queue_;
  int running_ = 0;
  std::vector<std::jthread> workers_;
};

}  // namespace zano
