// SPDX-License-Identifier: MIT
#include "platform/types.h"

#include <cmath>
#include <numbers>

namespace tk {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

double pointDirection(double x1, double y1, double x2, double y2) {
  // With y growing downward, the minus makes up 90: (0,0) to (0,-5) is atan2(5, 0).
  double d = std::atan2(-(y2 - y1), x2 - x1) / kDeg;
  // Straight down comes out as -90 and becomes 270.
  return d < 0 ? d + 360.0 : d;
}
double pointDistance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}
double lengthdirX(double len, double dir) { return len * std::cos(dir * kDeg); }
// Upward is negative: len 10, dir 90 gives -10.
double lengthdirY(double len, double dir) { return -len * std::sin(dir * kDeg); }

}  // namespace tk
