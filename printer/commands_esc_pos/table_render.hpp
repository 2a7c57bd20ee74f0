#pragma once
// Tables: rows of text in fixed-width columns of monospaced characters, each cell wrapped
// or cut by display width, columns split into groups that each fit the line. Cells are laid
// out one printed line at a time straight into the document, so a table costs no memory of
// its own beyond a few small arrays on the stack.

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// One printed line of a cell: its bytes and its width in columns.
struct CellLine {
  Bytes bytes;
  int width = 0;
};

// The first fault of a table on paper of `chars_per_line` characters, in the order: widths
// sum, header cell count, each body row's cell count.
Status validate_table(const Table& table, int chars_per_line);

// Appends the table's bytes after validate_table; a table of 0 columns prints nothing. Fails
// with `document_too_large(max_size)` once `out` would grow past `max_size` bytes.
Status render_table(const Table& table, int chars_per_line, const EncodingSettings& settings,
                    Bytes& out, std::size_t max_size = std::numeric_limits<std::size_t>::max());
Result<Bytes> render_table(const Table& table, int chars_per_line,
                           const EncodingSettings& settings);

// The lines of a table that is not checked (the test page prints one wider than its paper).
// Rows with missing cells print those columns blank.
void layout_table(const Table& table, int chars_per_line, const EncodingSettings& settings,
                  Bytes& out);
Bytes layout_table(const Table& table, int chars_per_line, const EncodingSettings& settings);

// The widths in columns: `column_widths` when it has one entry per column, else equal
// shares of the line. Empty for a table of 0 columns.
std::vector<int> column_widths(const Table& table, int chars_per_line);

// Consecutive columns taken left to right while their widths fit the line; a column that
// would go past it starts the next group.
std::vector<std::vector<std::size_t>> column_groups(std::span<const int> widths,
                                                    int chars_per_line);

// A cell's lines: cut to one line when `truncate`, otherwise wrapped by characters with
// white space dropped at line starts. Always at least one (possibly empty) line.
std::vector<CellLine> layout_cell(std::string_view text, int width, bool truncate,
                                  const EncodingSettings& settings);

// The error of a document that would grow past `max_size` bytes.
Failure document_too_large(std::size_t max_size);

}  // namespace qv::printer
