#pragma once
// HTTPS downloads for the updater (libcurl). Only "https" is spoken, redirects included.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace qv::shell {

struct HttpRequest {
  std::string url;
  // Certificate authorities to trust instead of the system's (the test build's own CA).
  std::string ca_file;
  std::size_t max_body_bytes = 0;
  // Statuses from 400 on fail the request instead of returning the body.
  bool fail_on_error_status = false;
  // Called once before the first chunk with the announced size, if any.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::size_t chunk_length)> on_chunk;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Prepares the library once per process; runs on the main thread before any request.
Status http_global_init();

Result<HttpResponse> http_get(const HttpRequest& request);

}  // namespace qv::shell
