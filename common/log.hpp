#pragma once
// A small thread-safe logging facade. No sink is installed by default, so records are
// dropped unless a test or a diagnostic build adds one: the shipped program logs nothing, and
// asks for nothing to be formatted either. A record is written as pieces (texts and numbers)
// that are joined only while a sink listens; a caller whose text is costly to build asks
// `listening()` first.
//
// A failure is logged once, by the layer that hands it out of the native side (a plugin's
// service object); the layers below return it and stay quiet about it.

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

namespace qv::log {

enum class Level { Error, Warn, Info, Debug };

using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;

// Replaces the sink (an empty function removes it). Returns the previous one.
Sink set_sink(Sink sink);

// Whether a sink is installed: one atomic load.
[[nodiscard]] bool listening() noexcept;

void write(Level level, std::string_view target, std::string_view message);

namespace detail {

inline void append(std::string& out, std::string_view text) { out += text; }

template <typename Number>
requires(std::integral<Number> || std::floating_point<Number>) &&
    (!std::same_as<Number, char>)&&(!std::same_as<Number, bool>)void append(std::string& out,
                                                                            Number number) {
  out += std::to_string(number);
}

template <typename... Pieces>
void write_pieces(Level level, std::string_view target, const Pieces&... pieces) {
  if (!listening()) return;
  std::string message;
  // A literal piece becomes a string_view here, which is what its array is for.
  (append(message, pieces), ...);  // NOLINT(cppcoreguidelines-pro-bounds-array-to-pointer-decay)
  write(level, target, message);
}

}  // namespace detail

template <typename... Pieces>
void error(std::string_view target, const Pieces&... pieces) {
  detail::write_pieces(Level::Error, target, pieces...);
}
template <typename... Pieces>
void warn(std::string_view target, const Pieces&... pieces) {
  detail::write_pieces(Level::Warn, target, pieces...);
}
template <typename... Pieces>
void info(std::string_view target, const Pieces&... pieces) {
  detail::write_pieces(Level::Info, target, pieces...);
}
template <typename... Pieces>
void debug(std::string_view target, const Pieces&... pieces) {
  detail::write_pieces(Level::Debug, target, pieces...);
}

}  // namespace qv::log
