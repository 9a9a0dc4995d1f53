// SPDX-License-Identifier: MIT
#pragma once
// The shortest text of a double that reads back equal, as std::to_chars(first, last, double)
// writes it: the fewest significant digits, correctly rounded, in fixed or scientific form,
// whichever is shorter (fixed on a tie), the exponent with a sign and at least two digits.
// The browser build's C++ library lacks that overload; this stands in for it there, so a save
// file's numbers come out byte for byte as on a desktop.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tk::web {

inline std::to_chars_result shortestDouble(char* first, char* last, double v) {
  char sci[340];
  if (v != v || v - v != 0) {  // nan and the infinities, as to_chars spells them
    const char* word = v != v ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
    std::snprintf(sci, sizeof sci, "%s", word);
  } else {
    for (int digits = 1; digits <= 17; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
      if (std::strtod(sci, nullptr) == v) break;
    }
    // sci is [-]d[.ddd]e±XX: split it into sign, digits and exponent.
    std::string s = sci;
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa)
      if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string scientific =
        digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "");
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    std::string fixed;
    int n = int(digits.size());
    if (exponent >= n - 1) {
      // A whole number in fixed form is written exactly, not as digits padded with zeros.
      char whole[330];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
      fixed = whole;
    } else if (exponent >= 0)
      fixed = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    else
      fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    std::string best = fixed.size() <= scientific.size() ? fixed : scientific;
    if (negative) best.insert(0, "-");
    std::snprintf(sci, sizeof sci, "%s", best.c_str());
  }
  size_t length = std::strlen(sci);
  if (length > size_t(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, sci, length);
  return {first + length, std::errc()};
}

}  // namespace tk::web

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, double v) {
  return tk::web::shortestDouble(first, last, v);
}
}  // namespace std
#endif
