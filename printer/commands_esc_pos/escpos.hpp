#pragma once
// The ESC/POS commands we send, each named once. Every renderer of ours (the document, the
// codes, the images and the test page) writes its commands through these, so an opcode is
// spelled in this file alone.

#include <array>
#include <cstdint>
#include <string_view>

#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer::escpos {

inline constexpr std::uint8_t kLf = 0x0A;
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kGs = 0x1D;
inline constexpr std::uint8_t kFs = 0x1C;

inline std::uint8_t on_off(bool on) { return on ? 1 : 0; }

inline void line_feed(Bytes& out) { out.push_back(kLf); }

// ESC @: back to the power-on state.
inline void initialize(Bytes& out) { append(out, {kEsc, 0x40}); }
// ESC t n: the character code table.
inline void code_table(Bytes& out, std::uint8_t table) { append(out, {kEsc, 0x74, table}); }

// ESC E n, ESC - n, ESC 4 / ESC 5, GS B n, ESC V n, ESC { n.
inline void emphasis(Bytes& out, bool on) { append(out, {kEsc, 0x45, on_off(on)}); }
inline void underline(Bytes& out, bool on) { append(out, {kEsc, 0x2D, on_off(on)}); }
inline void italic(Bytes& out, bool on) {
  append(out, {kEsc, static_cast<std::uint8_t>(on ? 0x34 : 0x35)});
}
inline void reverse(Bytes& out, bool on) { append(out, {kGs, 0x42, on_off(on)}); }
inline void rotate(Bytes& out, bool on) { append(out, {kEsc, 0x56, on_off(on)}); }
inline void upside_down(Bytes& out, bool on) { append(out, {kEsc, 0x7B, on_off(on)}); }

// The style commands take a value the printer knows, never Other (callers send nothing then).
// ESC M n: font A, B or C.
inline void font(Bytes& out, Font font) {
  append(out, {kEsc, 0x4D, static_cast<std::uint8_t>(font)});
}
// ESC ! n: the print mode's double-height (0x10) and double-width (0x20) bits.
inline void print_size(Bytes& out, TextSize size) {
  static constexpr std::array<std::uint8_t, 4> kModes = {0x00, 0x10, 0x20, 0x30};
  append(out, {kEsc, 0x21, kModes[static_cast<std::uint8_t>(size)]});
}
// ESC a n: left, centre or right.
inline void justify(Bytes& out, Align align) {
  append(out, {kEsc, 0x61, static_cast<std::uint8_t>(align)});
}

// ESC d n, ESC J n: feed n lines, feed n dots.
inline void feed_lines(Bytes& out, std::uint8_t lines) { append(out, {kEsc, 0x64, lines}); }
inline void feed_dots(Bytes& out, std::uint8_t dots) { append(out, {kEsc, 0x4A, dots}); }

// GS V m: 0x00 full cut at once; GS V m n: 0x41 / 0x42 feed n dots, then cut.
enum class CutMode : std::uint8_t { Full = 0x00, FeedThenCut = 0x41, FeedThenCutAlt = 0x42 };
inline void cut(Bytes& out, CutMode mode) {
  append(out, {kGs, 0x56, static_cast<std::uint8_t>(mode)});
}
inline void cut(Bytes& out, CutMode mode, std::uint8_t feed) {
  append(out, {kGs, 0x56, static_cast<std::uint8_t>(mode), feed});
}

// ESC ( A pL pH fn n t: the buzzer, `times` beeps of `duration` (both 1 to 9).
inline void beep(Bytes& out, std::uint8_t times, std::uint8_t duration) {
  append(out, {kEsc, 0x28, 0x41, 0x03, 0x00, 0x61, times, duration});
}
// ESC p m t1 t2: a drawer pulse on connector pin m (0 pin 2, 1 pin 5).
inline void drawer_pulse(Bytes& out, std::uint8_t pin, std::uint8_t on_time,
                         std::uint8_t off_time) {
  append(out, {kEsc, 0x70, pin, on_time, off_time});
}
// FS p n m: print the stored logo n in mode m.
inline void stored_logo(Bytes& out, std::uint8_t key_code, std::uint8_t mode) {
  append(out, {kFs, 0x70, key_code, mode});
}

// GS h n, GS w n, GS H n, GS k m n data: barcode height, module width, digits, symbol.
inline void barcode_height(Bytes& out, std::uint8_t dots) { append(out, {kGs, 0x68, dots}); }
inline void barcode_width(Bytes& out, std::uint8_t module) { append(out, {kGs, 0x77, module}); }
inline void barcode_digits(Bytes& out, std::uint8_t position) {
  append(out, {kGs, 0x48, position});
}
inline void barcode(Bytes& out, std::uint8_t symbology, std::string_view data) {
  append(out, {kGs, 0x6B, symbology, static_cast<std::uint8_t>(data.size())});
  append(out, data);
}

// GS ( k pL pH cn fn: the head of a 2-D code function whose parameters count `length` bytes
// with cn and fn.
inline void code_function(Bytes& out, std::size_t length, std::uint8_t symbol,
                          std::uint8_t function) {
  append(out, {kGs, 0x28, 0x6B, static_cast<std::uint8_t>(length & 0xFF),
               static_cast<std::uint8_t>(length >> 8), symbol, function});
}

// GS v 0 m xL xH yL yH: the head of a raster image of `width_bytes` × `rows`.
inline void raster_head(Bytes& out, std::uint8_t mode, std::uint16_t width_bytes,
                        std::uint16_t rows) {
  append(out, {kGs, 0x76, 0x30, mode, static_cast<std::uint8_t>(width_bytes & 0xFF),
               static_cast<std::uint8_t>(width_bytes >> 8), static_cast<std::uint8_t>(rows & 0xFF),
               static_cast<std::uint8_t>(rows >> 8)});
}

}  // namespace qv::printer::escpos
