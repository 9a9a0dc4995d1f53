// SPDX-License-Identifier: MIT
#include "platform/crypto.h"

#include <openssl/evp.h>

#include "platform/base64_form.h"

namespace tk {

namespace {
// Hashes bytes to SHA-1 hex and converts them to and from Base64 through OpenSSL's EVP calls. Both
// hash overloads end in the one that takes pieces, which feeds them in order into one digest.
// Failure comes back as a value: an empty string from the hash, nullopt from the decoder.
std::string hexOf(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}
}  // namespace

// The string_view element matches the list overload exactly, so this forwards instead of calling
// itself.
std::string sha1Hex(const std::string& bytes) { return sha1Hex({std::string_view(bytes)}); }

std::string sha1Hex(std::initializer_list<std::string_view> pieces) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1;
  // Once a step has failed, ok short-circuits the later ones, so a null context is never used.
  for (std::string_view piece : pieces)
    ok = ok && EVP_DigestUpdate(ctx, piece.data(), piece.size()) == 1;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
  EVP_MD_CTX_free(ctx);
  return ok ? hexOf(digest, length) : std::string();
}

std::string base64Encode(const std::string& bytes) {
  // Four characters for every three bytes begun: 4 bytes need 8.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  // EVP_DecodeBlock wants whole padded quads and forgives too much (blanks, "=" inside).
  auto form = padBase64(text);
  if (!form) return std::nullopt;
  const std::string& padded = form->text;
  const size_t missing = form->missing;
  if (padded.empty()) return std::string();

  std::string out(padded.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(padded.data()),
                          static_cast<int>(padded.size()));
  // Padding still counts in n: "TQ" goes in as "TQ==", n is 3, missing is 2, and one byte stays.
  if (n < 0) return std::nullopt;
  // The decoder counts the padding as zero bytes.
  out.resize(static_cast<size_t>(n) - missing);
  return out;
}

}  // namespace tk
