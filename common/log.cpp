#include "common/log.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace qv::log {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const Sink> sink;
  // Mirrors `sink != nullptr` so that a record nobody hears costs one load, not a lock.
  std::atomic<bool> installed{false};
};

SinkSlot& slot() {
  static SinkSlot instance;
  return instance;
}

}  // namespace

Sink set_sink(Sink sink) {
  auto replacement = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  const std::lock_guard lock(slot().mutex);
  slot().installed.store(replacement != nullptr, std::memory_order_relaxed);
  auto previous = std::exchange(slot().sink, std::move(replacement));
  return previous ? *previous : Sink{};
}

bool listening() noexcept { return slot().installed.load(std::memory_order_relaxed); }

void write(Level level, std::string_view target, std::string_view message) {
  std::shared_ptr<const Sink> sink;
  {
    const std::lock_guard lock(slot().mutex);
    sink = slot().sink;
  }
  // The sink runs outside the lock so that it may log or replace itself.
  if (sink) (*sink)(level, target, message);
}

}  // namespace qv::log
