/*
 * Turns a request address into a response for the web view. serve_asset reduces the address to a
 * path, get_asset finds the entry through the fallback chain, decompresses it and picks the
 * content type, and a failure on the way becomes a 500 response. The one piece of shared state is
 * the buffer pool, guarded by its own mutex. A buffer taken for decompression leaves with the
 * response body and returns to the pool when its holder calls recycle_asset_buffer.
 */
#include "shell/core/asset_protocol.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <utility>

#include "common/log.hpp"

namespace qv::shell {
namespace {

constexpr std::string_view kLogTarget = "assets";

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Malformed escapes stay as they are: such a path simply finds no entry.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there: a final "%41" is decoded, a final "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        out += static_cast<char>((*high << 4) | *low);
        // Together with the loop's ++i this passes all three characters. Decoded output is not
        // scanned again, so "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view magic,
                       std::size_t offset = 0) {
  // Keeps the iterator arithmetic below inside the span; content shorter than the signature is no
  // match. The cast in the comparison matters where char is signed, since '\x89' would be negative
  // and never equal the byte 0x89.
  if (bytes.size() < offset + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

// Binary formats recognised from their first bytes. Text formats are left to the extension,
// so a script is never mistaken for plain text.
std::optional<std::string_view> sniff_binary(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  struct Magic {
    std::string_view bytes;
    std::size_t offset;
    std::string_view type;
  };
  // The sv suffix keeps the zero bytes. Built from a plain literal, a signature starting with \x00
  // would have length 0 and match every file.
  static constexpr std::array kMagics{
      Magic{"\x00\x01\x00\x00"sv, 0, "application/font-sfnt"},
      Magic{"OTTO"sv, 0, "application/font-sfnt"},
      Magic{"true"sv, 0, "application/font-sfnt"},
      Magic{"ttcf"sv, 0, "application/font-sfnt"},
      Magic{"wOFF"sv, 0, "application/font-woff"},
      Magic{"wOF2"sv, 0, "application/font-woff"},
      Magic{"\xFF\xD8\xFF"sv, 0, "image/jpeg"},
      Magic{"\x89PNG\r\n\x1A\n"sv, 0, "image/png"},
      Magic{"GIF87a"sv, 0, "image/gif"},
      Magic{"GIF89a"sv, 0, "image/gif"},
      Magic{"WEBP"sv, 8, "image/webp"},
      Magic{"BM"sv, 0, "image/bmp"},
      Magic{"\x00\x00\x01\x00"sv, 0, "image/vnd.microsoft.icon"},
      Magic{"%PDF-"sv, 0, "application/pdf"},
      Magic{"\x00\x61\x73\x6D"sv, 0, "application/wasm"},
      Magic{"PK\x03\x04"sv, 0, "application/zip"},
      Magic{"\x1F\x8B\x08"sv, 0, "application/gzip"},
  };
  for (const auto& magic : kMagics) {
    if (starts_with_bytes(bytes, magic.bytes, magic.offset)) {
      // The row at offset 8 also needs "RIFF" at the very start; the four bytes between the two
      // are not compared. A new row with offset 8 would come under the same condition.
      if (magic.offset == 8 && !starts_with_bytes(bytes, "RIFF")) continue;
      return magic.type;
    }
  }
  return std::nullopt;
}

std::string_view type_for_extension(std::string_view path) {
  // Only the last path segment is searched for a dot, so "/v1.2/readme" has no extension and
  // "/app.min.js" has "js".
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const auto extension = name.substr(dot + 1);
  struct Mapping {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array kTypes{
      Mapping{"css", "text/css"},
      Mapping{"less", "text/css"},
      Mapping{"sass", "text/css"},
      Mapping{"styl", "text/css"},
      Mapping{"csv", "text/csv"},
      Mapping{"html", "text/html"},
      Mapping{"ico", "image/vnd.microsoft.icon"},
      Mapping{"js", "text/javascript"},
      Mapping{"mjs", "text/javascript"},
      Mapping{"json", "application/json"},
      Mapping{"jsonld", "application/ld+json"},
      Mapping{"mp4", "video/mp4"},
      Mapping{"bin", "application/octet-stream"},
      Mapping{"rtf", "application/rtf"},
      Mapping{"svg", "image/svg+xml"},
      Mapping{"txt", "text/plain"},
  };
  for (const auto& mapping : kTypes) {
    if (mapping.extension == extension) return mapping.type;
  }
  // Reached by an extension the table lacks. The comparison is case-sensitive, so "CSS" ends here
  // too.
  return "text/html";
}

// One call into a buffer of the entry's known size: no growing, no copying, no chunks.
Result<std::vector<std::uint8_t>> decompress(const AssetEntry& entry) {
  std::vector<std::uint8_t> out = take_asset_buffer(entry.plain_size);
  // Goes in as the room available and comes back as the number of bytes written.
  std::size_t decoded_size = out.size();
  const auto result =
      BrotliDecoderDecompress(entry.brotli.size(), entry.brotli.data(), &decoded_size, out.data());
  // Contents larger than plain_size do not fit and fail in the decoder; smaller ones decode but
  // are caught by the size comparison.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.plain_size) {
    recycle_asset_buffer(std::move(out));
    return fail("corrupt asset " + std::string(entry.path));
  }
  return out;
}

}  // namespace

namespace {

// Buffers that served a response and came back. Every page load asks for the same few large
// files again, so keeping a handful of their buffers means a request writes into memory the
// process already has, instead of asking the kernel for fresh pages and faulting every one
// of them in. Bounded in count and in bytes, so a burst leaves nothing large behind.
class AssetBufferPool {
 public:
  std::vector<std::uint8_t> take(std::size_t size) {
    {
      const std::lock_guard lock(mutex_);
      // The smallest kept buffer that holds the size, so big ones stay for big files.
      auto best = buffers_.end();
      for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
        // With 100 KiB, 300 KiB and 2 MiB kept, a request for 200 KiB takes the 300 KiB buffer.
        if (it->capacity() >= size &&
            (best == buffers_.end() || it->capacity() < best->capacity())) {
          best = it;
        }
      }
      if (best != buffers_.end()) {
        std::vector<std::uint8_t> buffer = std::move(*best);
        kept_bytes_ -= buffer.capacity();
        buffers_.erase(best);
        // The buffer came in cleared, so this zeroes all `size` bytes, and its capacity was
        // checked, so nothing is reallocated.
        buffer.resize(size);
        return buffer;
      }
    }
    // Runs after the lock is released, so allocating and zeroing a new buffer does not hold up
    // other threads.
    return std::vector<std::uint8_t>(size);
  }

  // The early returns leave the buffer unmoved: it stays with the caller, whose vector frees it.
  void give_back(std::vector<std::uint8_t>&& buffer) {
    if (buffer.capacity() < kSmallest) return;
    const std::lock_guard lock(mutex_);
    // With 10 MiB kept, a 6 MiB buffer just fits the 16 MiB limit and a 7 MiB one is refused.
    if (buffers_.size() >= kMaxBuffers || kept_bytes_ + buffer.capacity() > kMaxBytes) return;
    kept_bytes_ += buffer.capacity();
    // Drops the contents but keeps the capacity, which is what take chooses by.
    buffer.clear();
    buffers_.push_back(std::move(buffer));
  }

 private:
  // Small buffers come from the allocator's own free lists anyway.
  static constexpr std::size_t kSmallest = std::size_t{64} * 1024;
  static constexpr std::size_t kMaxBuffers = 8;
  static constexpr std::size_t kMaxBytes = std::size_t{16} << 20U;

  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  // The sum of the capacities, not the sizes, of the buffers in buffers_; changed under mutex_
  // together with the list.
  std::size_t kept_bytes_ = 0;
};

AssetBufferPool& buffer_pool() {
  // Built on first use; the language makes that initialisation happen once even when threads race
  // to it.
  static AssetBufferPool pool;
  return pool;
}

}  // namespace

std::vector<std::uint8_t> take_asset_buffer(std::size_t size) { return buffer_pool().take(size); }

void recycle_asset_buffer(std::vector<std::uint8_t>&& buffer) {
  buffer_pool().give_back(std::move(buffer));
}

std::string asset_path_from_url(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  if (url.starts_with(origin)) url.remove_prefix(origin.size());
  if (url.ends_with('/')) url.remove_suffix(1);
  std::string path = percent_decode(url);
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";
  return path;
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (const auto sniffed = sniff_binary(bytes)) return std::string(*sniffed);
  return std::string(type_for_extension(path));
}

Result<Asset> get_asset(const AssetTable& table, std::string_view path) {
  // A hit costs one key string; the fallback candidates are built only after a miss.
  std::string candidate;
  // Room for the leading "/" and the longest suffix, so no later candidate reallocates.
  candidate.reserve(path.size() + std::string_view("/index.html").size() + 1);
  candidate.push_back('/');
  candidate.append(path);
  const std::size_t requested_length = candidate.size();
  const AssetEntry* entry = table.find(candidate);
  constexpr std::array<std::string_view, 2> kSuffixes{".html", "/index.html"};
  // One step more than there are suffixes. "about" is tried as "/about", "/about.html",
  // "/about/index.html" and finally "/index.html".
  for (std::size_t step = 0; entry == nullptr && step <= kSuffixes.size(); ++step) {
    const std::string missing = candidate;
    if (step < kSuffixes.size()) {
      candidate.resize(requested_length);
      candidate.append(kSuffixes[step]);
    } else {
      candidate.assign("/index.html");
    }
    log::debug(kLogTarget, "asset ", missing, " not found; fallback to ", candidate);
    entry = table.find(candidate);
  }
  // Reached only when the table has no "/index.html" either; otherwise an unknown path is answered
  // with the start page.
  if (entry == nullptr) return fail("asset not found: " + std::string(path));
  QV_TRY_ASSIGN(auto bytes, decompress(*entry));
  // Uses the path of the entry found, not the one requested, so "about" served from "/about.html"
  // is typed as HTML. It must come before bytes is moved away.
  std::string type = content_type_for(entry->path, bytes);
  return Asset{std::move(bytes), std::move(type)};
}

AssetResponse serve_asset(const AssetTable& table, std::string_view url, std::string_view origin) {
  const std::string path = asset_path_from_url(url, origin);
  auto asset = get_asset(table, path);
  // A missing asset and a corrupt one both give status 500 with the error text as the body.
  if (!asset) {
    const auto& text = asset.error();
    return AssetResponse{500, std::vector<std::uint8_t>(text.begin(), text.end()), "text/plain",
                         std::string(kAssetOrigin)};
  }
  return AssetResponse{200, std::move(asset->bytes), std::move(asset->content_type),
                       std::string(kAssetOrigin)};
}

}  // namespace qv::shell
