/*
 * Downloads an HTTPS address into memory with libcurl. http_get sets up one handle and blocks
 * until the transfer ends, while on_data receives the body, checks the size cap and calls the
 * request's callbacks. The two share a Transfer on http_get's stack, which also records why a
 * transfer was cut off.
 */
#include "shell/plugins/updater/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>

namespace qv::shell {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte per second for a minute has stalled.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 5;

struct CurlDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};

struct Transfer {
  const HttpRequest* request = nullptr;
  CURL* handle = nullptr;
  HttpResponse response;
  bool started = false;
  bool too_large = false;

  // Runs on_start once, at the first body data, when the headers and so the declared length are
  // known. libcurl gives -1 for an unknown length, which becomes nullopt.
  void start() {
    if (started) return;
    started = true;
    if (!request->on_start) return;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    request->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                  : std::nullopt);
  }
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // A cap of 0 means no limit. The check comes before the append, so the body never grows past the
  // cap.
  if (transfer->request->max_body_bytes != 0 &&
      transfer->response.body.size() + length > transfer->request->max_body_bytes) {
    transfer->too_large = true;
    return 0;  // aborts the transfer
  }
  transfer->start();
  std::string& body = transfer->response.body;
  const std::size_t cap = transfer->request->max_body_bytes;
  // With a cap of 100, 60 bytes held in a capacity of 64 and 10 more arriving, doubling asks for
  // 128 and 100 is reserved. The check above keeps the needed size within the cap.
  if (cap != 0 && body.capacity() < body.size() + length) {
    // The string's own doubling could reserve up to twice the cap; grow within it instead.
    body.reserve(std::min(std::max(body.size() + length, body.capacity() * 2), cap));
  }
  body.append(data, length);
  if (transfer->request->on_chunk) transfer->request->on_chunk(length);
  return length;
}

}  // namespace

Status http_global_init() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return fail("the HTTPS library could not start");
  return {};
}

Result<HttpResponse> http_get(const HttpRequest& request) {
  const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return fail("the HTTPS library could not start");
  Transfer transfer{&request, handle.get(), {}};
  std::array<char, CURL_ERROR_SIZE> error{};
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are held to https as well, so none can lead to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // No limit is set on the total time, so a slow download may go on as long as it keeps moving.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "quelvora-ventas");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (request.fail_on_error_status) curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // A declared length past the cap is refused before any of the body arrives.
  if (request.max_body_bytes != 0) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.max_body_bytes));
  }
  // A given file replaces libcurl's default CA bundle; an empty path leaves the default in place.
  if (!request.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file.c_str());

  const CURLcode code = curl_easy_perform(curl);
  // too_large has to be tested before the general error, because the abort from on_data otherwise
  // looks like a plain write error.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return fail("the download from " + request.url + " is larger than allowed");
  if (code != CURLE_OK) {
    const std::string reason = error[0] != '\0' ? error.data() : curl_easy_strerror(code);
    return fail("could not download " + request.url + ": " + reason);
  }
  // An empty body never reaches on_data, so on_start is called here; after a body this does
  // nothing.
  transfer.start();
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace qv::shell
