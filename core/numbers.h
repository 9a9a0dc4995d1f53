// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tronkel {

// The largest balance or score the game keeps: every whole number up to it is exact in a saved
// real, with room to spare below 2^53.
inline constexpr double kMayorEntero = 1e15;

// Whether a saved number is one the game keeps (finite and at most 10^15 either way).
inline bool enteroGuardable(double v) { return std::isfinite(v) && std::fabs(v) <= kMayorEntero; }

// A number as a whole number: NaN is 0 and anything beyond 10^15 stops there, never undefined
// behaviour.
inline int64_t wholeNumber(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kMayorEntero, kMayorEntero));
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
