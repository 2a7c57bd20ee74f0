#include "printer/commands_esc_pos/table_render.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string>

#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/escpos.hpp"

namespace qv::printer {
namespace {

// `columns` is a byte, so every per-column array fits on the stack.
constexpr std::size_t kMaxColumns = 256;

struct Layout {
  std::array<int, kMaxColumns> widths{};
  // Group g holds the columns from group_starts[g] up to group_starts[g + 1].
  std::array<std::uint16_t, kMaxColumns + 1> group_starts{};
  std::size_t columns = 0;
  std::size_t groups = 0;
};

std::size_t fill_widths(const Table& table, int chars_per_line, std::span<int> widths) {
  const std::size_t columns = table.columns;
  if (table.column_widths && table.column_widths->size() == columns) {
    std::copy(table.column_widths->begin(), table.column_widths->end(), widths.begin());
  } else if (columns > 0) {
    std::fill_n(widths.begin(), columns, chars_per_line / static_cast<int>(columns));
  }
  return columns;
}

// Returns the number of groups; starts gets one more entry, the end of the last group.
std::size_t fill_group_starts(std::span<const int> widths, int chars_per_line,
                              std::span<std::uint16_t> starts) {
  std::size_t groups = 0;
  int group_width = 0;
  for (std::size_t column = 0; column < widths.size(); ++column) {
    if (groups == 0 || group_width + widths[column] > chars_per_line) {
      starts[groups++] = static_cast<std::uint16_t>(column);
      group_width = 0;
    }
    group_width += widths[column];
  }
  starts[groups] = static_cast<std::uint16_t>(widths.size());
  return groups;
}

Layout layout_of(const Table& table, int chars_per_line) {
  Layout layout;
  layout.columns = fill_widths(table, chars_per_line, layout.widths);
  layout.groups = fill_group_starts(std::span<const int>(layout.widths.data(), layout.columns),
                                    chars_per_line, layout.group_starts);
  return layout;
}

// Appends the next printed line of a cell that starts at `position` and moves past it; gives
// the line's width. A cut cell has one line, so its position moves to the end. A wrapped
// line drops white space at its start and ends before the first character that does not
// fit, or right after the one that fills it.
int append_cell_line(std::string_view text, std::size_t& position, int width, bool truncate,
                     const EncodingSettings& settings, Bytes& out) {
  int used = 0;
  if (width <= 0) {
    position = text.size();
    return used;
  }
  const std::size_t start = out.size();
  while (position < text.size()) {
    // A run of ASCII goes in at once: each character is its own byte, one column wide.
    if (static_cast<std::uint8_t>(text[position]) < 0x80) {
      if (!truncate && out.size() == start &&
          encoding::is_white_space(static_cast<std::uint8_t>(text[position]))) {
        ++position;
        continue;
      }
      const auto room = static_cast<std::size_t>(width - used);
      if (room == 0) break;  // cut cells only: a wrapped line ends as soon as it is full
      std::size_t end = position;
      while (end < text.size() && end - position < room &&
             static_cast<std::uint8_t>(text[end]) < 0x80) {
        ++end;
      }
      append(out, text.substr(position, end - position));
      used += static_cast<int>(end - position);
      position = end;
      if (!truncate && used >= width) return used;
      continue;
    }
    const std::size_t before = position;
    const char32_t c = encoding::next_code_point(text, position);
    const bool empty = out.size() == start;
    if (!truncate && empty && encoding::is_white_space(c)) continue;
    const EncodedChar encoded = encode_char(settings, c);
    if (truncate) {
      if (used + encoded.width > width) break;
    } else if (!empty && used + encoded.width > width) {
      position = before;  // the next line starts with it (or drops it, if it is white space)
      return used;
    }
    append(out, encoded.bytes.span());
    used += encoded.width;
    if (!truncate && used >= width) return used;
  }
  if (truncate) position = text.size();
  return used;
}

// One row: each column group's lines in turn. A column's line is padded to its width
// except in the group's last column, so lines carry no trailing padding. The first line of
// a group always prints; a later one only while some column still has a line for it.
Status append_row(std::span<const Text> cells, const Layout& layout, bool truncate,
                  const EncodingSettings& settings, Bytes& out, std::size_t max_size) {
  std::array<std::size_t, kMaxColumns> positions;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::fill_n(positions.begin(), layout.columns, std::size_t{0});
  const auto text_of = [&](std::size_t column) {
    return column < cells.size() ? std::string_view(cells[column].text) : std::string_view();
  };
  for (std::size_t group = 0; group < layout.groups; ++group) {
    const std::size_t first = layout.group_starts[group];
    const std::size_t last = layout.group_starts[group + 1];
    for (bool first_line = true;; first_line = false) {
      const std::size_t line_start = out.size();
      bool printed = first_line;
      for (std::size_t column = first; column < last; ++column) {
        const std::size_t before = out.size();
        const int used = append_cell_line(text_of(column), positions[column], layout.widths[column],
                                          truncate, settings, out);
        printed = printed || out.size() > before;
        if (column + 1 < last && layout.widths[column] > used) {
          out.insert(out.end(), static_cast<std::size_t>(layout.widths[column] - used), 0x20);
        }
      }
      if (!printed) {
        out.resize(line_start);
        break;
      }
      escpos::line_feed(out);
      if (out.size() > max_size) return document_too_large(max_size);
    }
  }
  return {};
}

Status append_rows(const Table& table, int chars_per_line, const EncodingSettings& settings,
                   Bytes& out, std::size_t max_size) {
  const Layout layout = layout_of(table, chars_per_line);
  if (layout.columns == 0) return {};
  if (table.header && !table.header->empty()) {
    if (Status status = append_row(*table.header, layout, table.truncate, settings, out, max_size);
        !status) {
      return status;
    }
  }
  for (const std::vector<Text>& row : table.body) {
    if (Status status = append_row(row, layout, table.truncate, settings, out, max_size); !status) {
      return status;
    }
  }
  return {};
}

}  // namespace

Failure document_too_large(std::size_t max_size) {
  return fail("The printed document would be larger than " + std::to_string(max_size) + " bytes");
}

Status validate_table(const Table& table, int chars_per_line) {
  if (table.column_widths) {
    const int sum = std::accumulate(table.column_widths->begin(), table.column_widths->end(), 0);
    if (sum != chars_per_line) {
      return fail("column_widths sum (" + std::to_string(sum) +
                  ") must equal paper chars_per_line (" + std::to_string(chars_per_line) + ")");
    }
  }
  const std::size_t columns = table.columns;
  if (table.header && !table.header->empty() && table.header->size() != columns) {
    return fail("Table header has " + std::to_string(table.header->size()) + " cells but " +
                std::to_string(columns) + " columns declared");
  }
  for (std::size_t row = 0; row < table.body.size(); ++row) {
    if (table.body[row].size() != columns) {
      return fail("Table row " + std::to_string(row) + " has " +
                  std::to_string(table.body[row].size()) + " cells but " + std::to_string(columns) +
                  " columns declared");
    }
  }
  return {};
}

std::vector<int> column_widths(const Table& table, int chars_per_line) {
  std::vector<int> widths(table.columns);
  fill_widths(table, chars_per_line, widths);
  return widths;
}

std::vector<std::vector<std::size_t>> column_groups(std::span<const int> widths,
                                                    int chars_per_line) {
  std::vector<std::uint16_t> starts(widths.size() + 1);
  const std::size_t count = fill_group_starts(widths, chars_per_line, starts);
  std::vector<std::vector<std::size_t>> groups(count);
  for (std::size_t group = 0; group < count; ++group) {
    for (std::size_t column = starts[group]; column < starts[group + 1]; ++column) {
      groups[group].push_back(column);
    }
  }
  return groups;
}

std::vector<CellLine> layout_cell(std::string_view text, int width, bool truncate,
                                  const EncodingSettings& settings) {
  std::vector<CellLine> lines;
  std::size_t position = 0;
  do {
    CellLine line;
    line.width = append_cell_line(text, position, width, truncate, settings, line.bytes);
    if (!lines.empty() && line.bytes.empty()) break;
    lines.push_back(std::move(line));
  } while (position < text.size());
  return lines;
}

void layout_table(const Table& table, int chars_per_line, const EncodingSettings& settings,
                  Bytes& out) {
  static_cast<void>(
      append_rows(table, chars_per_line, settings, out, std::numeric_limits<std::size_t>::max()));
}

Bytes layout_table(const Table& table, int chars_per_line, const EncodingSettings& settings) {
  Bytes out;
  layout_table(table, chars_per_line, settings, out);
  return out;
}

Status render_table(const Table& table, int chars_per_line, const EncodingSettings& settings,
                    Bytes& out, std::size_t max_size) {
  if (Status status = validate_table(table, chars_per_line); !status) return status;
  return append_rows(table, chars_per_line, settings, out, max_size);
}

Result<Bytes> render_table(const Table& table, int chars_per_line,
                           const EncodingSettings& settings) {
  Bytes out;
  QV_TRY(render_table(table, chars_per_line, settings, out));
  return out;
}

}  // namespace qv::printer
