/*
 * Draws the default window icon pixel by pixel and runs a caller's context builder on a thread of
 * its own with a fixed stack size. The caller waits for that thread, and a ContextJob on the
 * caller's stack carries the builder in and the context or failure text out.
 */
#include "shell/core/context.hpp"

#include <pthread.h>

#include <exception>
#include <optional>
#include <string>

namespace qv::shell {
namespace {

constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;
// Linux limits thread names to 15 bytes.
constexpr const char* kContextThreadName = "build-context";

}  // namespace

// The brand's blue square with a white ring: drawn, not loaded, so the context needs no file.
WindowIcon default_window_icon() {
  WindowIcon icon;
  // The middle of the pixel grid: indices run from 0 to kIconSize - 1, so an even size puts the
  // centre between two pixels.
  constexpr double kCentre = (kIconSize - 1) / 2.0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double dx = x - kCentre;
      const double dy = y - kCentre;
      const double distance_squared = dx * dx + dy * dy;
      // Squared distances avoid a square root: 64 to 121 means 8 to 11 pixels from the centre,
      // both ends included.
      const bool ring = distance_squared >= 64.0 && distance_squared <= 121.0;
      // Four bytes per pixel, row by row: red, green, blue, then an opaque alpha.
      const auto offset = static_cast<std::size_t>(y * kIconSize + x) * 4;
      icon.rgba[offset + 0] = ring ? 0xFF : 0x1D;
      icon.rgba[offset + 1] = ring ? 0xFF : 0x4E;
      icon.rgba[offset + 2] = ring ? 0xFF : 0xD8;
      icon.rgba[offset + 3] = 0xFF;
    }
  }
  return icon;
}

namespace {

struct ContextJob {
  const std::function<AppContext()>* build;
  std::optional<AppContext> context;
  std::string failure;
};

void* context_thread_main(void* job_pointer) {
  auto* job = static_cast<ContextJob*>(job_pointer);
  // Named by the thread itself, so the name holds before any of the builder's code runs.
  pthread_setname_np(pthread_self(), kContextThreadName);
  // An exception that left a thread's start function would terminate the process, so each one is
  // turned into text here.
  try {
    job->context = (*job->build)();
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

Result<AppContext> build_context_on_thread(const std::function<AppContext()>& build) {
  ContextJob job{&build, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread{};
  const int created = pthread_create(&thread, &attributes, &context_thread_main, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) return fail("unable to create thread with 8MiB stack");
  // The thread works on job through a plain pointer, so this function must not return before the
  // thread has ended.
  pthread_join(thread, nullptr);
  // The missing context marks the failure, not the text, which may be empty if the exception's
  // message was.
  if (!job.context) {
    return fail("thread '" + std::string(kContextThreadName) + "' panicked: " + job.failure +
                "\nthe generated application context panicked during creation");
  }
  return std::move(*job.context);
}

}  // namespace qv::shell
