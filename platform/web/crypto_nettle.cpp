// SPDX-License-Identifier: MIT
// SHA-1 and Base64 of the browser build, on nettle: the same digests and texts as the desktop's
// OpenSSL, so a save file carried from one to the other opens.
#include <nettle/base64.h>
#include <nettle/sha1.h>

#include "platform/base64_form.h"
#include "platform/crypto.h"

namespace tk {

std::string sha1Hex(const std::string& bytes) { return sha1Hex({std::string_view(bytes)}); }

std::string sha1Hex(std::initializer_list<std::string_view> pieces) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  for (std::string_view piece : pieces)
    sha1_update(&ctx, piece.size(), reinterpret_cast<const uint8_t*>(piece.data()));
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof digest);
  for (uint8_t b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0xF]);
  }
  return hex;
}

std::string base64Encode(const std::string& bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  // nettle skips blanks and wants the padding; the game's form is checked first.
  auto form = padBase64(text);
  if (!form) return std::nullopt;
  if (form->text.empty()) return std::string();
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::string out(BASE64_DECODE_LENGTH(form->text.size()), '\0');
  size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(out.data()),
                            form->text.size(), form->text.data()) ||
      !base64_decode_final(&ctx))
    return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace tk
