// SPDX-License-Identifier: MIT
#pragma once
// SHA-1 and Base64: OpenSSL on a desktop, nettle in the browser.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
std::string sha1Hex(const std::string& bytes);
// The same of several pieces one after the other, as if they were joined.
std::string sha1Hex(std::initializer_list<std::string_view> pieces);
// RFC 4648 Base64, standard alphabet, with padding.
std::string base64Encode(const std::string& bytes);
// Decodes standard Base64 (padding optional); nothing when the text is not valid Base64.
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace tk
