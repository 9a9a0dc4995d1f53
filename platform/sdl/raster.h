// SPDX-License-Identifier: MIT
#pragma once
// Our own drawing of pictures into 32-bit ARGB pixels, for a canvas without a graphics card.
// SDL's software renderer blends a scaled, faded copy through a general loop that asks every
// pixel which of its many modes is on; these loops know the one mode the game draws sprites in
// (nearest-pixel scaling, tint, fade, alpha blending). They pick the same source pixel for
// every target pixel as SDL's software renderer does and blend it with the same whole-number
// steps, so a picture drawn either way is the same to a level or two a channel.
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/types.h"

namespace tk::sdl {

// A picture as the blender wants it: ARGB (alpha in the top byte), row after row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  bool opaque = false;  // no pixel lets the background through
};

Picture picture(const tk::Image& img);

// The picture made smaller, w x h pixels each standing for `step` (over 1) of its pixels each
// way, by sampling it where a graphics card's linear filter samples it when it shrinks the
// picture by `step`: at each pixel's centre, the four nearest pixels weighted by distance, the
// edges held. The shrunk picture drawn pixel for pixel then shows what the whole one shows when
// the card shrinks it, to a level a channel.
Picture shrunk(const tk::Image& img, int w, int h, double step);

// The pixels drawn into, ARGB with alpha in the top byte, `pitch` pixels a row, and the part of
// them that may be touched.
struct Target {
  uint32_t* px = nullptr;
  int pitch = 0;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

// A part of the target in pixels, [x0, x1) x [y0, y1).
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The whole picture stretched over the w x h pixels at (x, y), nearest pixel, tinted by `tint`
// and faded by `alpha` (0 to 255), blended over what is there.
void blend(const Picture& pic, const Target& t, int x, int y, int w, int h, tk::Color tint,
           uint8_t alpha);

// A frame's pictures, gathered to be blended together: the target is then shared out by rows
// among the work pool's threads, each blending every picture's part in its rows in the order
// they were added, so that the result is the same as blending them one after another.
class Batch {
 public:
  // As blend(), cut to `clip` as well; the picture must live until run().
  void add(const Picture& pic, const Target& t, const Area& clip, int x, int y, int w, int h,
           tk::Color tint, uint8_t alpha);
  bool empty() const { return items_.empty(); }
  // Blends everything added into `t` and empties the batch.
  void run(const Target& t);

  struct Item {
    const Picture* pic;
    int x, y, x0, x1, y0, y1;  // where it was placed and the part of it drawn
    uint32_t incY;
    size_t cols;  // its first entry in cols_
    bool contiguous;
    tk::Color tint;
    uint8_t alpha;
  };

 private:
  std::vector<Item> items_;
  std::vector<int> cols_;  // the picture's column for each target column, item after item
  double area_ = 0;
};

}  // namespace tk::sdl
