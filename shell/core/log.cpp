#include "shell/core/log.hpp"

#include <memory>
#include <mutex>
#include <utility>

namespace qv::log {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const Sink> sink;
};

SinkSlot& slot() {
  static SinkSlot instance;
  return instance;
}

}  // namespace

Sink set_sink(Sink sink) {
  auto replacement = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  const std::lock_guard lock(slot().mutex);
  auto previous = std::exchange(slot().sink, std::move(replacement));
  return previous ? *previous : Sink{};
}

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
