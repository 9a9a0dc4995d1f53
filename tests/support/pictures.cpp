// SPDX-License-Identifier: MIT
#include "tests/support/pictures.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace tronkel::test {

// Reads image files into surfaces of four bytes a pixel in R, G, B, A order, the layout
// Picture::at() indexes, and measures how far two of them differ in red, green and blue, leaving
// alpha out.
Picture loadPng(const std::string& path) {
  Picture pic;
  SDL_Surface* raw = IMG_Load(path.c_str());
  EXPECT_NE(raw, nullptr) << IMG_GetError();
  if (raw) {
    pic.s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
  }
  return pic;
}

Difference difference(const Picture& a, const Picture& b, int small) {
  Difference d;
  EXPECT_TRUE(a.s && b.s && a.s->w == b.s->w && a.s->h == b.s->h) << "pictures of one size";
  if (!a.s || !b.s || a.s->w != b.s->w || a.s->h != b.s->h) return {255, size_t(-1)};
  for (int y = 0; y < a.s->h; ++y)
    for (int x = 0; x < a.s->w; ++x) {
      tk::Color p = a.at(x, y), q = b.at(x, y);
      // (10, 20, 30) against (12, 20, 25) gives 5, which counts as beyond a small of 4 but not of
      // 5.
      int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      d.largest = std::max(d.largest, m);
      d.beyondSmall += m > small;
    }
  return d;
}

}  // namespace tronkel::test
