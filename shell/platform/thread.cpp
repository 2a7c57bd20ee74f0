#include "shell/platform/thread.hpp"

#include <pthread.h>

namespace qv::shell {
namespace {

struct ThreadStart {
  const char* name;
  const std::function<void()>* job;
};

void* thread_main(void* start_pointer) {
  const auto* start = static_cast<const ThreadStart*>(start_pointer);
  // Named by the thread itself, so the name holds before any of the job's code runs.
  pthread_setname_np(pthread_self(), start->name);
  (*start->job)();
  return nullptr;
}

}  // namespace

Status run_on_thread_and_join(const char* name, std::size_t stack_size,
                              const std::function<void()>& job) {
  ThreadStart start{name, &job};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread{};
  const int created = pthread_create(&thread, &attributes, &thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (created != 0) return fail("unable to create thread");
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace qv::shell
