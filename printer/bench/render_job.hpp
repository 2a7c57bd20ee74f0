#pragma once
// A job rendered end to end as the print command does it: JSON text → typed job → bytes.

#include <string_view>

#include "printer/commands_esc_pos/document.hpp"
#include "printer/job_reader.hpp"

namespace qv::printer::bench {

inline Result<Bytes> render_job_text(std::string_view text) {
  QV_TRY_ASSIGN(auto job, read_print_job_text(text));
  return generate_document(job);
}

}  // namespace qv::printer::bench
