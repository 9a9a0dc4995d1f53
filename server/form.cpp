// SPDX-License-Identifier: MIT
#include "server/form.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>

#include "platform/crypto.h"

namespace tronkel::server {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decodeComponent(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Decodes one UTF-8 character at s[i], moving i past it; -1 for a malformed one (overlong forms,
// surrogates and values past U+10FFFF included).
long nextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra;
  long cp, min;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + size_t(extra) >= s.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + size_t(k)) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
  }
  i += size_t(extra) + 1;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = std::min(body.find('&', start), body.size());
    std::string piece = body.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    auto name = decodeComponent(piece.substr(0, eq));
    auto value = decodeComponent(eq == std::string::npos ? "" : piece.substr(eq + 1));
    if (!name || !value || !fields.emplace(*name, *value).second) return std::nullopt;
  }
  return fields;
}

bool isFormContentType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return type == "application/x-www-form-urlencoded";
}

std::optional<int64_t> parseInteger(const std::string& text, int64_t lo, int64_t hi) {
  size_t i = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Long enough for any value in range with a few leading zeros, never long enough to overflow.
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

bool validName(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size();) {
    long cp = nextCodePoint(name, i);
    if (cp < 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    ++characters;
  }
  return characters <= 15;  // the game sends an empty name as it is
}

std::optional<std::string> decodeName(const std::string& base64) {
  std::optional<std::string> name = tk::base64Decode(base64);
  if (!name || !validName(*name)) return std::nullopt;
  return name;
}

bool sameSecret(const std::string& given, const std::string& secret) {
  // Every byte of the secret is compared, whatever was sent: the time tells only whether the
  // lengths match, and the secret's length is no secret.
  std::string padded = given;
  padded.resize(secret.size(), '\0');
  return !secret.empty() && given.size() == secret.size() &&
         CRYPTO_memcmp(padded.data(), secret.data(), secret.size()) == 0;
}

}  // namespace tronkel::server
