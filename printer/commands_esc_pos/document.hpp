#pragma once
// The renderer: one print job in, one ESC/POS byte document out, or the text of the first
// failure. Pure: it reads the request and state of its own that lives for this one call,
// so jobs may render at the same time on any threads. Every section writes straight into
// the one output buffer, reserved once from the job's own sizes.

#include <cstddef>

#include "common/result.hpp"
#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// The largest document we send: a receipt with three full-height 80 mm pictures (the
// raster command's own limit, 65535 rows of 72 bytes) stays well below it, while a job
// that would make a printer run for hours is refused before it takes the memory.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{16} << 20U;

Result<Bytes> generate_document(const PrintJobRequest& request);

}  // namespace qv::printer
