#pragma once
// Verifying minisign signatures: Ed25519 over the data itself ("Ed", the legacy form) or over
// its BLAKE2b-512 digest ("ED", the prehashed form), with the key id checked and the trusted
// comment covered by the global signature.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace qv::shell {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads a public key from the base64 of a public-key file (comment line and key line), from
// the file's text itself, or from the bare key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Verifies `data` against a signature given as the base64 of a .minisig file or as its text.
// Returns the trusted comment on success.
Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature,
                                    std::string_view data);

// Standard base64 with padding; nullopt-like failure for anything else.
Result<std::string> decode_base64(std::string_view text);

}  // namespace qv::shell
