#pragma once
// JSON → typed job, or the one precise error. Every record is read by the same rules:
// keys are matched exactly and unknown keys ignored; a required key must be present and
// not null; an optional key may be absent or null; a key with a default may be absent but
// not null; integers must be JSON integers within their type's range; and any record may
// instead be written as an array of its values in declaration order.

#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "printer/job.hpp"

namespace qv::printer {

Result<PrintJobRequest> read_print_job(const nlohmann::json& json);

// The largest job text we read. A receipt with a logo is a few hundred kilobytes; this
// leaves room for a large photograph while refusing a job that could only hurt.
inline constexpr std::size_t kMaxJobTextBytes = std::size_t{32} << 20U;
inline constexpr std::string_view kJobNotJson = "the job is not valid JSON";

// The job straight from its JSON text, with the same result and the same error texts as
// parsing it and calling read_print_job; kJobNotJson when the text is not JSON. A
// well-formed job is read without building the reference document at all.
Result<PrintJobRequest> read_print_job_text(std::string_view text);
Result<TestPrintRequest> read_test_print_request(const nlohmann::json& json);

// The printer list as the front end receives it: an array of objects with four string keys,
// in the order name, interface_type, identifier, status.
nlohmann::ordered_json printers_to_json(const std::vector<PrinterInfo>& printers);

}  // namespace qv::printer
