// SPDX-License-Identifier: MIT
#pragma once
// The shape that the game's Base64 decoder accepts, checked before a library decodes: the
// libraries forgive too much (blanks, "=" inside) or too little (missing padding).
#include <optional>
#include <string>

namespace tk {

struct PaddedBase64 {
  std::string text;    // whole padded quads
  size_t missing = 0;  // "=" added to make them whole, which decode as zero bytes
};

// Nothing when the text is not standard Base64 with optional padding.
inline std::optional<PaddedBase64> padBase64(const std::string& text) {
  auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
  };
  size_t letters = text.size();
  while (letters > 0 && text[letters - 1] == '=') --letters;
  size_t padding = text.size() - letters;
  if (padding > 2) return std::nullopt;
  for (size_t i = 0; i < letters; ++i)
    if (!letter(text[i])) return std::nullopt;
  if (letters % 4 == 1) return std::nullopt;
  if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
  PaddedBase64 p;
  p.missing = (4 - letters % 4) % 4;
  p.text = text.substr(0, letters) + std::string(p.missing, '=');
  return p;
}

}  // namespace tk
