/*
 * Keeps the page's event listeners in one list, in the order they were added, and searches it
 * linearly for each event.
 */
#include "shell/core/events.hpp"

#include <algorithm>

namespace qv::shell {

std::uint32_t EventRegistry::listen(std::string event, std::optional<std::string> window,
                                    std::uint32_t handler) {
  // Numbers keep rising even after clear, so an id from an earlier page does not name a new
  // listener.
  const std::uint32_t id = next_id_++;
  listeners_.push_back(EventListener{id, std::move(event), std::move(window), handler});
  return id;
}

void EventRegistry::unlisten(std::string_view event, std::uint32_t id) {
  // Both id and event must match; an unknown pair removes nothing.
  std::erase_if(listeners_, [&](const EventListener& listener) {
    return listener.id == id && listener.event == event;
  });
}

std::vector<EventListener> EventRegistry::listeners(std::string_view event,
                                                    std::string_view window) const {
  std::vector<EventListener> found;
  std::copy_if(listeners_.begin(), listeners_.end(), std::back_inserter(found),
               [&](const EventListener& listener) {
                 return listener.event == event && (!listener.window || *listener.window == window);
               });
  // Returned as copies, so the caller can go through them even if the registry changes meanwhile.
  return found;
}

}  // namespace qv::shell
