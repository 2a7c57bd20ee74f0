#pragma once
// Serving the embedded front end to the web view: the path rules with their fallback chain,
// the content type, and the response the platform layer hands to the web view.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "shell/core/asset_table.hpp"

namespace qv::shell {

// The origin under which the shell serves its pages; the only origin granted plugin commands.
inline constexpr std::string_view kAssetScheme = "quelvora";
inline constexpr std::string_view kAssetOrigin = "quelvora://app";

struct Asset {
  std::vector<std::uint8_t> bytes;  // decompressed for this response only
  std::string content_type;
};

struct AssetResponse {
  int status = 200;
  std::vector<std::uint8_t> body;
  std::string content_type;
  std::string allow_origin;  // "Access-Control-Allow-Origin": always the asset origin itself
};

// The request address reduced to the path the table is searched with: query and fragment cut,
// origin dropped, one trailing "/" dropped, percent-decoded, leading "/" dropped; "" becomes
// "index.html".
std::string asset_path_from_url(std::string_view url, std::string_view origin);

// Looks the path up with the fallback chain (".html", "/index.html", then "index.html"),
// decompresses the entry and chooses its content type.
Result<Asset> get_asset(const AssetTable& table, std::string_view path);

AssetResponse serve_asset(const AssetTable& table, std::string_view url, std::string_view origin);

// Response bodies are decompressed into buffers from a small pool; whoever is done with a
// body may give its buffer back so that the next response reuses the memory.
std::vector<std::uint8_t> take_asset_buffer(std::size_t size);
void recycle_asset_buffer(std::vector<std::uint8_t>&& buffer);

// ".svg" first, then what the leading bytes identify, then the extension table.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace qv::shell
