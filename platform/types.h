// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace tk {

// The layout every screen is drawn for; the window scales it to fit.
inline constexpr int kDisplayWidth = 1920;
inline constexpr int kDisplayHeight = 1080;
inline constexpr int kFrameRate = 60;

struct Color {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color&) const = default;
};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  bool overlaps(const Box& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
  double centreX() const { return (left + right) / 2; }
  double centreY() const { return (top + bottom) / 2; }
};

// Degrees, counter-clockwise, 0 pointing right; y grows downward.
double pointDirection(double x1, double y1, double x2, double y2);
double pointDistance(double x1, double y1, double x2, double y2);
double lengthdirX(double len, double dir);
double lengthdirY(double len, double dir);

}  // namespace tk
