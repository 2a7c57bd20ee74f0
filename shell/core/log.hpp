#pragma once
// A small thread-safe logging facade. No sink is installed by default, so records are
// dropped unless a test or a diagnostic build adds one: the shipped program logs nothing.

#include <functional>
#include <string>
#include <string_view>

namespace qv::log {

enum class Level { Error, Warn, Info, Debug };

using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;

// Replaces the sink (an empty function removes it). Returns the previous one.
Sink set_sink(Sink sink);

void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
  write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
  write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
  write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
  write(Level::Debug, target, message);
}

}  // namespace qv::log
