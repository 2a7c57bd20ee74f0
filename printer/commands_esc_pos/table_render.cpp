#include "printer/commands_esc_pos/table_render.hpp"

#include <algorithm>
#include <numeric>
#include <string>

#include "printer/commands_esc_pos/encoding/utf8.hpp"

namespace qv::printer {
namespace {

void append_char(CellLine& line, const EncodedChar& encoded) {
  append(line.bytes, encoded.bytes.span());
  line.width += encoded.width;
}

std::vector<CellLine> cut_cell(std::string_view text, int width, const EncodingSettings& settings) {
  CellLine line;
  std::size_t position = 0;
  while (position < text.size()) {
    const EncodedChar encoded = encode_char(settings, encoding::next_code_point(text, position));
    if (line.width + encoded.width > width) break;
    append_char(line, encoded);
  }
  return {std::move(line)};
}

std::vector<CellLine> wrap_cell(std::string_view text, int width,
                                const EncodingSettings& settings) {
  std::vector<CellLine> lines;
  CellLine line;
  const auto close = [&] {
    lines.push_back(std::move(line));
    line = CellLine{};
  };
  std::size_t position = 0;
  while (position < text.size()) {
    const char32_t c = encoding::next_code_point(text, position);
    const bool empty = line.bytes.empty();
    if (empty && encoding::is_white_space(c)) continue;
    const EncodedChar encoded = encode_char(settings, c);
    if (!empty && line.width + encoded.width > width) {
      close();
      if (encoding::is_white_space(c)) continue;
    }
    append_char(line, encoded);
    if (line.width >= width) close();
  }
  if (!line.bytes.empty()) close();
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void append_spaces(Bytes& out, int count) {
  if (count > 0) out.insert(out.end(), static_cast<std::size_t>(count), 0x20);
}

// One row: each column group's lines in turn. A column's line is padded to its width
// except in the group's last column, so lines carry no trailing padding.
void append_row(Bytes& out, std::span<const Text> cells, std::span<const int> widths,
                const std::vector<std::vector<std::size_t>>& groups, bool truncate,
                const EncodingSettings& settings) {
  std::vector<std::vector<CellLine>> laid_out(widths.size());
  for (std::size_t column = 0; column < widths.size(); ++column) {
    const std::string_view text = column < cells.size() ? cells[column].text : std::string_view();
    laid_out[column] = layout_cell(text, widths[column], truncate, settings);
  }
  for (const std::vector<std::size_t>& group : groups) {
    std::size_t height = 0;
    for (const std::size_t column : group) height = std::max(height, laid_out[column].size());
    for (std::size_t k = 0; k < height; ++k) {
      for (std::size_t i = 0; i < group.size(); ++i) {
        const std::size_t column = group[i];
        int used = 0;
        if (k < laid_out[column].size()) {
          append(out, laid_out[column][k].bytes);
          used = laid_out[column][k].width;
        }
        if (i + 1 < group.size()) append_spaces(out, widths[column] - used);
      }
      out.push_back(0x0A);
    }
  }
}

}  // namespace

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
  if (table.columns == 0) return {};
  if (table.column_widths && table.column_widths->size() == table.columns) {
    return {table.column_widths->begin(), table.column_widths->end()};
  }
  // Parentheses on purpose: braces would give a list of two widths.
  return std::vector<int>(table.columns, chars_per_line / table.columns);
}

std::vector<std::vector<std::size_t>> column_groups(std::span<const int> widths,
                                                    int chars_per_line) {
  std::vector<std::vector<std::size_t>> groups;
  int group_width = 0;
  for (std::size_t column = 0; column < widths.size(); ++column) {
    if (groups.empty() || group_width + widths[column] > chars_per_line) {
      groups.emplace_back();
      group_width = 0;
    }
    groups.back().push_back(column);
    group_width += widths[column];
  }
  return groups;
}

std::vector<CellLine> layout_cell(std::string_view text, int width, bool truncate,
                                  const EncodingSettings& settings) {
  if (width <= 0) return {CellLine{}};
  return truncate ? cut_cell(text, width, settings) : wrap_cell(text, width, settings);
}

Bytes layout_table(const Table& table, int chars_per_line, const EncodingSettings& settings) {
  Bytes out;
  const std::vector<int> widths = column_widths(table, chars_per_line);
  if (widths.empty()) return out;
  const auto groups = column_groups(widths, chars_per_line);
  if (table.header && !table.header->empty()) {
    append_row(out, *table.header, widths, groups, table.truncate, settings);
  }
  for (const std::vector<Text>& row : table.body) {
    append_row(out, row, widths, groups, table.truncate, settings);
  }
  return out;
}

Result<Bytes> render_table(const Table& table, int chars_per_line,
                           const EncodingSettings& settings) {
  QV_TRY(validate_table(table, chars_per_line));
  return layout_table(table, chars_per_line, settings);
}

}  // namespace qv::printer
