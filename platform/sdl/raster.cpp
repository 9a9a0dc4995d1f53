// SPDX-License-Identifier: MIT
#include "platform/sdl/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/work_pool.h"

namespace tk::sdl {

namespace {

// x * f / 255 for the two 8-bit channels held in bits 0-7 and 16-23, cut down to whole levels
// as SDL's blending cuts them.
inline uint32_t scalePair(uint32_t pair, uint32_t f) {
  uint32_t x = pair * f;
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// A pixel's colour weighted by the alpha `a`, with `a` as its alpha: what SDL blends.
inline uint32_t weighted(uint32_t p, uint32_t a) {
  return (a << 24) | scalePair(p & 0x00FF00FFu, a) | (scalePair((p >> 8) & 0xFFu, a) << 8);
}

// Source over destination, the source's colour already weighted by its alpha.
inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t inv = 255 - (s >> 24);
  return s + (scalePair(d & 0x00FF00FFu, inv) | (scalePair((d >> 8) & 0x00FF00FFu, inv) << 8));
}

inline uint32_t cut(uint32_t x, uint32_t f) { return x * f / 255; }

// Where each of `to` pixels samples a row (or column) of `from`: the nearer pixel, the next one
// and the next one's weight in 256ths.
struct Tap {
  int first, second;
  uint32_t weight;
};

std::vector<Tap> taps(int from, int to, double step) {
  std::vector<Tap> out(size_t(std::max(to, 0)));
  for (int i = 0; i < to; ++i) {
    double at = (i + 0.5) * step - 0.5;
    int lo = int(std::floor(at));
    auto f = uint32_t(std::lround((at - lo) * 256));
    if (f == 256) ++lo, f = 0;
    out[size_t(i)] = {std::clamp(lo, 0, from - 1), std::clamp(lo + 1, 0, from - 1), f};
  }
  return out;
}

}  // namespace

Picture picture(const tk::Image& img) {
  Picture p;
  p.w = img.w;
  p.h = img.h;
  p.px.resize(size_t(img.w) * size_t(img.h));
  std::atomic<bool> opaque{true};
  tk::inBands(img.h, double(img.w) * img.h, [&](int from, int to) {
    const uint8_t* s = img.rgba.data() + size_t(from) * size_t(img.w) * 4;
    uint32_t* o = p.px.data() + size_t(from) * size_t(img.w);
    uint32_t* end = p.px.data() + size_t(to) * size_t(img.w);
    uint32_t alphas = 255;
    for (; o != end; ++o, s += 4) {
      *o = (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
      alphas &= s[3];
    }
    if (alphas != 255) opaque = false;
  });
  p.opaque = opaque;
  return p;
}

Picture shrunk(const tk::Image& img, int w, int h, double step) {
  if (w <= 0 || h <= 0 || img.w <= 0 || img.h <= 0) return {};
  Picture p;
  p.w = w;
  p.h = h;
  p.px.resize(size_t(w) * size_t(h));
  const std::vector<Tap> across = taps(img.w, w, step), down = taps(img.h, h, step);
  const size_t stride = size_t(img.w) * 4;
  std::atomic<bool> opaque{true};
  // Shared out by rows: a background shrinks on the frame it is drawn again after being let go.
  tk::inBands(h, double(w) * h, [&](int from, int to) {
    // Each row of the result: its two rows of the picture mixed first, in 256ths, then the
    // columns of that mix.
    std::vector<uint16_t> mixed(stride);
    uint32_t alphas = 255;
    for (int y = from; y < to; ++y) {
      const Tap& ty = down[size_t(y)];
      const uint8_t* r0 = img.rgba.data() + size_t(ty.first) * stride;
      const uint8_t* r1 = img.rgba.data() + size_t(ty.second) * stride;
      for (size_t i = 0; i < stride; ++i)
        mixed[i] = uint16_t(r0[i] * (256 - ty.weight) + r1[i] * ty.weight);
      uint32_t* o = &p.px[size_t(y) * size_t(w)];
      for (int x = 0; x < w; ++x) {
        const Tap& tx = across[size_t(x)];
        const uint16_t* a = &mixed[size_t(tx.first) * 4];
        const uint16_t* b = &mixed[size_t(tx.second) * 4];
        uint32_t ch[4];
        for (int k = 0; k < 4; ++k)
          ch[k] = (a[k] * (256 - tx.weight) + b[k] * tx.weight + (1u << 15)) >> 16;
        o[x] = (ch[3] << 24) | (ch[0] << 16) | (ch[1] << 8) | ch[2];
        alphas &= ch[3];
      }
    }
    if (alphas != 255) opaque = false;
  });
  p.opaque = opaque;
  return p;
}

void blend(const Picture& pic, const Target& t, int x, int y, int w, int h, tk::Color tint,
           uint8_t alpha) {
  if (pic.w <= 0 || pic.h <= 0 || w <= 0 || h <= 0 || alpha == 0) return;
  int x0 = std::max(x, t.clipX), x1 = std::min(x + w, t.clipX + t.clipW);
  int y0 = std::max(y, t.clipY), y1 = std::min(y + h, t.clipY + t.clipH);
  if (x0 >= x1 || y0 >= y1) return;
  // Steps through the picture in 16.16 fixed point from the middle of its first pixel.
  uint32_t incX = (uint32_t(pic.w) << 16) / uint32_t(w),
           incY = (uint32_t(pic.h) << 16) / uint32_t(h);
  thread_local std::vector<int> cols;
  cols.resize(size_t(x1 - x0));
  for (int i = x0; i < x1; ++i)
    cols[size_t(i - x0)] = int((incX / 2 + uint32_t(i - x) * incX) >> 16);
  bool white = tint == tk::kWhite;
  const int* col = cols.data();
  int n = x1 - x0;
  for (int row = y0; row < y1; ++row) {
    const uint32_t* src =
        &pic.px[size_t((incY / 2 + uint32_t(row - y) * incY) >> 16) * size_t(pic.w)];
    uint32_t* dst = t.px + size_t(row) * size_t(t.pitch) + size_t(x0);
    if (white && alpha == 255 && pic.opaque) {
      for (int i = 0; i < n; ++i) dst[i] = src[col[i]];
    } else if (white && alpha == 255) {
      for (int i = 0; i < n; ++i) {
        uint32_t s = src[col[i]], a = s >> 24;
        if (a == 255)
          dst[i] = s;
        else if (a != 0)
          dst[i] = over(weighted(s, a), dst[i]);
      }
    } else if (white) {
      for (int i = 0; i < n; ++i) {
        uint32_t s = src[col[i]], a = cut(s >> 24, alpha);
        if (a != 0) dst[i] = over(weighted(s, a), dst[i]);
      }
    } else {
      for (int i = 0; i < n; ++i) {
        uint32_t s = src[col[i]], a = cut(s >> 24, alpha);
        if (a == 0) continue;
        uint32_t r = cut(cut((s >> 16) & 0xFFu, tint.r), a),
                 g = cut(cut((s >> 8) & 0xFFu, tint.g), a), b = cut(cut(s & 0xFFu, tint.b), a);
        dst[i] = over((a << 24) | (r << 16) | (g << 8) | b, dst[i]);
      }
    }
  }
}

}  // namespace tk::sdl
