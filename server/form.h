// SPDX-License-Identifier: MIT
#pragma once
// The request bodies: application/x-www-form-urlencoded fields, and the checks on their values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tronkel::server {

// Field name to decoded value. Nothing when the body is not a form: a bad %-escape or a field
// given twice.
std::optional<std::map<std::string, std::string>> parseForm(const std::string& body);

// "application/x-www-form-urlencoded", in any case, with or without parameters.
bool isFormContentType(const std::string& contentType);

// A decimal integer from lo to hi: digits with an optional leading minus, nothing else.
std::optional<int64_t> parseInteger(const std::string& text, int64_t lo, int64_t hi);

// A user name as sent: Base64 of valid UTF-8 of 0 to 15 characters, none of them a control
// character. Nothing otherwise.
std::optional<std::string> decodeName(const std::string& base64);
// Valid UTF-8 of 0 to 15 characters, none of them a control character.
bool validName(const std::string& name);

// Compares the secret without leaking, through the time it takes, how much of it matched.
bool sameSecret(const std::string& given, const std::string& secret);

}  // namespace tronkel::server
