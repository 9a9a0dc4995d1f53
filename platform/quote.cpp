// SPDX-License-Identifier: MIT
#include "platform/quote.h"

#include <cstdio>

namespace tk {

namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
  auto b = static_cast<unsigned char>(text[i]);
  // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes. A continuation
  // byte such as 0xA9 matches no pattern and gives 0.
  size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text counts as none, which also keeps the loop below
  // within bounds.
  if (len == 0 || i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

// A character that is not printed as it is: a stray byte, C0, DEL or a C1 control.
bool escapedAt(std::string_view text, size_t i, size_t len) {
  auto c = static_cast<unsigned char>(text[i]);
  if (len == 0) return true;
  if (len == 1) return c < 0x20 || c == 0x7F;
  return len == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  size_t shown = 0;
  for (size_t i = 0; i < text.size();) {
    // Counts characters of the input, not of the output. A text of exactly 200 ends the loop
    // before this test and gets no ellipsis.
    if (shown == kQuotedLength) {
      out += "...";
      break;
    }
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = utf8Length(text, i);
    char esc[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (escapedAt(text, i, len)) {
      // A stray byte has len 0 but must still move i on by one. C2 85 comes out as \xc2\x85 and
      // counts as one character.
      size_t n = len ? len : 1;
      for (size_t k = 0; k < n; ++k) {
        std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned char>(text[i + k]));
        out += esc;
      }
      i += n;
      ++shown;
      continue;
    } else {
      out.append(text.substr(i, len));
    }
    i += len ? len : 1;
    ++shown;
  }
  out += '"';
  return out;
}

std::string printable(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++chars) {
    size_t len = utf8Length(text, i);
    // The escape test also catches len 0, which would leave i standing still below.
    if (escapedAt(text, i, len) || chars >= kQuotedLength) return quoted(text);
    i += len;
  }
  return std::string(text);
}

}  // namespace tk
