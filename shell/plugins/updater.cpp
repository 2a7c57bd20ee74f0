/*
 * Finds an update and installs it, in two commands joined by a resource id. The check asks the
 * configured endpoints and stores a found release as a resource; the page sends that id back to
 * download_and_install, which fetches the package, reports progress on a channel and hands the
 * bytes to install_package.
 */
#include <memory>

#include "shell/core/channel.hpp"
#include "shell/core/executable.hpp"
#include "shell/core/release.hpp"
#include "shell/plugins/http_client.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {
namespace {

constexpr std::size_t kMaxDescriptionBytes = 1U << 20U;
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
    if (!response) {
      // Kept in case no endpoint gives a usable answer; the last failure is the one reported.
      failure = response.error();
      continue;
    }
    auto release =
        read_release_description(response->status, response->body, environment.config.version);
    if (!release) {
      failure = release.error();
      continue;
    }
    // A usable answer without a release ends the search with null; later endpoints are not asked.
    if (!release->has_value()) return Json(nullptr);
    const std::uint32_t rid = environment.resources.add(std::make_shared<PendingUpdate>(**release));
    return update_description(**release, rid, environment.config.version);
  }
  return fail(failure);
}

// Streams "Started", "Progress" per chunk and "Finished" to the page, then installs the
// package over the running program's executable only if its signature verifies.
Result<Json> download_and_install(const CommandCall& call) {
  // The channel, the id, the target path and the key are all checked before the download, so a bad
  // one costs no transfer.
  auto channel = Channel::from_arg(call, "onEvent");
  if (!channel) return channel.failure();
  auto rid = id_arg(call, "rid");
  if (!rid) return rid.failure();
  auto update = call.environment->resources.get<PendingUpdate>(*rid);
  if (!update) return update.failure();
  auto target = installed_executable();
  if (!target) return target.failure();
  auto key = update_public_key(call.environment->config.updater.pubkey);
  if (!key) return key.failure();

  const Release& release = (*update)->release;
  HttpRequest request;
  request.url = release.url;
  request.ca_file = call.environment->updater_ca_file;
  request.max_body_bytes = kMaxPackageBytes;
  // Makes an HTTP error status fail the download, so an error page is not taken for the package.
  request.fail_on_error_status = true;
  // The callbacks hold channel by reference, which works because http_get calls them before it
  // returns.
  request.on_start = [&](std::optional<std::uint64_t> length) {
    Json data = Json::object();
    if (length) data["contentLength"] = *length;
    channel->send(Json{{"event", "Started"}, {"data", data}});
  };
  request.on_chunk = [&](std::size_t length) {
    channel->send(Json{{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  auto package = http_get(request);
  if (!package) return package.failure();
  // Means that the download is complete, not the installation, whose failure comes back as the
  // command's result.
  channel->send(Json{{"event", "Finished"}});
  channel->end();

  if (auto installed =
          install_package(*target, package->body, release, *key, call.environment->config.version);
      !installed) {
    return installed.failure();
  }
  return Json(nullptr);
}

}  // namespace

// http_global_init goes along as the plugin's third part, since libcurl's global setup belongs
// before the transfers that the workers start.
Plugin updater_plugin() {
  return Plugin{"updater",
                {{"check", Execution::Worker, check},
                 {"download_and_install", Execution::Worker, download_and_install}},
                http_global_init};
}

}  // namespace qv::shell
