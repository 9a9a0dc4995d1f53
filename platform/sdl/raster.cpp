#include "platform/sdl/raster.h"

#include <algorithm>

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

}  // namespace

Picture picture(const tk::Image& img) {
  Picture p;
  p.w = img.w;
  p.h = img.h;
  p.px.resize(size_t(img.w) * size_t(img.h));
  p.opaque = true;
  const uint8_t* s = img.rgba.data();
  for (uint32_t& o : p.px) {
    o = (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    p.opaque = p.opaque && s[3] == 255;
    s += 4;
  }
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
