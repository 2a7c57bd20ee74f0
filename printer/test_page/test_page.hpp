#pragma once
// The printer test page: a fixed demonstration ticket in Spanish that exercises the
// printer's commands block by block, so an installer can see which ones a printer honours.

#include <chrono>

#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// The page for the request's flags, dated now. Never fails: a picture that cannot be
// printed becomes a line of text.
Bytes generate_test_document(const TestPrintRequest& request);

// The same page dated `now` (printed in UTC), for tests.
Bytes generate_test_document(const TestPrintRequest& request,
                             std::chrono::system_clock::time_point now);

}  // namespace qv::printer
