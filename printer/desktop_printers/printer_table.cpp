/*
 * Packs a printer list into one flat byte buffer and unpacks single entries from it. write first
 * adds up the space for the records and their text, and touches the buffer only if everything
 * fits; read then follows the offsets of one record back to its text. Offsets count bytes from the
 * start of the buffer, while lengths count UTF-16 units.
 */
#include "printer/desktop_printers/printer_table.hpp"

#include <array>
#include <cstring>
#include <string>

namespace qv::printer::printer_table {
namespace {

using Record = std::array<std::uint32_t, 5>;
static_assert(sizeof(Record) == kRecordSize);

std::size_t text_bytes(const std::u16string& text) { return text.size() * sizeof(char16_t); }

// Checks no bounds: offset and length must come from a record that write stored in this same
// buffer.
std::u16string read_text(std::span<const std::byte> buffer, std::uint32_t offset,
                         std::uint32_t length) {
  std::u16string text(length, u'\0');
  std::memcpy(text.data(), buffer.data() + offset, length * sizeof(char16_t));
  return text;
}

}  // namespace

EnumResult write(std::span<const SpoolerPrinter> printers, std::span<std::byte> buffer) {
  std::size_t needed = printers.size() * kRecordSize;
  for (const SpoolerPrinter& printer : printers)
    needed += text_bytes(printer.name) + text_bytes(printer.port);
  // No printers need 0 bytes, so even an empty buffer succeeds then, with a count of 0.
  if (buffer.size() < needed)
    return EnumResult{.ok = false, .bytes_needed = static_cast<std::uint32_t>(needed)};

  // Text starts after the last record. One printer "Caja" on "USB001" has its name at byte 20 and
  // its port at 28, and needs 40 bytes in all.
  std::size_t text_at = printers.size() * kRecordSize;
  const auto place = [&](const std::u16string& text) {
    const auto offset = static_cast<std::uint32_t>(text_at);
    std::memcpy(buffer.data() + text_at, text.data(), text_bytes(text));
    text_at += text_bytes(text);
    return offset;
  };
  for (std::size_t index = 0; index < printers.size(); ++index) {
    const SpoolerPrinter& printer = printers[index];
    const std::uint32_t name_at = place(printer.name);
    const std::uint32_t port_at = place(printer.port);
    const Record record{name_at, static_cast<std::uint32_t>(printer.name.size()), port_at,
                        static_cast<std::uint32_t>(printer.port.size()), printer.status};
    std::memcpy(buffer.data() + index * kRecordSize, record.data(), kRecordSize);
  }
  return EnumResult{.ok = true,
                    .bytes_needed = static_cast<std::uint32_t>(needed),
                    .count = static_cast<std::uint32_t>(printers.size())};
}

SpoolerPrinter read(std::span<const std::byte> buffer, std::size_t index) {
  Record record{};
  // Copied out because a byte span promises no alignment for 32-bit reads.
  std::memcpy(record.data(), buffer.data() + index * kRecordSize, kRecordSize);
  return SpoolerPrinter{
      .name = read_text(buffer, record[0], record[1]),
      .port = read_text(buffer, record[2], record[3]),
      .status = record[4],
  };
}

}  // namespace qv::printer::printer_table
