#include "printer/job.hpp"

namespace qv::printer {

PaperMetrics paper_metrics(PaperSize size) {
  switch (size) {
    case PaperSize::Mm40:
      return {256, 21};
    case PaperSize::Mm44:
      return {288, 24};
    case PaperSize::Mm58:
      return {384, 32};
    case PaperSize::Mm72:
      return {512, 42};
    case PaperSize::Mm80:
      return {576, 48};
    case PaperSize::Mm104:
      return {752, 62};
  }
  return {576, 48};
}

std::string quoted_value(std::string_view value) {
  if (value.size() <= kQuotedValueBytes) return std::string(value);
  std::size_t end = kQuotedValueBytes;
  // Back to the start of a character: never past a UTF-8 lead byte's continuation bytes.
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0U) == 0x80U) --end;
  std::string quoted(value.substr(0, end));
  quoted.append("\u2026");
  return quoted;
}

}  // namespace qv::printer
