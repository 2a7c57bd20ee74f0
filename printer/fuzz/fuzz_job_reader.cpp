// libFuzzer target: any bytes as the JSON argument of the print and test-page commands.
// The reader must give a job or one error for every document, never crash; and the reader
// that starts from the text must give exactly what parsing it and reading the document
// gives: an equal job, the same error text, or "not JSON" for text that nlohmann refuses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "printer/job_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::Result<qv::printer::PrintJobRequest> fast = qv::printer::read_print_job_text(text);
  const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) {
    if (fast || fast.error() != qv::printer::kJobNotJson) std::abort();
    return 0;
  }
  const qv::Result<qv::printer::PrintJobRequest> reference = qv::printer::read_print_job(json);
  if (fast.ok() != reference.ok()) std::abort();
  if (reference ? !(*fast == *reference) : fast.error() != reference.error()) std::abort();
  (void)qv::printer::read_test_print_request(json).ok();
  return 0;
}
