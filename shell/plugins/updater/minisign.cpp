/*
 * Decodes minisign public keys and signatures and checks package bytes against them with
 * libsodium. A key text is reduced to its last line, decoded, and split at fixed offsets into key
 * id and key; a signature text is reduced to four lines, two of them base64. Verification moves
 * from format to algorithm, key id, data signature and finally the signature over the trusted
 * comment, so the comment is returned only when both signatures hold. Failures come back as a
 * Result with a message.
 */
#include "shell/plugins/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace qv::shell {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kKeyBytes = 2 + 8 + 32;
// 74 bytes: the two-byte algorithm tag, the eight-byte key id and the 64-byte Ed25519 signature,
// hence the offsets 2 and 10 used below.
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Splits into views of the caller's text, which must outlive them. A final newline adds no empty
// line ("a\nb\n" gives two), but blank lines in between are kept and count.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

bool sodium_ready() {
  // The function-local static runs sodium_init once even when threads race here. It returns 1 if
  // the library was already initialised, so only a negative value is a failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  // Room for each full group of four characters plus one spare group: 56 characters reserve 45
  // bytes, of which 42 are used. The resize below cuts the rest off.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder may stop at a foreign character and still return 0, so the
  // end must be compared too. No characters are ignored, so an embedded newline fails.
  if (!sodium_ready() ||
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return fail("invalid base64");
  }
  out.resize(length);
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  text = trim(text);
  if (text.empty()) return fail("no update public key is configured");
  std::string file_text;
  if (!text.starts_with(kUntrustedPrefix) && text.find('\n') == std::string_view::npos) {
    // Either the bare key line or the base64 of the whole public-key file.
    auto decoded = decode_base64(text);
    if (!decoded) return fail("invalid update public key");
    // A bare key line decodes to exactly 42 bytes and is kept as text, to be decoded again below;
    // any other size is taken for a whole file.
    if (decoded->size() == kKeyBytes) {
      file_text = std::string(text);
    } else {
      file_text = std::move(decoded).value();
    }
  } else {
    file_text = std::string(text);
  }
  const auto key_lines = lines(trim(file_text));
  if (key_lines.empty()) return fail("invalid update public key");
  // The key is on the last line, so a comment line above it is skipped without being looked at.
  auto key_bytes = decode_base64(trim(key_lines.back()));
  if (!key_bytes || key_bytes->size() != kKeyBytes || key_bytes->compare(0, 2, "Ed") != 0) {
    return fail("invalid update public key");
  }
  MinisignPublicKey key;
  std::copy_n(bytes_of(*key_bytes) + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(bytes_of(*key_bytes) + 10, key.key.size(), key.key.begin());
  return key;
}

Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature,
                                    std::string_view data) {
  if (!sodium_ready()) return fail("the signature library could not start");
  std::string text(trim(signature));
  if (!text.starts_with(kUntrustedPrefix)) {
    auto decoded = decode_base64(text);
    if (!decoded) return fail("invalid signature: not a minisign signature");
    text = std::move(decoded).value();
  }
  // These views point into `text`, which must not change from here on.
  const auto signature_lines = lines(trim(text));
  if (signature_lines.size() != 4 || !signature_lines[0].starts_with(kUntrustedPrefix) ||
      !signature_lines[2].starts_with(kTrustedPrefix)) {
    return fail("invalid signature: not a minisign signature");
  }
  auto signature_bytes = decode_base64(trim(signature_lines[1]));
  auto global_signature = decode_base64(trim(signature_lines[3]));
  if (!signature_bytes || signature_bytes->size() != kSignatureBytes || !global_signature ||
      global_signature->size() != crypto_sign_BYTES) {
    return fail("invalid signature: not a minisign signature");
  }
  const std::string_view algorithm = std::string_view(*signature_bytes).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED")
    return fail("invalid signature: unsupported signature algorithm");
  // The key id only tells which key was meant and allows a clearer message; the proof is the
  // signature check below.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), bytes_of(*signature_bytes) + 2)) {
    return fail("invalid signature: the package was signed with another key");
  }
  const unsigned char* raw_signature = bytes_of(*signature_bytes) + 10;

  int verified = -1;
  if (algorithm == "ED") {
    // The digest must keep its full 64 bytes, since BLAKE2b gives an unrelated hash for another
    // output length.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), bytes_of(data), data.size(), nullptr, 0);
    verified =
        crypto_sign_verify_detached(raw_signature, digest.data(), digest.size(), key.key.data());
  } else {
    verified =
        crypto_sign_verify_detached(raw_signature, bytes_of(data), data.size(), key.key.data());
  }
  if (verified != 0) return fail("invalid signature: the package does not match its signature");

  // The trusted comment is covered by the global signature over signature || comment.
  const std::string_view trusted_comment = signature_lines[2].substr(kTrustedPrefix.size());
  // The signed bytes are the raw signature, without tag and key id, followed by the comment
  // without its prefix. This ties the comment to this one package.
  std::string signed_comment(reinterpret_cast<const char*>(raw_signature), crypto_sign_BYTES);
  signed_comment.append(trusted_comment);
  if (crypto_sign_verify_detached(bytes_of(*global_signature), bytes_of(signed_comment),
                                  signed_comment.size(), key.key.data()) != 0) {
    return fail("invalid signature: the trusted comment does not match its signature");
  }
  return std::string(trusted_comment);
}

}  // namespace qv::shell
