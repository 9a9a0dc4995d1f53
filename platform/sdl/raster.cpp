// SPDX-License-Identifier: MIT
#include "platform/sdl/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen as the program runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define TK_RASTER_AVX2 1
#include <immintrin.h>
#endif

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

namespace {

// One pixel of a picture over one of the target, tinted and faded: the steps of SDL's own
// blend, each cut down to whole levels as SDL cuts them.
inline uint32_t blendPixel(uint32_t s, uint32_t d, tk::Color tint, uint32_t alpha, bool white) {
  uint32_t a = cut(s >> 24, alpha);
  if (a == 0) return d;
  if (white) return over(weighted(s, a), d);
  uint32_t r = cut(cut((s >> 16) & 0xFFu, tint.r), a), g = cut(cut((s >> 8) & 0xFFu, tint.g), a),
           b = cut(cut(s & 0xFFu, tint.b), a);
  return over((a << 24) | (r << 16) | (g << 8) | b, d);
}

#if defined(__SSE2__)
// x / 255 for each 16-bit lane, cut down as cut() and scalePair() cut: x * 0x8081 >> 23 is
// exactly that for every 16-bit x.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}

// Two pixels widened to 16 bits a channel (blue, green, red, alpha each), blended as
// blendPixel() blends them: `m` holds the tint in the colour lanes and the fade in the alpha
// lanes, so that one product gives the tinted colour and the faded alpha.
inline __m128i blendPair(__m128i s, __m128i d, __m128i m) {
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  __m128i v = div255(_mm_mullo_epi16(s, m));
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
  // The colour weighted by the alpha; the alpha itself kept (a * 255 / 255).
  __m128i w = div255(_mm_mullo_epi16(v, _mm_or_si128(_mm_and_si128(a, colourLanes), alphaFull)));
  __m128i keep = div255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
  return _mm_add_epi16(w, keep);
}

// Four pixels at once; the same result as blendPixel() on each.
inline __m128i blendFour(__m128i s, __m128i d, __m128i m) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = blendPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), m);
  __m128i hi = blendPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), m);
  return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(TK_RASTER_AVX2)
#define TK_AVX2 __attribute__((target("avx2")))

TK_AVX2 inline __m256i div255x(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// blendPair() on two pairs at once.
TK_AVX2 inline __m256i blendPairs(__m256i s, __m256i d, __m256i m) {
  __m256i v = div255x(_mm256_mullo_epi16(s, m));
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
  __m256i w = div255x(_mm256_mullo_epi16(v, _mm256_blend_epi16(a, _mm256_set1_epi16(255), 0x88)));
  __m256i keep = div255x(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  return _mm256_add_epi16(w, keep);
}

// The eight source pixels of target columns col[0..7] of a stretched or shrunk row of `w`
// pixels. Where they lie within sixteen pixels (a picture shrunk by less than half, or
// stretched) they are picked out of two plain loads, far quicker than a gather.
TK_AVX2 inline __m256i pickEight(const uint32_t* src, const int* col, int w) {
  const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col));
  const int first = col[0];
  if (col[7] - first < 16 && first + 16 <= w) {
    const __m256i idx = _mm256_sub_epi32(at, _mm256_set1_epi32(first));
    const __m256i lo = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + first)), idx);
    const __m256i hi = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + first + 8)),
        _mm256_sub_epi32(idx, _mm256_set1_epi32(8)));
    return _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
  }
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), at, 4);
}

// Blends as many whole groups of eight pixels of a row as there are; returns how many pixels
// it did. The same result as blendPixel() on each.
TK_AVX2 int blendEights(const uint32_t* src, const int* col, bool contiguous, int w, uint32_t* dst,
                        int n, bool plain, __m128i m128) {
  const __m256i m = _mm256_broadcastsi128_si256(m128);
  const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u)), zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = contiguous ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + col[0] + i))
                           : pickEight(src, col + i, w);
    __m256i alphas = _mm256_and_si256(s, alphaBits);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) continue;
    __m256i* out = reinterpret_cast<__m256i*>(dst + i);
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaBits)) == -1) {
      _mm256_storeu_si256(out, s);
      continue;
    }
    __m256i d = _mm256_loadu_si256(out);
    // Within each half the pixels widen and narrow again in their own order.
    __m256i lo = blendPairs(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), m);
    __m256i hi = blendPairs(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), m);
    _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
  }
  return i;
}

const bool kAvx2 = [] {
  __builtin_cpu_init();  // may run before the library's own start-up has asked the processor
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The rows [r0, r1) of an item, already cut to the part drawn.
void blendRows(const Batch::Item& it, const int* col, const Target& t, int r0, int r1) {
  const Picture& pic = *it.pic;
  const bool white = it.tint == tk::kWhite;
  const bool copy = white && it.alpha == 255 && pic.opaque;
  const int n = it.x1 - it.x0;
  const uint32_t alpha = it.alpha;
#if defined(__SSE2__)
  const __m128i m = _mm_set_epi16(short(alpha), it.tint.r, it.tint.g, it.tint.b, short(alpha),
                                  it.tint.r, it.tint.g, it.tint.b);
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  const bool plain = white && it.alpha == 255;
#endif
  for (int row = r0; row < r1; ++row) {
    const uint32_t* src =
        &pic.px[size_t((it.incY / 2 + uint32_t(row - it.y) * it.incY) >> 16) * size_t(pic.w)];
    uint32_t* dst = t.px + size_t(row) * size_t(t.pitch) + size_t(it.x0);
    if (copy && it.contiguous) {
      std::memcpy(dst, src + col[0], size_t(n) * 4);
      continue;
    }
    if (copy) {
      for (int i = 0; i < n; ++i) dst[i] = src[col[i]];
      continue;
    }
    int i = 0;
#if defined(TK_RASTER_AVX2)
    if (kAvx2) i = blendEights(src, col, it.contiguous, pic.w, dst, n, plain, m);
#endif
#if defined(__SSE2__)
    const uint32_t* run = src + col[0];
    for (; i + 4 <= n; i += 4) {  // what is left of eights, or all without AVX2
      __m128i s = it.contiguous ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i))
                                : _mm_setr_epi32(int(src[col[i]]), int(src[col[i + 1]]),
                                                 int(src[col[i + 2]]), int(src[col[i + 3]]));
      __m128i alphas = _mm_and_si128(s, alphaBits);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF)
        continue;  // all four see-through: nothing changes
      __m128i* out = reinterpret_cast<__m128i*>(dst + i);
      if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaBits)) == 0xFFFF) {
        _mm_storeu_si128(out, s);
        continue;
      }
      _mm_storeu_si128(out, blendFour(s, _mm_loadu_si128(out), m));
    }
#endif
    for (; i < n; ++i) dst[i] = blendPixel(src[col[i]], dst[i], it.tint, alpha, white);
  }
}

}  // namespace

void Batch::add(const Picture& pic, const Target& t, const Area& clip, int x, int y, int w, int h,
                tk::Color tint, uint8_t alpha) {
  if (pic.w <= 0 || pic.h <= 0 || w <= 0 || h <= 0 || alpha == 0) return;
  int x0 = std::max({x, t.clipX, clip.x0}), x1 = std::min({x + w, t.clipX + t.clipW, clip.x1});
  int y0 = std::max({y, t.clipY, clip.y0}), y1 = std::min({y + h, t.clipY + t.clipH, clip.y1});
  if (x0 >= x1 || y0 >= y1) return;
  // Steps through the picture in 16.16 fixed point from the middle of its first pixel.
  uint32_t incX = (uint32_t(pic.w) << 16) / uint32_t(w),
           incY = (uint32_t(pic.h) << 16) / uint32_t(h);
  size_t at = cols_.size();
  cols_.resize(at + size_t(x1 - x0));
  for (int i = x0; i < x1; ++i)
    cols_[at + size_t(i - x0)] = int((incX / 2 + uint32_t(i - x) * incX) >> 16);
  items_.push_back({&pic, x, y, x0, x1, y0, y1, incY, at, incX == 0x10000u, tint, alpha});
  area_ += double(x1 - x0) * (y1 - y0);
}

void Batch::run(const Target& t) {
  if (items_.empty()) return;
  int top = items_[0].y0, bottom = items_[0].y1;
  for (const Item& it : items_) top = std::min(top, it.y0), bottom = std::max(bottom, it.y1);
  tk::inBands(bottom - top, area_, [&](int from, int to) {
    from += top;
    to += top;
    for (const Item& it : items_) {
      int r0 = std::max(from, it.y0), r1 = std::min(to, it.y1);
      if (r0 < r1) blendRows(it, &cols_[it.cols], t, r0, r1);
    }
  });
  items_.clear();
  cols_.clear();
  area_ = 0;
}

void blend(const Picture& pic, const Target& t, int x, int y, int w, int h, tk::Color tint,
           uint8_t alpha) {
  Batch b;
  b.add(pic, t, {t.clipX, t.clipY, t.clipX + t.clipW, t.clipY + t.clipH}, x, y, w, h, tint, alpha);
  b.run(t);
}

}  // namespace tk::sdl
