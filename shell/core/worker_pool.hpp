#pragma once
// A small fixed pool of threads for bridge commands that must not block the window's event
// loop (file and printer I/O, downloads). Tasks run in the order they were queued, on
// whichever thread is free; they post their replies back to the main loop themselves.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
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

// Named queues, each run in order by a thread of its own, for work that may stall for a long
// time on one outside device (a printer that takes no data): a stalled queue delays only the
// tasks queued behind it, never another queue or the shared pool. A queue's thread lives
// while the queue has tasks.
class SerialQueues {
 public:
  SerialQueues() = default;
  // Lets running tasks finish, drops the queued ones and joins every thread.
  ~SerialQueues();
  SerialQueues(const SerialQueues&) = delete;
  SerialQueues& operator=(const SerialQueues&) = delete;
  SerialQueues(SerialQueues&&) = delete;
  SerialQueues& operator=(SerialQueues&&) = delete;

  void submit(const std::string& queue, std::function<void()> task);

 private:
  struct Queue {
    std::deque<std::function<void()>> tasks;
    std::thread thread;
    bool running = false;
  };
  void work(Queue& queue);

  std::mutex mutex_;
  std::map<std::string, Queue> queues_;  // nodes stay put: a thread keeps its own by reference
  bool stopping_ = false;
};

}  // namespace qv::shell
