/*
 * Offers the page two updater commands, one to look for a release and one to install it. The check
 * stores the release it found as a resource and hands out its id; the install takes that id back,
 * so URL and signature come from the stored description and not from the page's arguments. Both
 * commands are registered for worker execution.
 */
#include <memory>

#include "shell/core/channel.hpp"
#include "shell/platform/process.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/plugins/updater/http_client.hpp"
#include "shell/plugins/updater/release.hpp"

namespace qv::shell {
namespace {

constexpr std::size_t kMaxDescriptionBytes = 1U << 20U;
// 512 MiB; the package is held in memory as one string until it has been verified and written.
constexpr std::size_t kMaxPackageBytes = 512U << 20U;

// Asks each endpoint in turn; the first usable answer decides.
Result<Json> check(const CommandCall& call) {
  const CommandEnvironment& environment = *call.environment;
  const auto& endpoints = environment.config.updater.endpoints;
  std::string failure = "no update endpoint is configured";
  for (const auto& endpoint : endpoints) {
    HttpRequest request;
    request.url = endpoint;
    request.ca_file = environment.updater_ca_file;
    request.max_body_bytes = kMaxDescriptionBytes;
    auto response = http_get(request);
    // A failed endpoint only leaves its message behind. If none gives a usable answer, the last
    // message is reported.
    if (!response) {
      failure = response.error();
      continue;
    }
    auto release =
        read_release_description(response->status, response->body, environment.config.version);
    if (!release) {
      failure = release.error();
      continue;
    }
    // "No update" is also a usable answer: later endpoints are not asked, even if they would offer
    // something newer.
    if (!release->has_value()) return Json(nullptr);
    const std::uint32_t rid = environment.resources.add(std::make_shared<PendingUpdate>(**release));
    return update_description(**release, rid, environment.config.version);
  }
  return fail(failure);
}

// Streams "Started", "Progress" per chunk and "Finished" to the page, then installs the
// package over the running program's executable only if its signature verifies.
Result<Json> download_and_install(const CommandCall& call) {
  QV_TRY_ASSIGN(auto channel, Channel::from_arg(call, "onEvent"));
  QV_TRY_ASSIGN(auto rid, id_arg(call, "rid"));
  QV_TRY_ASSIGN(auto update, call.environment->resources.get<PendingUpdate>(rid));
  QV_TRY_ASSIGN(auto target, installed_executable());
  // A missing or malformed key fails here, before anything is downloaded or sent to the page.
  QV_TRY_ASSIGN(auto key, update_public_key(call.environment->config.updater.pubkey));

  const Release& release = update->release;
  HttpRequest request;
  request.url = release.url;
  request.ca_file = call.environment->updater_ca_file;
  request.max_body_bytes = kMaxPackageBytes;
  request.fail_on_error_status = true;
  // The callbacks capture locals by reference, which works because http_get returns the finished
  // response while those locals are still alive.
  request.on_start = [&](std::optional<std::uint64_t> length) {
    Json data = Json::object();
    // Without an announced size the page gets an empty `data` object, not a zero length.
    if (length) data["contentLength"] = *length;
    channel.send(Json{{"event", "Started"}, {"data", data}});
  };
  request.on_chunk = [&](std::size_t length) {
    channel.send(Json{{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  QV_TRY_ASSIGN(auto package, http_get(request));
  // This reports the end of the download only. A failed verification or installation reaches the
  // page as the command's own error.
  channel.send(Json{{"event", "Finished"}});
  channel.end();

  QV_TRY(install_package(target, package.body, release, key, call.environment->config.version));
  return Json(nullptr);
}

}  // namespace

Plugin updater_plugin() {
  return Plugin{"updater",
                {{"check", Execution::Worker, check},
                 {"download_and_install", Execution::Worker, download_and_install}},
                http_global_init};
}

}  // namespace qv::shell
