#pragma once
// A small fixed pool of threads for bridge commands that must not block the window's event
// loop (file and printer I/O, downloads). Tasks run in the order they were queued, on
// whichever thread is free; they post their replies back to the main loop themselves.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::shell {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  // Lets running tasks finish, drops the queued ones (destroyed on the calling thread) and
  // joins every thread.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  WorkerPool(WorkerPool&&) = delete;
  WorkerPool& operator=(WorkerPool&&) = delete;

  void submit(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qv::shell
