#include "platform/crypto.h"

#include <openssl/evp.h>

namespace tk {

std::string sha1Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1)
    return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

std::string base64Encode(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

namespace {

bool isBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::optional<std::string> base64Decode(const std::string& text) {
  // EVP_DecodeBlock wants whole padded quads and forgives too much (blanks, "=" inside), so
  // the shape is checked here first.
  size_t letters = text.size();
  while (letters > 0 && text[letters - 1] == '=') --letters;
  size_t padding = text.size() - letters;
  if (padding > 2) return std::nullopt;
  for (size_t i = 0; i < letters; ++i)
    if (!isBase64Letter(text[i])) return std::nullopt;
  if (letters % 4 == 1) return std::nullopt;
  if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
  size_t missing = (4 - letters % 4) % 4;
  std::string padded = text.substr(0, letters) + std::string(missing, '=');
  if (padded.empty()) return std::string();

  std::string out(padded.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(padded.data()),
                          static_cast<int>(padded.size()));
  if (n < 0) return std::nullopt;
  // The decoder counts the padding as zero bytes.
  out.resize(static_cast<size_t>(n) - missing);
  return out;
}

}  // namespace tk
