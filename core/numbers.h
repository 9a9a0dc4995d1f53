#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace tronkel {

// A saved number as a whole number: the file may hold anything a text read gives, so NaN and
// out-of-range values become 0 rather than undefined behaviour.
inline int64_t wholeNumber(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 9.0e15) return 0;
  return static_cast<int64_t>(v);
}

// A score or balance as the game writes it: a whole number, no decimals.
inline std::string wholeText(double v) { return std::to_string(wholeNumber(v)); }

}  // namespace tronkel
