// SPDX-License-Identifier: MIT
#pragma once
// Text from outside (a script line, a server's reply) on its way to stderr or the log: never raw
// control characters, never megabytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace tk {

inline constexpr size_t kQuotedLength = 200;

// The text in double quotes, cut to 200 characters (an ellipsis marks the cut), with quotes,
// backslashes, control characters and bytes that are not UTF-8 escaped.
std::string quoted(std::string_view text);

// Plain printable text of at most 200 characters as it is; anything else quoted.
std::string printable(std::string_view text);

}  // namespace tk
