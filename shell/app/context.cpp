/*
 * Assembles the application context and draws its window icon in memory. The builder runs on a
 * thread of its own, and an exception it throws is caught there and returned to the caller as
 * error text.
 */
#include "shell/app/context.hpp"

#include <exception>
#include <optional>
#include <string>

#include "shell/platform/thread.hpp"

namespace qv::shell {
namespace {

constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;
// Linux limits thread names to 15 bytes.
constexpr const char* kContextThreadName = "build-context";

}  // namespace

// The brand's blue square with a white ring: drawn, not loaded, so the context needs no file.
WindowIcon default_window_icon() {
  WindowIcon icon;
  // 15.5 lies between the two middle pixels, which keeps the ring symmetric.
  constexpr double kCentre = (kIconSize - 1) / 2.0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double dx = x - kCentre;
      const double dy = y - kCentre;
      const double distance_squared = dx * dx + dy * dy;
      // Squared radii 8 and 11 avoid a square root: pixel (25, 15) gives 90.25 + 0.25 = 90.5 and
      // is white.
      const bool ring = distance_squared >= 64.0 && distance_squared <= 121.0;
      const auto offset = static_cast<std::size_t>(y * kIconSize + x) * 4;
      icon.rgba[offset + 0] = ring ? 0xFF : 0x1D;
      icon.rgba[offset + 1] = ring ? 0xFF : 0x4E;
      icon.rgba[offset + 2] = ring ? 0xFF : 0xD8;
      icon.rgba[offset + 3] = 0xFF;
    }
  }
  return icon;
}

Result<AppContext> build_context_on_thread(const std::function<AppContext()>& build) {
  std::optional<AppContext> context;
  std::string failure;
  // The lambda writes to these locals by reference, so they may be read only after the join.
  const Status ran = run_on_thread_and_join(kContextThreadName, kContextThreadStack, [&] {
    try {
      context = build();
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "unknown error";
    }
  });
  // The size is spelled out in this text and must change together with kContextThreadStack.
  if (!ran) return fail("unable to create thread with 8MiB stack");
  if (!context) {
    return fail("thread '" + std::string(kContextThreadName) + "' panicked: " + failure +
                "\nthe generated application context panicked during creation");
  }
  return std::move(*context);
}

AppContext build_context() {
  return AppContext{app_config(), &embedded_assets(), default_window_icon()};
}

}  // namespace qv::shell
