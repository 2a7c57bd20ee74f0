/*
 * Runs queued tasks on background threads: WorkerPool shares one queue among a fixed set of
 * threads, while SerialQueues gives each name its own queue and thread. In both classes a mutex
 * guards the queues and the stopping flag, and tasks run with it released, so a task can submit
 * more work.
 */
#include "shell/core/worker_pool.hpp"

namespace qv::shell {

WorkerPool::WorkerPool(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  // Destroyed after the joins and outside the lock, so destructors of captured objects do not run
  // under mutex_.
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping, so a notify sent while this thread was busy is
      // not lost.
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

SerialQueues::~SerialQueues() {
  std::vector<std::deque<std::function<void()>>> dropped;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [name, queue] : queues_) dropped.push_back(std::move(queue.tasks));
  }
  // No thread starts once stopping is set, so the map is left to this thread.
  for (auto& [name, queue] : queues_) {
    if (queue.thread.joinable()) queue.thread.join();
  }
}

void SerialQueues::submit(const std::string& queue, std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  if (stopping_) return;
  Queue& named = queues_[queue];
  named.tasks.push_back(std::move(task));
  // The running thread will take this task: work clears the flag under the same mutex, and only
  // after finding the queue empty or the stop set.
  if (named.running) return;
  // The previous thread has left its loop (it cleared `running` on its way out).
  if (named.thread.joinable()) named.thread.join();
  named.running = true;
  named.thread = std::thread([this, &named] { work(named); });
}

void SerialQueues::work(Queue& queue) {
  for (;;) {
    std::function<void()> task;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || queue.tasks.empty()) {
        queue.running = false;
        return;
      }
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    task();
  }
}

}  // namespace qv::shell
