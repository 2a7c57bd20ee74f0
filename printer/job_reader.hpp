#pragma once
// JSON → typed job, or the one precise error. Every record is read by the same rules:
// keys are matched exactly and unknown keys ignored; a required key must be present and
// not null; an optional key may be absent or null; a key with a default may be absent but
// not null; integers must be JSON integers within their type's range; and any record may
// instead be written as an array of its values in declaration order.

#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "printer/job.hpp"

namespace qv::printer {

Result<PrintJobRequest> read_print_job(const nlohmann::json& json);
Result<TestPrintRequest> read_test_print_request(const nlohmann::json& json);

// The printer list as the front end receives it: an array of objects with four string keys.
nlohmann::json printers_to_json(const std::vector<PrinterInfo>& printers);

}  // namespace qv::printer
