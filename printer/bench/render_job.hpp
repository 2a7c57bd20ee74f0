#pragma once
// A job rendered end to end as the print command does it: JSON text → typed job → bytes.

#include <string_view>

#include <nlohmann/json.hpp>

#include "printer/commands_esc_pos/document.hpp"
#include "printer/job_reader.hpp"

namespace qv::printer::bench {

inline Result<Bytes> render_job_text(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail("the job is not valid JSON");
  QV_TRY_ASSIGN(auto job, read_print_job(json));
  return generate_document(job);
}

}  // namespace qv::printer::bench
