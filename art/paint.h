// SPDX-License-Identifier: MIT
#pragma once
// A small painting toolkit for the art made in code: shapes are signed distances (negative
// inside, in pixels), so every edge comes out antialiased; paints give the colour at a point.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/assets.h"
#include "platform/types.h"

namespace tronkel::art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
constexpr Rgba rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Rgba{r, g, b, a}; }
constexpr Rgba rgba(tk::Color c, uint8_t a = 255) { return Rgba{c.r, c.g, c.b, a}; }
// t = 0 gives a, t = 1 gives b (alpha too).
Rgba mix(Rgba a, Rgba b, double t);
Rgba withAlpha(Rgba c, double alpha);  // scales the alpha

struct Point {
  double x = 0, y = 0;
};

// The length of (x, y). Plain sqrt: the painters' numbers never come near overflow, and the
// library's careful hypot is the single biggest cost of painting.
inline double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Paints and shapes are worked out a row of points at a time, never more than kSpan at once,
// so a picture costs one call per part per span instead of one per pixel, and the loops inside
// are plain arithmetic over arrays.
constexpr int kSpan = 64;

// The colour at points (pixel centres).
class PaintFn {
 public:
  virtual ~PaintFn() = default;
  virtual void at(const double* xs, const double* ys, int n, Rgba* out) const = 0;
};

// A colour at every point, from one of the paints below or any function f(x, y) -> Rgba.
class Paint {
 public:
  explicit Paint(std::shared_ptr<const PaintFn> fn) : fn_(std::move(fn)) {}
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Paint> &&
           std::is_invocable_r_v<Rgba, const F&, double, double>)
      Paint(F f);  // NOLINT: a lambda is a paint
  Rgba operator()(double x, double y) const {
    Rgba c;
    fn_->at(&x, &y, 1, &c);
    return c;
  }
  // Any number of points.
  void operator()(const double* xs, const double* ys, int n, Rgba* out) const;

 private:
  std::shared_ptr<const PaintFn> fn_;
};

Paint solid(Rgba c);
Paint vertical(double y0, Rgba top, double y1, Rgba bottom);
Paint horizontal(double x0, Rgba left, double x1, Rgba right);
// Several stops from y0 to y1, evenly spaced.
Paint verticalStops(double y0, double y1, std::vector<Rgba> stops);
Paint radial(double cx, double cy, double r, Rgba inner, Rgba outer);

// The signed distance at points.
class ShapeFn {
 public:
  virtual ~ShapeFn() = default;
  virtual void at(const double* xs, const double* ys, int n, double* out) const = 0;
};

// A shape: the signed distance to its edge and the box outside which it is empty. Made by the
// functions below, or from any function f(x, y) -> distance and its box.
struct Shape {
  std::shared_ptr<const ShapeFn> fn;
  tk::Box bounds;

  Shape(std::shared_ptr<const ShapeFn> f, tk::Box b) : fn(std::move(f)), bounds(b) {}
  template <class F>
  requires std::is_invocable_r_v<double, const F&, double, double> Shape(F f, tk::Box b);
  double dist(double x, double y) const {
    double d;
    fn->at(&x, &y, 1, &d);
    return d;
  }
  // Any number of points.
  void dist(const double* xs, const double* ys, int n, double* out) const;
};

Shape rect(double x0, double y0, double x1, double y1);
Shape roundRect(double x0, double y0, double x1, double y1, double radius);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape circle(double cx, double cy, double r);
Shape polygon(std::vector<Point> points);  // even-odd fill
// A thick line with round ends.
Shape capsule(Point a, Point b, double width);
// Everything below a curve y = top(x) between x0 and x1, down to `bottom` (hills, waves).
Shape terrain(std::function<double(double x)> top, double x0, double x1, double bottom);
// A band of the given width along the shape's edge, centred on it.
Shape outline(const Shape& s, double width);
// A band of the given width just inside the shape's edge.
Shape inner(const Shape& s, double width);
Shape nothing();  // the empty shape, to start a union from
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape offset(const Shape& s, double dx, double dy);
// A star of `points` points, the first straight up, turned by `rot` (radians); the inner
// corners lie at `inner` of the radius.
Shape star(double cx, double cy, double r, int points = 5, double inner = 0.45, double rot = 0);
Shape triangle(Point a, Point b, Point c);
// A rectangle of the given size turned by an angle (radians) around its centre.
Shape turnedRect(double cx, double cy, double w, double h, double angle);
// A heart about 2s wide, centred on (cx, cy).
Shape heart(double cx, double cy, double s);
// The shape turned by `angle` radians (clockwise on the screen) around (cx, cy).
Shape turned(const Shape& s, double cx, double cy, double angle);
// The shape grown outward by r (shrunk for r < 0), its corners rounded.
Shape grown(const Shape& s, double r);

// Blends one colour over a pixel with a coverage of 0 to 1 (source over).
void blend(tk::Image& img, int x, int y, Rgba c, double coverage = 1.0);
// Paints the whole picture, replacing what was there.
void fillAll(tk::Image& img, const Paint& paint);
// Blends a shape over the picture.
void fill(tk::Image& img, const Shape& shape, const Paint& paint);
void fill(tk::Image& img, const Shape& shape, Rgba c);
// A soft shadow or glow: the shape blurred outward by `spread` pixels.
void glow(tk::Image& img, const Shape& shape, Rgba c, double spread);
// Copies a picture over another, top left at (x, y), blending.
void blit(tk::Image& dst, const tk::Image& src, int x, int y);

// A sprite whose origin is the middle of its picture.
tk::SpriteDef centred(const char* name, int w, int h, int frames, tk::Box bbox,
                      std::function<void(tk::Image&, int)> paint);
tk::SpriteDef centred(const char* name, int w, int h, int frames,
                      std::function<void(tk::Image&, int)> paint);

// A repeatable pseudo-random number in [0, 1) for speckles and stars.
double hash01(uint32_t a, uint32_t b = 0);

namespace detail {
// A paint or shape from a function of one point, inlined into the loop over the points.
template <class F>
struct PointPaint final : PaintFn {
  explicit PointPaint(F f) : f(std::move(f)) {}
  void at(const double* xs, const double* ys, int n, Rgba* out) const override {
    for (int i = 0; i < n; ++i) out[i] = f(xs[i], ys[i]);
  }
  F f;
};
template <class F>
struct PointShape final : ShapeFn {
  explicit PointShape(F f) : f(std::move(f)) {}
  void at(const double* xs, const double* ys, int n, double* out) const override {
    for (int i = 0; i < n; ++i) out[i] = f(xs[i], ys[i]);
  }
  F f;
};
}  // namespace detail

template <class F>
requires(!std::is_same_v<std::remove_cvref_t<F>, Paint> &&
         std::is_invocable_r_v<Rgba, const F&, double, double>) Paint::Paint(F f)
    : fn_(std::make_shared<detail::PointPaint<F>>(std::move(f))) {}

template <class F>
requires std::is_invocable_r_v<double, const F&, double, double> Shape::Shape(F f, tk::Box b)
    : fn(std::make_shared<detail::PointShape<F>>(std::move(f))), bounds(b) {}

}  // namespace tronkel::art
