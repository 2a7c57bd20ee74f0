// libFuzzer target: any bytes as the JSON argument of the print and test-page commands.
// The reader must give a job or one error for every document, never crash.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "printer/job_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Text that is not JSON never reaches the reader; the bridge refuses it first.
  const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  (void)qv::printer::read_print_job(json).ok();
  (void)qv::printer::read_test_print_request(json).ok();
  return 0;
}
