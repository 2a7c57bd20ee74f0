#pragma once
// Page listeners of shell events ("plugin:event|listen"). Used on the main thread only: the
// event commands, the close request and page loads all run there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::shell {

struct EventListener {
  std::uint32_t id = 0;  // what unlisten names
  std::string event;
  std::optional<std::string> window;  // nullopt: any window
  std::uint32_t handler = 0;          // the page callback id
};

class EventRegistry {
 public:
  std::uint32_t listen(std::string event, std::optional<std::string> window, std::uint32_t handler);
  void unlisten(std::string_view event, std::uint32_t id);
  [[nodiscard]] std::vector<EventListener> listeners(std::string_view event,
                                                     std::string_view window) const;
  // A new page starts with no listeners: the old page's handlers are gone with it.
  void clear() { listeners_.clear(); }

 private:
  std::vector<EventListener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace qv::shell
