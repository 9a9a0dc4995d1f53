// SPDX-License-Identifier: MIT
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

// The largest whole number a saved real holds exactly (2^53 - 1): ids beyond it do not survive
// the save file.
inline constexpr int64_t kMayorIdExacto = (int64_t(1) << 53) - 1;

// A saved player id: -1 (none yet) unless it is a whole number the file holds exactly.
inline int64_t savedId(double v) {
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > double(kMayorIdExacto)) return -1;
  return static_cast<int64_t>(v);
}

// A score or balance as the game writes it: a whole number, no decimals.
inline std::string wholeText(double v) { return std::to_string(wholeNumber(v)); }

}  // namespace tronkel
