// SPDX-License-Identifier: MIT
// Painting and synthesis run per pixel and per sample over whole screens and songs; even a
// debug build keeps them optimised so that start-up and shots stay quick.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "art/paint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include "platform/work_pool.h"

namespace tronkel::art {

using tk::inBands;

namespace {
uint8_t lerp8(uint8_t a, uint8_t b, double t) { return uint8_t(a + (b - a) * t + 0.5); }
double boxDist(double x, double y, double x0, double y0, double x1, double y1) {
  double dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
  double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
  return length(ox, oy) + std::min(std::max(dx, dy), 0.0);
}
tk::Box grow(tk::Box b, double by) {
  return tk::Box{b.left - by, b.top - by, b.right + by, b.bottom + by};
}
}  // namespace

Rgba mix(Rgba a, Rgba b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgba{lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

Rgba withAlpha(Rgba c, double alpha) {
  c.a = uint8_t(std::clamp(c.a * alpha, 0.0, 255.0) + 0.5);
  return c;
}

void Paint::operator()(const double* xs, const double* ys, int n, Rgba* out) const {
  for (int i = 0; i < n; i += kSpan) fn_->at(xs + i, ys + i, std::min(kSpan, n - i), out + i);
}

void Shape::dist(const double* xs, const double* ys, int n, double* out) const {
  for (int i = 0; i < n; i += kSpan) fn->at(xs + i, ys + i, std::min(kSpan, n - i), out + i);
}

namespace {
// A paint that changes only down the picture: worked out once for a run of points on one row.
template <class OfY>
Paint paintOfY(OfY ofY) {
  struct Fn final : PaintFn {
    explicit Fn(OfY f) : ofY(std::move(f)) {}
    void at(const double*, const double* ys, int n, Rgba* out) const override {
      for (int i = 0; i < n; ++i) out[i] = i > 0 && ys[i] == ys[i - 1] ? out[i - 1] : ofY(ys[i]);
    }
    OfY ofY;
  };
  return Paint(std::make_shared<const Fn>(std::move(ofY)));
}
// A shape worked out from another's distances at the same points: `after(d)` for each.
template <class After>
Shape mapped(const Shape& s, After after, tk::Box b) {
  struct Fn final : ShapeFn {
    Fn(std::shared_ptr<const ShapeFn> s, After a) : s(std::move(s)), after(std::move(a)) {}
    void at(const double* xs, const double* ys, int n, double* out) const override {
      s->at(xs, ys, n, out);
      for (int i = 0; i < n; ++i) out[i] = after(out[i]);
    }
    std::shared_ptr<const ShapeFn> s;
    After after;
  };
  return Shape(std::make_shared<const Fn>(s.fn, std::move(after)), b);
}
// A shape worked out from two others' distances at the same points: `both(da, db)` for each.
template <class Both>
Shape combined(const Shape& a, const Shape& b, Both both, tk::Box box) {
  struct Fn final : ShapeFn {
    Fn(std::shared_ptr<const ShapeFn> a, std::shared_ptr<const ShapeFn> b, Both f)
        : a(std::move(a)), b(std::move(b)), both(std::move(f)) {}
    void at(const double* xs, const double* ys, int n, double* out) const override {
      double other[kSpan];
      a->at(xs, ys, n, out);
      b->at(xs, ys, n, other);
      for (int i = 0; i < n; ++i) out[i] = both(out[i], other[i]);
    }
    std::shared_ptr<const ShapeFn> a, b;
    Both both;
  };
  return Shape(std::make_shared<const Fn>(a.fn, b.fn, std::move(both)), box);
}
// A shape seen from moved points: its distance at `move(x, y)`.
template <class Move>
Shape moved(const Shape& s, Move move, tk::Box b) {
  struct Fn final : ShapeFn {
    Fn(std::shared_ptr<const ShapeFn> s, Move m) : s(std::move(s)), move(std::move(m)) {}
    void at(const double* xs, const double* ys, int n, double* out) const override {
      double mx[kSpan], my[kSpan];
      for (int i = 0; i < n; ++i) move(xs[i], ys[i], mx[i], my[i]);
      s->at(mx, my, n, out);
    }
    std::shared_ptr<const ShapeFn> s;
    Move move;
  };
  return Shape(std::make_shared<const Fn>(s.fn, std::move(move)), b);
}
}  // namespace

Paint solid(Rgba c) {
  struct Fn final : PaintFn {
    explicit Fn(Rgba c) : c(c) {}
    void at(const double*, const double*, int n, Rgba* out) const override {
      std::fill(out, out + n, c);
    }
    Rgba c;
  };
  return Paint(std::make_shared<const Fn>(c));
}
Paint vertical(double y0, Rgba top, double y1, Rgba bottom) {
  return paintOfY([=](double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); });
}
Paint horizontal(double x0, Rgba left, double x1, Rgba right) {
  return Paint([=](double x, double) { return mix(left, right, (x - x0) / (x1 - x0)); });
}
Paint verticalStops(double y0, double y1, std::vector<Rgba> stops) {
  return paintOfY([=, stops = std::move(stops)](double y) {
    if (stops.size() == 1) return stops[0];
    double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0) * double(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - double(i));
  });
}
Paint radial(double cx, double cy, double r, Rgba inner, Rgba outer) {
  return Paint([=](double x, double y) { return mix(inner, outer, length(x - cx, y - cy) / r); });
}

Shape rect(double x0, double y0, double x1, double y1) {
  return Shape([=](double x, double y) { return boxDist(x, y, x0, y0, x1, y1); },
               tk::Box{x0, y0, x1, y1});
}

Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
  radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  return Shape(
      [=](double x, double y) {
        return boxDist(x, y, x0 + radius, y0 + radius, x1 - radius, y1 - radius) - radius;
      },
      tk::Box{x0, y0, x1, y1});
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return Shape(
      [=](double x, double y) {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        double k = length(u, v);
        if (k < 1e-9) return -std::min(rx, ry);
        // First-order distance: the implicit value over its gradient's length.
        double g = length(u / rx, v / ry) / k;
        return (k - 1) / g;
      },
      tk::Box{cx - rx, cy - ry, cx + rx, cy + ry});
}

Shape circle(double cx, double cy, double r) {
  return Shape([=](double x, double y) { return length(x - cx, y - cy) - r; },
               tk::Box{cx - r, cy - r, cx + r, cy + r});
}

Shape polygon(std::vector<Point> pts) {
  tk::Box b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const Point& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  // Edge by edge over all the points, so the inner loop runs over the points.
  struct Fn final : ShapeFn {
    explicit Fn(std::vector<Point> p) : pts(std::move(p)) {}
    void at(const double* xs, const double* ys, int n, double* out) const override {
      bool inside[kSpan] = {};
      std::fill(out, out + n, std::numeric_limits<double>::max());
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Point& a = pts[j];
        const Point& c = pts[i];
        double ex = c.x - a.x, ey = c.y - a.y;
        double len2 = ex * ex + ey * ey;
        for (int k = 0; k < n; ++k) {
          double x = xs[k], y = ys[k];
          double t = len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0, 1.0) : 0;
          out[k] = std::min(out[k], length(x - a.x - ex * t, y - a.y - ey * t));
          if ((a.y > y) != (c.y > y) && x < a.x + (y - a.y) * ex / ey) inside[k] = !inside[k];
        }
      }
      for (int k = 0; k < n; ++k)
        if (inside[k]) out[k] = -out[k];
    }
    std::vector<Point> pts;
  };
  return Shape(std::make_shared<const Fn>(std::move(pts)), b);
}

Shape capsule(Point a, Point b, double width) {
  double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey, r = width / 2;
  return Shape(
      [=](double x, double y) {
        double t = len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0, 1.0) : 0;
        return length(x - a.x - ex * t, y - a.y - ey * t) - r;
      },
      tk::Box{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
              std::max(a.y, b.y) + r});
}

Shape terrain(std::function<double(double x)> top, double x0, double x1, double bottom) {
  // The curve is sampled once per pixel column (at its centre), not once per pixel.
  std::vector<double> tops;
  double highest = bottom;
  for (double x = std::floor(x0) + 0.5; x < x1 + 1; x += 1) {
    tops.push_back(top(x));
    highest = std::min(highest, tops.back());
  }
  return Shape(
      [tops = std::move(tops), top = std::move(top), x0, x1, bottom](double x, double y) {
        double col = x - (std::floor(x0) + 0.5);
        double t = col >= 0 && col == std::floor(col) && size_t(col) < tops.size()
                       ? tops[size_t(col)]
                       : top(x);
        // Distance along y only: good enough for gentle slopes.
        return std::max({t - y, y - bottom, x0 - x, x - x1});
      },
      tk::Box{x0, highest, x1, bottom});
}

Shape outline(const Shape& s, double width) {
  return mapped(
      s, [width](double d) { return std::abs(d) - width / 2; }, grow(s.bounds, width / 2));
}

Shape inner(const Shape& s, double width) {
  return mapped(
      s, [width](double v) { return std::max(v, -v - width); }, s.bounds);
}

Shape grown(const Shape& s, double r) {
  tk::Box b = s.bounds;
  return mapped(
      s, [r](double d) { return d - r; },
      tk::Box{b.left - r, b.top - r, b.right + r, b.bottom + r});
}

Shape nothing() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return Shape([](double, double) { return 1e9; }, tk::Box{inf, inf, -inf, -inf});
}

namespace {
// A union of many shapes, kept flat however it was built up: the least of its parts' distances.
// A part is no nearer than its box, so each part is taken only at the points its box comes
// nearer than the distance so far, the nearest parts first: far parts of a long union cost a
// box test a span, or nothing once the parts left are all farther.
struct Union final : ShapeFn {
  struct Part {
    std::shared_ptr<const ShapeFn> fn;
    tk::Box box;
  };
  std::vector<Part> parts;

  void at(const double* xs, const double* ys, int n, double* out) const override {
    parts[0].fn->at(xs, ys, n, out);
    double px[kSpan], py[kSpan], pd[kSpan];
    int which[kSpan];
    // The points' own box: a part whose box lies apart from it, no nearer than the farthest
    // distance so far, cannot come nearer at any of them and is passed over at one test.
    double left = xs[0], right = xs[0], top = ys[0], bottom = ys[0], farthest = out[0];
    for (int i = 1; i < n; ++i) {
      left = std::min(left, xs[i]);
      right = std::max(right, xs[i]);
      top = std::min(top, ys[i]);
      bottom = std::max(bottom, ys[i]);
      farthest = std::max(farthest, out[i]);
    }
    // Nearest boxes first, so that the distance falls soonest.
    struct Near {
      double gap;
      size_t k;
    };
    Near local[32];
    std::vector<Near> many;
    Near* order = local;
    if (parts.size() - 1 > std::size(local)) {
      many.resize(parts.size() - 1);
      order = many.data();
    }
    size_t count = 0;
    for (size_t k = 1; k < parts.size(); ++k) {
      const tk::Box& bb = parts[k].box;
      double gx = std::max({bb.left - right, left - bb.right, 0.0});
      double gy = std::max({bb.top - bottom, top - bb.bottom, 0.0});
      order[count++] = {gx > 0 || gy > 0 ? length(gx, gy) : 0.0, k};
    }
    // In the parts' own order where the gaps are equal (no allocation, unlike a stable sort).
    std::sort(order, order + count, [](const Near& a, const Near& b) {
      return a.gap < b.gap || (a.gap == b.gap && a.k < b.k);
    });
    for (size_t o = 0; o < count; ++o) {
      size_t k = order[o].k;
      const tk::Box& bb = parts[k].box;
      if (order[o].gap > 0 && order[o].gap >= farthest) break;  // the rest are farther still
      int m = 0;
      for (int i = 0; i < n; ++i)
        if (boxDist(xs[i], ys[i], bb.left, bb.top, bb.right, bb.bottom) < out[i]) {
          px[m] = xs[i];
          py[m] = ys[i];
          which[m++] = i;
        }
      if (m == 0) continue;
      parts[k].fn->at(px, py, m, pd);
      for (int j = 0; j < m; ++j) out[which[j]] = std::min(out[which[j]], pd[j]);
      farthest = out[0];
      for (int i = 1; i < n; ++i) farthest = std::max(farthest, out[i]);
    }
  }
};
}  // namespace

Shape unite(const Shape& a, const Shape& b) {
  auto u = std::make_shared<Union>();
  if (auto* left = dynamic_cast<const Union*>(a.fn.get()))
    u->parts = left->parts;
  else
    u->parts.push_back({a.fn, a.bounds});
  u->parts.push_back({b.fn, b.bounds});
  return Shape(std::move(u),
               tk::Box{std::min(a.bounds.left, b.bounds.left), std::min(a.bounds.top, b.bounds.top),
                       std::max(a.bounds.right, b.bounds.right),
                       std::max(a.bounds.bottom, b.bounds.bottom)});
}

Shape intersect(const Shape& a, const Shape& b) {
  return combined(
      a, b, [](double da, double db) { return std::max(da, db); },
      tk::Box{std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.top, b.bounds.top),
              std::min(a.bounds.right, b.bounds.right),
              std::min(a.bounds.bottom, b.bounds.bottom)});
}

Shape subtract(const Shape& a, const Shape& b) {
  return combined(
      a, b, [](double da, double db) { return std::max(da, -db); }, a.bounds);
}

Shape offset(const Shape& s, double dx, double dy) {
  return moved(
      s,
      [dx, dy](double x, double y, double& mx, double& my) {
        mx = x - dx;
        my = y - dy;
      },
      tk::Box{s.bounds.left + dx, s.bounds.top + dy, s.bounds.right + dx, s.bounds.bottom + dy});
}

Shape turned(const Shape& s, double cx, double cy, double angle) {
  double c = std::cos(angle), sn = std::sin(angle);
  tk::Box b = s.bounds;
  tk::Box out{1e9, 1e9, -1e9, -1e9};
  for (double x : {b.left, b.right})
    for (double y : {b.top, b.bottom}) {
      double u = cx + (x - cx) * c - (y - cy) * sn, v = cy + (x - cx) * sn + (y - cy) * c;
      out = tk::Box{std::min(out.left, u), std::min(out.top, v), std::max(out.right, u),
                    std::max(out.bottom, v)};
    }
  return moved(
      s,
      [cx, cy, c, sn](double x, double y, double& mx, double& my) {
        double dx = x - cx, dy = y - cy;
        mx = cx + dx * c + dy * sn;
        my = cy - dx * sn + dy * c;
      },
      out);
}

Shape star(double cx, double cy, double r, int points, double inner, double rot) {
  std::vector<Point> pts;
  for (int i = 0; i < 2 * points; ++i) {
    double a = rot - std::numbers::pi / 2 + i * std::numbers::pi / points,
           rr = i % 2 ? r * inner : r;
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return polygon(std::move(pts));
}

Shape triangle(Point a, Point b, Point c) { return polygon({a, b, c}); }

Shape turnedRect(double cx, double cy, double w, double h, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  auto p = [&](double dx, double dy) { return Point{cx + dx * c - dy * s, cy + dx * s + dy * c}; };
  return polygon({p(-w / 2, -h / 2), p(w / 2, -h / 2), p(w / 2, h / 2), p(-w / 2, h / 2)});
}

Shape heart(double cx, double cy, double s) {
  double r = s * 0.52;
  Shape lobes =
      unite(circle(cx - s * 0.48, cy - s * 0.22, r), circle(cx + s * 0.48, cy - s * 0.22, r));
  Shape point = polygon({{cx - s * 0.97, cy - s * 0.08},
                         {cx, cy - s * 0.3},
                         {cx + s * 0.97, cy - s * 0.08},
                         {cx, cy + s * 0.95}});
  return unite(lobes, point);
}

tk::SpriteDef centred(const char* name, int w, int h, int frames, tk::Box bbox,
                      std::function<void(tk::Image&, int)> paint) {
  return {name, w, h, w / 2.0, h / 2.0, frames, bbox, std::move(paint)};
}

tk::SpriteDef centred(const char* name, int w, int h, int frames,
                      std::function<void(tk::Image&, int)> paint) {
  return centred(name, w, h, frames, {}, std::move(paint));
}

namespace {
// Source over the pixel at p, with a coverage of 0 to 1.
inline void blendAt(uint8_t* p, Rgba c, double coverage) {
  if (coverage >= 1 && c.a == 255) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    return;
  }
  float as = c.a / 255.f * float(coverage > 1 ? 1 : coverage);
  if (as <= 0) return;
  float ad = p[3] / 255.f * (1 - as);
  float ao = as + ad;
  float ks = as / ao, kd = ad / ao;
  p[0] = uint8_t(c.r * ks + p[0] * kd + 0.5f);
  p[1] = uint8_t(c.g * ks + p[1] * kd + 0.5f);
  p[2] = uint8_t(c.b * ks + p[2] * kd + 0.5f);
  p[3] = uint8_t(ao * 255 + 0.5f);
}
}  // namespace

void blend(tk::Image& img, int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
  blendAt(&img.rgba[(size_t(y) * img.w + x) * 4], c, coverage);
}

void fillAll(tk::Image& img, const Paint& paint) {
  inBands(img.h, double(img.w) * img.h, [&](int from, int to) {
    double xs[kSpan], ys[kSpan];
    Rgba cs[kSpan];
    for (int y = from; y < to; ++y)
      for (int x0 = 0; x0 < img.w; x0 += kSpan) {
        int n = std::min(kSpan, img.w - x0);
        for (int i = 0; i < n; ++i) {
          xs[i] = x0 + i + 0.5;
          ys[i] = y + 0.5;
        }
        paint(xs, ys, n, cs);
        uint8_t* p = &img.rgba[(size_t(y) * img.w + x0) * 4];
        for (int i = 0; i < n; ++i, p += 4) {
          p[0] = cs[i].r;
          p[1] = cs[i].g;
          p[2] = cs[i].b;
          p[3] = cs[i].a;
        }
      }
  });
}

namespace {
// Runs fn(y, xs, ds, n) over the pixels of the box (clipped to the picture) that lie within
// `reach` of the shape, a span of one row at a time: xs the columns, ds the distances. The
// distance is first taken at the centre of 8x8 tiles: a tile far outside is skipped, a tile deep
// inside gets -1 everywhere, and only tiles near the edge are measured pixel by pixel. The margin
// of twice the tile's half diagonal allows for distances that run up to twice as fast as the
// true one (ellipses, steep terrain).
// Big boxes are split into bands of tile rows, one thread a band: every pixel is worked out on
// its own, so the picture comes out the same whatever the number of threads.
template <class Fn>
void scan(tk::Image& img, tk::Box b, const Shape& shape, double reach, Fn fn) {
  constexpr int kTile = 8;
  constexpr double kMargin = 2 * 0.7072 * kTile;
  int x0 = std::max(0, int(std::floor(b.left)) - 1), y0 = std::max(0, int(std::floor(b.top)) - 1);
  int x1 = std::min(img.w - 1, int(std::ceil(b.right)) + 1);
  int y1 = std::min(img.h - 1, int(std::ceil(b.bottom)) + 1);
  if (x1 < x0 || y1 < y0) return;
  const int tiles = (x1 - x0) / kTile + 1;
  auto band = [&](int from, int to) {  // tile rows [from, to)
    enum Kind : uint8_t { kSkip, kInside, kEdge };
    std::vector<Kind> kinds(static_cast<size_t>(tiles));
    const size_t count = static_cast<size_t>(tiles);
    std::vector<double> cx(count), cy(count), cd(count);
    double px[kSpan], py[kSpan], pd[kSpan];
    int cols[kSpan];
    for (int row = from; row < to; ++row) {
      int ty = y0 + row * kTile, ey = std::min(y1, ty + kTile - 1);
      for (int t = 0; t < tiles; ++t) {
        int tx = x0 + t * kTile, ex = std::min(x1, tx + kTile - 1);
        cx[size_t(t)] = (tx + ex + 1) / 2.0;
        cy[size_t(t)] = (ty + ey + 1) / 2.0;
      }
      shape.dist(cx.data(), cy.data(), tiles, cd.data());
      for (int t = 0; t < tiles; ++t) {
        double d = cd[size_t(t)];
        kinds[size_t(t)] = d - kMargin > reach ? kSkip : d + kMargin < -0.5 ? kInside : kEdge;
      }
      for (int y = ty; y <= ey; ++y) {
        // Deep inside: -1 without measuring. Near the edge: measured a span at a time.
        int m = 0;
        auto flush = [&] {
          shape.dist(px, py, m, pd);
          fn(y, cols, pd, m);
          m = 0;
        };
        for (int t = 0; t < tiles; ++t) {
          if (kinds[size_t(t)] == kSkip) continue;
          int tx = x0 + t * kTile, ex = std::min(x1, tx + kTile - 1);
          if (kinds[size_t(t)] == kInside) {
            int inCols[kTile];
            double inDs[kTile];
            for (int x = tx; x <= ex; ++x) {
              inCols[x - tx] = x;
              inDs[x - tx] = -1.0;
            }
            fn(y, inCols, inDs, ex - tx + 1);
            continue;
          }
          // A span holds neighbouring pixels only, so that its box stays small.
          if (m > 0 && cols[m - 1] != tx - 1) flush();
          for (int x = tx; x <= ex; ++x) {
            px[m] = x + 0.5;
            py[m] = y + 0.5;
            cols[m++] = x;
            if (m == kSpan) flush();
          }
        }
        if (m > 0) flush();
      }
    }
  };
  inBands((y1 - y0) / kTile + 1, double(x1 - x0 + 1) * (y1 - y0 + 1), band);
}
}  // namespace

void fill(tk::Image& img, const Shape& shape, const Paint& paint) {
  scan(img, shape.bounds, shape, 0.5, [&](int y, const int* xs, const double* ds, int n) {
    // Only the covered pixels are painted.
    double px[kSpan], py[kSpan], cov[kSpan];
    int cols[kSpan];
    Rgba cs[kSpan];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      double c = 0.5 - ds[i];
      if (c > 0) {
        px[m] = xs[i] + 0.5;
        py[m] = y + 0.5;
        cov[m] = c;
        cols[m++] = xs[i];
      }
    }
    if (m == 0) return;
    paint(px, py, m, cs);
    uint8_t* row = &img.rgba[size_t(y) * img.w * 4];
    for (int j = 0; j < m; ++j) blendAt(row + size_t(cols[j]) * 4, cs[j], cov[j]);
  });
}

void fill(tk::Image& img, const Shape& shape, Rgba c) {
  scan(img, shape.bounds, shape, 0.5, [&](int y, const int* xs, const double* ds, int n) {
    uint8_t* row = &img.rgba[size_t(y) * img.w * 4];
    for (int i = 0; i < n; ++i) {
      double cov = 0.5 - ds[i];
      if (cov > 0) blendAt(row + size_t(xs[i]) * 4, c, cov);
    }
  });
}

void glow(tk::Image& img, const Shape& shape, Rgba c, double spread) {
  scan(img, grow(shape.bounds, spread), shape, spread,
       [&](int y, const int* xs, const double* ds, int n) {
         uint8_t* row = &img.rgba[size_t(y) * img.w * 4];
         for (int i = 0; i < n; ++i) {
           double d = ds[i];
           double t = d <= 0 ? 1.0 : std::max(0.0, 1.0 - d / spread);
           if (t > 0) blendAt(row + size_t(xs[i]) * 4, c, t * t);
         }
       });
}

void blit(tk::Image& dst, const tk::Image& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy)
    for (int sx = 0; sx < src.w; ++sx) {
      const uint8_t* p = &src.rgba[(size_t(sy) * src.w + sx) * 4];
      blend(dst, x + sx, y + sy, Rgba{p[0], p[1], p[2], p[3]});
    }
}

double hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h >> 8) / double(1u << 24);
}

}  // namespace tronkel::art
