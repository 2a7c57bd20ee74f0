#pragma once
// A thread with a chosen name and stack size, for the start-up work that needs more stack than
// a default thread guarantees.

#include <cstddef>
#include <functional>

#include "common/result.hpp"

namespace qv::shell {

// Runs `job` on a new thread and waits for it to end. The thread names itself `name` (at most
// 15 bytes on Linux) before `job` starts. Fails only when the thread cannot be made; `job`
// must not throw.
Status run_on_thread_and_join(const char* name, std::size_t stack_size,
                              const std::function<void()>& job);

}  // namespace qv::shell
