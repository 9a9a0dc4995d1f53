// Painting and synthesis run per pixel and per sample over whole screens and songs; even a
// debug build keeps them optimised so that start-up and shots stay quick.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "art/paint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace tronkel::art {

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

Paint solid(Rgba c) {
  return [c](double, double) { return c; };
}
Paint vertical(double y0, Rgba top, double y1, Rgba bottom) {
  return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}
Paint horizontal(double x0, Rgba left, double x1, Rgba right) {
  return [=](double x, double) { return mix(left, right, (x - x0) / (x1 - x0)); };
}
Paint verticalStops(double y0, double y1, std::vector<Rgba> stops) {
  return [=, stops = std::move(stops)](double, double y) {
    if (stops.size() == 1) return stops[0];
    double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0) * double(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - double(i));
  };
}
Paint radial(double cx, double cy, double r, Rgba inner, Rgba outer) {
  return [=](double x, double y) { return mix(inner, outer, length(x - cx, y - cy) / r); };
}

Shape rect(double x0, double y0, double x1, double y1) {
  return Shape{[=](double x, double y) { return boxDist(x, y, x0, y0, x1, y1); },
               tk::Box{x0, y0, x1, y1}};
}

Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
  radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  return Shape{[=](double x, double y) {
                 return boxDist(x, y, x0 + radius, y0 + radius, x1 - radius, y1 - radius) - radius;
               },
               tk::Box{x0, y0, x1, y1}};
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return Shape{[=](double x, double y) {
                 double u = (x - cx) / rx, v = (y - cy) / ry;
                 double k = length(u, v);
                 if (k < 1e-9) return -std::min(rx, ry);
                 // First-order distance: the implicit value over its gradient's length.
                 double g = length(u / rx, v / ry) / k;
                 return (k - 1) / g;
               },
               tk::Box{cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape circle(double cx, double cy, double r) {
  return Shape{[=](double x, double y) { return length(x - cx, y - cy) - r; },
               tk::Box{cx - r, cy - r, cx + r, cy + r}};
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
  return Shape{
      [pts = std::move(pts)](double x, double y) {
        double best = std::numeric_limits<double>::max();
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Point& a = pts[j];
          const Point& c = pts[i];
          double ex = c.x - a.x, ey = c.y - a.y;
          double len2 = ex * ex + ey * ey;
          double t = len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0, 1.0) : 0;
          best = std::min(best, length(x - a.x - ex * t, y - a.y - ey * t));
          if ((a.y > y) != (c.y > y) && x < a.x + (y - a.y) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
      },
      b};
}

Shape capsule(Point a, Point b, double width) {
  double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey, r = width / 2;
  return Shape{[=](double x, double y) {
                 double t =
                     len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0, 1.0) : 0;
                 return length(x - a.x - ex * t, y - a.y - ey * t) - r;
               },
               tk::Box{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
                       std::max(a.y, b.y) + r}};
}

Shape terrain(std::function<double(double x)> top, double x0, double x1, double bottom) {
  // The curve is sampled once per pixel column (at its centre), not once per pixel.
  std::vector<double> tops;
  double highest = bottom;
  for (double x = std::floor(x0) + 0.5; x < x1 + 1; x += 1) {
    tops.push_back(top(x));
    highest = std::min(highest, tops.back());
  }
  return Shape{[tops = std::move(tops), top = std::move(top), x0, x1, bottom](double x, double y) {
                 double col = x - (std::floor(x0) + 0.5);
                 double t = col >= 0 && col == std::floor(col) && size_t(col) < tops.size()
                                ? tops[size_t(col)]
                                : top(x);
                 // Distance along y only: good enough for gentle slopes.
                 return std::max({t - y, y - bottom, x0 - x, x - x1});
               },
               tk::Box{x0, highest, x1, bottom}};
}

Shape outline(const Shape& s, double width) {
  auto d = s.dist;
  return Shape{[d, width](double x, double y) { return std::abs(d(x, y)) - width / 2; },
               grow(s.bounds, width / 2)};
}

Shape inner(const Shape& s, double width) {
  auto d = s.dist;
  return Shape{[d, width](double x, double y) {
                 double v = d(x, y);
                 return std::max(v, -v - width);
               },
               s.bounds};
}

Shape nothing() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return Shape{[](double, double) { return 1e9; }, tk::Box{inf, inf, -inf, -inf}};
}

Shape unite(const Shape& a, const Shape& b) {
  auto da = a.dist, db = b.dist;
  tk::Box bb = b.bounds;
  // A shape is no nearer than its box: far parts of a long union cost one box test each.
  return Shape{[da, db, bb](double x, double y) {
                 double d = da(x, y);
                 if (boxDist(x, y, bb.left, bb.top, bb.right, bb.bottom) < d)
                   d = std::min(d, db(x, y));
                 return d;
               },
               tk::Box{std::min(a.bounds.left, b.bounds.left), std::min(a.bounds.top, b.bounds.top),
                       std::max(a.bounds.right, b.bounds.right),
                       std::max(a.bounds.bottom, b.bounds.bottom)}};
}

Shape intersect(const Shape& a, const Shape& b) {
  auto da = a.dist, db = b.dist;
  return Shape{[da, db](double x, double y) { return std::max(da(x, y), db(x, y)); },
               tk::Box{std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.top, b.bounds.top),
                       std::min(a.bounds.right, b.bounds.right),
                       std::min(a.bounds.bottom, b.bounds.bottom)}};
}

Shape subtract(const Shape& a, const Shape& b) {
  auto da = a.dist, db = b.dist;
  return Shape{[da, db](double x, double y) { return std::max(da(x, y), -db(x, y)); }, a.bounds};
}

Shape offset(const Shape& s, double dx, double dy) {
  auto d = s.dist;
  return Shape{
      [d, dx, dy](double x, double y) { return d(x - dx, y - dy); },
      tk::Box{s.bounds.left + dx, s.bounds.top + dy, s.bounds.right + dx, s.bounds.bottom + dy}};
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

void blend(tk::Image& img, int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
  uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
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

namespace {
// Below this many pixels a thread costs more than it saves.
constexpr double kThreadedArea = 256 * 256;

int paintThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // a page without worker threads paints on its one thread
#else
  static const int n = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return n;
#endif
}

// Runs band(from, to) over [0, rows), split among threads when the work covers `area` pixels or
// more. Each row must touch only its own pixels.
template <class Band>
void inBands(int rows, double area, Band band) {
  int threads = area < kThreadedArea ? 1 : std::min(rows, paintThreads());
  if (threads <= 1) {
    band(0, rows);
    return;
  }
  std::vector<std::thread> workers;
  for (int i = 1; i < threads; ++i)
    workers.emplace_back(band, rows * i / threads, rows * (i + 1) / threads);
  band(0, rows / threads);
  for (std::thread& t : workers) t.join();
}

}  // namespace

void fillAll(tk::Image& img, const Paint& paint) {
  inBands(img.h, double(img.w) * img.h, [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < img.w; ++x) {
        Rgba c = paint(x + 0.5, y + 0.5);
        uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
  });
}

namespace {
// Runs fn(x, y, distance) over the pixels of the box (clipped to the picture) that lie within
// `reach` of the shape. The distance is first taken at the centre of 8x8 tiles: a tile far
// outside is skipped, a tile deep inside gets -1 everywhere, and only tiles near the edge are
// measured pixel by pixel. The margin of twice the tile's half diagonal allows for distances
// that run up to twice as fast as the true one (ellipses, steep terrain).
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
  auto band = [&](int from, int to) {  // tile rows [from, to)
    for (int row = from; row < to; ++row) {
      int ty = y0 + row * kTile;
      for (int tx = x0; tx <= x1; tx += kTile) {
        int ex = std::min(x1, tx + kTile - 1), ey = std::min(y1, ty + kTile - 1);
        double d = shape.dist((tx + ex + 1) / 2.0, (ty + ey + 1) / 2.0);
        if (d - kMargin > reach) continue;
        bool inside = d + kMargin < -0.5;
        for (int y = ty; y <= ey; ++y)
          for (int x = tx; x <= ex; ++x) fn(x, y, inside ? -1.0 : shape.dist(x + 0.5, y + 0.5));
      }
    }
  };
  inBands((y1 - y0) / kTile + 1, double(x1 - x0 + 1) * (y1 - y0 + 1), band);
}
}  // namespace

void fill(tk::Image& img, const Shape& shape, const Paint& paint) {
  scan(img, shape.bounds, shape, 0.5, [&](int x, int y, double d) {
    double cov = 0.5 - d;
    if (cov > 0) blend(img, x, y, paint(x + 0.5, y + 0.5), cov);
  });
}

void fill(tk::Image& img, const Shape& shape, Rgba c) { fill(img, shape, solid(c)); }

void glow(tk::Image& img, const Shape& shape, Rgba c, double spread) {
  scan(img, grow(shape.bounds, spread), shape, spread, [&](int x, int y, double d) {
    double t = d <= 0 ? 1.0 : std::max(0.0, 1.0 - d / spread);
    if (t > 0) blend(img, x, y, c, t * t);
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
