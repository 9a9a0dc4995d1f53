// SPDX-License-Identifier: MIT
// Our own blending of pictures without a graphics card, pixel for pixel against SDL's steps
// worked out here one pixel at a time.
#include "platform/sdl/raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture with every alpha from clear to opaque and colours that differ in each channel.
tk::sdl::Picture ramp(int w, int h) {
  tk::sdl::Picture p;
  p.w = w;
  p.h = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = x == 0 ? 0 : uint32_t((x * 29 + y * 13) % 256), r = uint32_t(x * 7 % 256),
               g = uint32_t(255 - y * 11 % 256), b = uint32_t((x * y) % 256);
      p.px.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  return p;
}

tk::sdl::Picture plain(int w, int h, uint32_t argb) {
  tk::sdl::Picture p;
  p.w = w;
  p.h = h;
  p.px.assign(size_t(w) * size_t(h), argb);
  p.opaque = (argb >> 24) == 255;
  return p;
}

// What SDL's software renderer makes of one draw: the source pixel its stretch picks, tinted,
// faded, weighted by its alpha and laid over the target, every step cut to whole levels.
void sdlDraw(std::vector<uint32_t>& px, int pitch, const tk::sdl::Area& clip,
             const tk::sdl::Picture& pic, int x, int y, int w, int h, tk::Color tint,
             uint32_t alpha) {
  uint32_t incX = (uint32_t(pic.w) << 16) / uint32_t(w),
           incY = (uint32_t(pic.h) << 16) / uint32_t(h);
  for (int ty = std::max(y, clip.y0); ty < std::min(y + h, clip.y1); ++ty)
    for (int tx = std::max(x, clip.x0); tx < std::min(x + w, clip.x1); ++tx) {
      uint32_t sx = (incX / 2 + uint32_t(tx - x) * incX) >> 16,
               sy = (incY / 2 + uint32_t(ty - y) * incY) >> 16;
      uint32_t s = pic.px[sy * uint32_t(pic.w) + sx];
      uint32_t& d = px[size_t(ty) * size_t(pitch) + size_t(tx)];
      uint32_t a = (s >> 24) * alpha / 255;
      uint32_t c[3] = {(s >> 16 & 255) * tint.r / 255, (s >> 8 & 255) * tint.g / 255,
                       (s & 255) * tint.b / 255};
      uint32_t dc[4] = {d >> 16 & 255, d >> 8 & 255, d & 255, d >> 24};
      for (int k = 0; k < 3; ++k) dc[k] = c[k] * a / 255 + dc[k] * (255 - a) / 255;
      dc[3] = a + dc[3] * (255 - a) / 255;
      d = dc[3] << 24 | dc[0] << 16 | dc[1] << 8 | dc[2];
    }
}

struct Draw {
  const char* what;
  int pic;  // 0: the ramp, 1: opaque
  int x, y, w, h;
  tk::Color tint;
  uint8_t alpha;
};

// Widths that leave every kind of rest after groups of eight and of four; pictures read straight
// along a row and stretched or shrunk; faded, tinted, opaque, cut by the target's edges.
const Draw kDraws[] = {
    {"at its own size", 0, 10, 5, 37, 23, tk::kWhite, 255},
    {"faded at its own size", 0, 60, 40, 37, 23, tk::kWhite, 128},
    {"tinted", 0, 20, 30, 37, 23, {200, 90, 30}, 255},
    {"tinted and faded", 0, 110, 3, 37, 23, {10, 250, 128}, 77},
    {"stretched", 0, 5, 50, 83, 41, tk::kWhite, 200},
    {"shrunk", 0, 140, 60, 12, 9, tk::kWhite, 255},
    {"shrunk a little", 0, 120, 40, 30, 20, {90, 255, 180}, 160},
    {"three wide", 0, 150, 10, 3, 20, {255, 0, 255}, 255},
    {"cut by the left and top", 0, -9, -7, 40, 30, tk::kWhite, 190},
    {"cut by the right and bottom", 0, 160, 80, 60, 40, tk::kWhite, 255},
    {"opaque copy", 1, 30, 70, 33, 17, tk::kWhite, 255},
    {"opaque stretched copy", 1, 90, 70, 45, 19, tk::kWhite, 255},
    {"opaque faded", 1, 100, 20, 21, 30, tk::kWhite, 100},
};

constexpr int kW = 180, kH = 110;

std::vector<uint32_t> ground() {
  std::vector<uint32_t> px(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      px[size_t(y) * kW + size_t(x)] =
          uint32_t((x * 3 + y) % 256) << 24 | uint32_t(x % 256) << 16 | uint32_t(y * 2) << 8 | 90;
  return px;
}

TEST(Raster, EachDrawTakesSdlsStepsExactly) {
  const tk::sdl::Picture pics[] = {ramp(37, 23), plain(37, 23, 0xFF3080C0u)};
  const tk::sdl::Area whole{0, 0, kW, kH};
  for (const Draw& d : kDraws) {
    SCOPED_TRACE(d.what);
    std::vector<uint32_t> ours = ground(), want = ground();
    tk::sdl::Target t{ours.data(), kW, 0, 0, kW, kH};
    tk::sdl::blend(pics[d.pic], t, d.x, d.y, d.w, d.h, d.tint, d.alpha);
    sdlDraw(want, kW, whole, pics[d.pic], d.x, d.y, d.w, d.h, d.tint, d.alpha);
    int wrong = 0;
    for (size_t i = 0; i < ours.size(); ++i) wrong += ours[i] != want[i];
    EXPECT_EQ(wrong, 0);
  }
}

// Many draws over one another, shared out by rows among threads and cut to a clip box, end as
// they do drawn one after another in order.
TEST(Raster, ABatchSharedOutByRowsKeepsTheOrderOfItsDraws) {
  const tk::sdl::Picture pics[] = {ramp(37, 23), plain(37, 23, 0xFF3080C0u)};
  const int w = 700, h = 400;  // big enough to be shared among threads
  std::vector<uint32_t> ours(size_t(w) * h, 0xFF102030u), want = ours;
  tk::sdl::Target t{ours.data(), w, 0, 0, w, h};
  tk::sdl::Batch batch;
  const tk::sdl::Area box{50, 40, 650, 370}, whole{0, 0, w, h};
  for (int i = 0; i < 400; ++i) {
    const Draw& d = kDraws[size_t(i) % std::size(kDraws)];
    int x = (i * 53) % (w - 40) - 20, y = (i * 31) % (h - 40) - 20;
    bool cut = i % 3 == 0;
    batch.add(pics[d.pic], t, cut ? box : whole, x, y, d.w * 2, d.h * 2, d.tint, d.alpha);
    sdlDraw(want, w, cut ? box : whole, pics[d.pic], x, y, d.w * 2, d.h * 2, d.tint, d.alpha);
  }
  EXPECT_FALSE(batch.empty());
  batch.run(t);
  EXPECT_TRUE(batch.empty());
  int wrong = 0;
  for (size_t i = 0; i < ours.size(); ++i) wrong += ours[i] != want[i];
  EXPECT_EQ(wrong, 0);
}

TEST(Raster, NothingIsDrawnOutsideTheTargetsClipOrWhenFadedAway) {
  tk::sdl::Picture pic = plain(20, 20, 0xFFFFFFFFu);
  std::vector<uint32_t> px(size_t(kW) * kH, 0xFF000000u);
  tk::sdl::Target t{px.data(), kW, 40, 30, 100, 50};
  tk::sdl::blend(pic, t, 0, 0, kW, kH, tk::kWhite, 255);  // covers everything
  tk::sdl::blend(pic, t, 0, 0, kW, kH, {255, 0, 0}, 0);   // faded away
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool inside = x >= 40 && x < 140 && y >= 30 && y < 80;
      ASSERT_EQ(px[size_t(y) * kW + size_t(x)], inside ? 0xFFFFFFFFu : 0xFF000000u)
          << x << "," << y;
    }
}

}  // namespace
