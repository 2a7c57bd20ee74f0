#pragma once
// A layout for printer listings of spoolers that have none of their own (the directory
// spool, the test fake): fixed-size records first, then the UTF-16 text they point into
// by offset. Like the platform's listing, it fills a caller's buffer or says how big a
// buffer it needs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "printer/desktop_printers/spooler.hpp"

namespace qv::printer::printer_table {

// Name offset and length, port offset and length, status word.
inline constexpr std::size_t kRecordSize = 5 * sizeof(std::uint32_t);

// Fails (ok false, count 0) when `buffer` is smaller than the bytes needed.
EnumResult write(std::span<const SpoolerPrinter> printers, std::span<std::byte> buffer);

SpoolerPrinter read(std::span<const std::byte> buffer, std::size_t index);

}  // namespace qv::printer::printer_table
