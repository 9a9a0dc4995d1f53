// SPDX-License-Identifier: MIT
// The main mode's pictures: the forty characters, the five bullet looks, the enemies, the
// pickups and power effects, the play backgrounds, the explosion's particles, the instructions,
// the pause and the extra-life offer. Sizes and contact boxes are set for fair contacts at
// 1920x1080; the painting of each picture is below the table.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"
#include "art/personajes.h"

namespace tronkel::art {

namespace {

constexpr double kPi = std::numbers::pi;
// The ink of every outline: a dark plum reads better than black on the bright colours.
constexpr Rgba kInk = rgba(34, 22, 44);

// k > 0 lightens towards white, k < 0 darkens towards black; alpha is kept.
Rgba shade(Rgba c, double k) {
  return k >= 0 ? mix(c, rgba(255, 255, 255, c.a), k) : mix(c, rgba(0, 0, 0, c.a), -k);
}

double smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A stroke along part of a circle, angles in radians (clockwise on the screen), round ends.
Shape arc(double cx, double cy, double r, double a0, double a1, double w) {
  Point p0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
  Point p1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
  return Shape{[=](double x, double y) {
                 double a = std::atan2(y - cy, x - cx);
                 while (a < a0) a += 2 * kPi;
                 if (a <= a1) return std::abs(length(x - cx, y - cy) - r) - w / 2;
                 return std::min(length(x - p0.x, y - p0.y), length(x - p1.x, y - p1.y)) - w / 2;
               },
               tk::Box{cx - r - w, cy - r - w, cx + r + w, cy + r + w}};
}

// A horn or claw: a stroke along a curve from base through ctrl to tip, thinning to a point.
Shape horn(Point base, Point ctrl, Point tip, double width) {
  std::vector<Point> left, right;
  const int n = 14;
  for (int k = 0; k <= n; ++k) {
    double t = double(k) / n, u = 1 - t;
    Point p{u * u * base.x + 2 * u * t * ctrl.x + t * t * tip.x,
            u * u * base.y + 2 * u * t * ctrl.y + t * t * tip.y};
    Point d{2 * u * (ctrl.x - base.x) + 2 * t * (tip.x - ctrl.x),
            2 * u * (ctrl.y - base.y) + 2 * t * (tip.y - ctrl.y)};
    double len = std::max(1e-9, length(d.x, d.y)), half = width / 2 * (1 - t * 0.96);
    left.push_back({p.x - d.y / len * half, p.y + d.x / len * half});
    right.push_back({p.x + d.y / len * half, p.y - d.x / len * half});
  }
  left.insert(left.end(), right.rbegin(), right.rend());
  return polygon(std::move(left));
}

// Light from the upper left over a part's box.
Paint lit(const Shape& s, Rgba c, double light = 0.35, double dark = 0.3) {
  const tk::Box& b = s.bounds;
  double w = b.right - b.left, h = b.bottom - b.top;
  return radial(b.left + w * 0.32, b.top + h * 0.25, std::max(w, h) * 1.05, shade(c, light),
                shade(c, -dark));
}

// A cartoon part: an ink line around it and a lit fill.
void part(tk::Image& img, const Shape& s, Rgba c, double ink = 5) {
  fill(img, outline(s, ink), kInk);
  fill(img, s, lit(s, c));
}

// Pulls a whole picture towards a haze colour, so a background stays behind the play.
void mute(tk::Image& img, Rgba haze, double k) {
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    img.rgba[i] = uint8_t(img.rgba[i] + (haze.r - img.rgba[i]) * k + 0.5);
    img.rgba[i + 1] = uint8_t(img.rgba[i + 1] + (haze.g - img.rgba[i + 1]) * k + 0.5);
    img.rgba[i + 2] = uint8_t(img.rgba[i + 2] + (haze.b - img.rgba[i + 2]) * k + 0.5);
  }
}

// ---- The forty characters -------------------------------------------------------------

struct Head {
  double x, y, r;
};

const Rgba kSkins[10] = {rgba(255, 206, 166), rgba(226, 162, 112), rgba(160, 104, 66),
                         rgba(104, 68, 46),   rgba(124, 204, 92),  rgba(112, 182, 240),
                         rgba(178, 128, 226), rgba(246, 152, 62),  rgba(176, 186, 198),
                         rgba(252, 156, 186)};
const Rgba kCloth[10] = {rgba(226, 54, 54),  rgba(44, 102, 220), rgba(250, 206, 40),
                         rgba(46, 168, 80),  rgba(250, 128, 30), rgba(132, 62, 196),
                         rgba(20, 170, 170), rgba(236, 84, 160), rgba(240, 240, 236),
                         rgba(52, 52, 64)};
const Rgba kHair[6] = {rgba(40, 30, 30),  rgba(120, 70, 36),   rgba(246, 210, 90),
                       rgba(210, 80, 40), rgba(236, 236, 240), rgba(60, 120, 230)};

void hairTuft(tk::Image& img, Head h, Rgba hair, int style) {
  std::vector<Point> pts;
  double top = h.y - h.r;
  pts.push_back({h.x - h.r * 0.95, h.y - h.r * 0.2});
  int n = 5;
  for (int k = 0; k <= n; ++k) {
    double u = -0.9 + 1.8 * k / n;
    double rise = style == 0 ? 12 - 3 * (k % 2) * 2 : 6 + 4 * std::sin(k * 1.7);
    pts.push_back({h.x + u * h.r - 3, top - (k % 2 ? 2 : rise)});
  }
  pts.push_back({h.x + h.r * 0.95, h.y - h.r * 0.35});
  pts.push_back({h.x + h.r * 0.3, h.y - h.r * 0.55});
  pts.push_back({h.x - h.r * 0.4, h.y - h.r * 0.45});
  part(img, polygon(std::move(pts)), hair, 4);
}

void paintHat(tk::Image& img, int hat, Head h, Rgba skin, Rgba c1, Rgba c2, Rgba hair) {
  const double top = h.y - h.r;
  switch (hat) {
    case 0:  // spiky hair
      hairTuft(img, h, hair, 0);
      break;
    case 1: {  // a cap with its peak to the front
      double rim = h.y - h.r * (h.r > 32 ? 0.5 : 0.35);
      Shape dome = intersect(circle(h.x, h.y + 1, h.r + 3), rect(0, 0, 140, rim));
      part(img, capsule({h.x + h.r * 0.2, rim - 3}, {h.x + h.r * 1.45, rim + 1}, 8), c2, 4);
      part(img, dome, c1, 4);
      fill(img, circle(h.x - 2, top - 1, 3.5), shade(c1, 0.5));
      break;
    }
    case 2: {  // top hat
      double hw = h.r * 0.62, up = std::max(3.0, top - 22);
      part(img, rect(h.x - hw, up, h.x + hw, top + 4), rgba(40, 36, 48), 4);
      fill(img, rect(h.x - hw, top - 4, h.x + hw, top + 1), c1);
      part(img, capsule({h.x - h.r * 1.0, top + 4}, {h.x + h.r * 1.0, top + 4}, 7),
           rgba(40, 36, 48), 4);
      break;
    }
    case 3: {  // a wide straw hat
      part(img, ellipse(h.x, top + 5, std::min(h.r * 1.7, 56.0), 7), rgba(236, 196, 112), 4);
      part(img, roundRect(h.x - h.r * 0.58, std::max(3.0, top - 16), h.x + h.r * 0.58, top + 5, 9),
           rgba(236, 196, 112), 4);
      fill(img, rect(h.x - h.r * 0.58, top - 2, h.x + h.r * 0.58, top + 3), c1);
      break;
    }
    case 4: {  // crown
      double hw = h.r * 0.7, base = top + 5, tip = std::max(3.0, top - 15);
      Shape crown = polygon({{h.x - hw, base},
                             {h.x - hw, tip + 2},
                             {h.x - hw * 0.5, top - 3},
                             {h.x, tip},
                             {h.x + hw * 0.5, top - 3},
                             {h.x + hw, tip + 2},
                             {h.x + hw, base}});
      part(img, crown, rgba(250, 200, 40), 4);
      fill(img, circle(h.x, base - 5, 3.2), rgba(220, 30, 60));
      fill(img, circle(h.x - hw * 0.55, base - 4, 2.4), rgba(40, 160, 240));
      fill(img, circle(h.x + hw * 0.55, base - 4, 2.4), rgba(40, 200, 90));
      break;
    }
    case 5: {  // cat ears
      for (double side : {-1.0, 1.0}) {
        double bx = h.x + side * h.r * 0.55;
        Shape ear = polygon({{bx - h.r * 0.4, h.y - h.r * 0.55},
                             {bx + side * 4, top - 14},
                             {bx + h.r * 0.4, h.y - h.r * 0.6}});
        part(img, ear, skin, 4);
        fill(img,
             polygon({{bx - h.r * 0.2, h.y - h.r * 0.68},
                      {bx + side * 3, top - 7},
                      {bx + h.r * 0.2, h.y - h.r * 0.7}}),
             rgba(250, 150, 170));
      }
      break;
    }
    case 6: {  // an antenna
      fill(img, outline(capsule({h.x, top + 2}, {h.x + 6, top - 14}, 3), 4), kInk);
      fill(img, capsule({h.x, top + 2}, {h.x + 6, top - 14}, 3), rgba(150, 150, 160));
      glow(img, circle(h.x + 6, top - 16, 5), rgba(255, 80, 60, 120), 6);
      part(img, circle(h.x + 6, top - 16, 5), rgba(255, 70, 60), 3);
      break;
    }
    case 7: {  // beanie with a pompom
      double rim = h.y - h.r * (h.r > 32 ? 0.45 : 0.3);
      Shape dome = intersect(circle(h.x, h.y + 1, h.r + 3), rect(0, 0, 140, rim));
      part(img, circle(h.x - 2, top - 8, 7), c2, 4);
      part(img, dome, c1, 4);
      part(img, intersect(circle(h.x, h.y + 1, h.r + 4), rect(0, rim - 10, 140, rim)), c2, 4);
      break;
    }
    case 8: {  // horns
      for (double side : {-1.0, 1.0}) {
        double bx = h.x + side * h.r * 0.5;
        part(img,
             horn({bx, h.y - h.r * 0.72}, {bx + side * 14, top - 2}, {bx + side * 4, top - 16}, 14),
             rgba(244, 236, 210), 4);
      }
      break;
    }
    default: {  // headband with tails behind
      hairTuft(img, h, hair, 1);
      part(img,
           polygon({{h.x - h.r * 0.9, h.y - h.r * 0.4},
                    {h.x - h.r - 18, h.y - h.r * 0.1},
                    {h.x - h.r - 14, h.y - h.r * 0.6}}),
           c1, 4);
      part(img,
           intersect(circle(h.x, h.y, h.r + 2), rect(0, h.y - h.r * 0.58, 140, h.y - h.r * 0.3)),
           c1, 4);
      break;
    }
  }
}

void paintEyes(tk::Image& img, int style, Head h, bool robot, Rgba iris) {
  double er = h.r * 0.23;
  Point e1{h.x + h.r * 0.12, h.y - h.r * 0.08}, e2{h.x + h.r * 0.62, h.y - h.r * 0.08};
  const Rgba white = rgba(255, 255, 255);
  switch (style) {
    case 0:
      for (Point e : {e1, e2}) {
        fill(img, outline(circle(e.x, e.y, er), 3), kInk);
        fill(img, circle(e.x, e.y, er), white);
        fill(img, circle(e.x + er * 0.35, e.y + 0.5, er * 0.55), kInk);
        fill(img, circle(e.x + er * 0.15, e.y - er * 0.3, er * 0.22), white);
      }
      break;
    case 1:
      for (Point e : {e1, e2}) {
        fill(img, ellipse(e.x + 1, e.y, er * 0.75, er * 1.25), kInk);
        fill(img, ellipse(e.x + 1.5, e.y + er * 0.45, er * 0.45, er * 0.5), iris);
        fill(img, circle(e.x + er * 0.1, e.y - er * 0.45, er * 0.35), white);
      }
      break;
    case 2: {  // one big eye
      Point e{h.x + h.r * 0.38, h.y - h.r * 0.12};
      fill(img, outline(circle(e.x, e.y, er * 1.7), 3), kInk);
      fill(img, circle(e.x, e.y, er * 1.7), white);
      fill(img, circle(e.x + er * 0.6, e.y, er), iris);
      fill(img, circle(e.x + er * 0.75, e.y, er * 0.5), kInk);
      fill(img, circle(e.x + er * 0.2, e.y - er * 0.6, er * 0.35), white);
      break;
    }
    case 3: {  // shades, or a glowing visor on the robots
      Shape band = roundRect(h.x - h.r * 0.15, e1.y - er * 0.95, h.x + h.r * 0.98, e1.y + er * 1.0,
                             er * 0.8);
      if (robot) {
        glow(img, band, rgba(80, 240, 255, 140), 5);
        fill(img, band,
             horizontal(band.bounds.left, rgba(40, 200, 255), band.bounds.right,
                        rgba(190, 255, 255)));
      } else {
        fill(img, outline(band, 3), kInk);
        fill(img, band, rgba(30, 30, 44));
      }
      fill(img,
           capsule({e1.x - er * 0.3, e1.y - er * 0.35}, {e1.x + er * 0.8, e1.y - er * 0.35}, 2.5),
           rgba(255, 255, 255, 170));
      break;
    }
    default:  // determined, with brows
      for (Point e : {e1, e2}) {
        fill(img, outline(circle(e.x, e.y + 1, er * 0.85), 3), kInk);
        fill(img, circle(e.x, e.y + 1, er * 0.85), white);
        fill(img, circle(e.x + er * 0.35, e.y + 1.5, er * 0.5), kInk);
        fill(img, capsule({e.x - er, e.y - er * 1.5}, {e.x + er, e.y - er * 0.8}, 3.5), kInk);
      }
      break;
  }
}

void paintMouth(tk::Image& img, int style, Head h) {
  double mx = h.x + h.r * 0.45, my = h.y + h.r * 0.42;
  switch (style) {
    case 0:
      fill(img, arc(mx, my - 5, 7, 0.3, 2.6, 3), kInk);
      break;
    case 1:
      fill(img, intersect(circle(mx, my - 3, 7), rect(0, my - 3, 140, 140)), kInk);
      fill(img, intersect(circle(mx, my + 2, 4), circle(mx, my - 3, 6)), rgba(240, 100, 110));
      break;
    default:
      fill(img, outline(roundRect(mx - 8, my - 3, mx + 7, my + 4, 3), 3), kInk);
      fill(img, roundRect(mx - 8, my - 3, mx + 7, my + 4, 3), rgba(255, 255, 255));
      break;
  }
}

// A small blaster held to the right, the side every character fires to.
void paintBlaster(tk::Image& img, Point hand, Rgba stripe) {
  Shape gun = roundRect(hand.x - 4, hand.y - 7, hand.x + 24, hand.y + 3, 3);
  Shape barrel = rect(hand.x + 22, hand.y - 5, hand.x + 30, hand.y + 1);
  Shape grip = roundRect(hand.x - 2, hand.y - 1, hand.x + 6, hand.y + 11, 2);
  Shape all = unite(unite(gun, barrel), grip);
  fill(img, outline(all, 4), kInk);
  fill(img, all, vertical(hand.y - 7, rgba(200, 206, 220), hand.y + 11, rgba(90, 96, 116)));
  fill(img, rect(hand.x + 3, hand.y - 4, hand.x + 18, hand.y - 1), stripe);
}

void paintCharacter(tk::Image& img, int i) {
  const AspectoPersonaje look = aspectoPersonaje(i);
  const int body = look.cuerpo;
  const int hat = look.sombrero;
  const Rgba skin = look.piel, c1 = look.ropa, c2 = look.adorno, hair = look.pelo;
  const int eyes = (i * 2 + i / 5) % 5;
  const int extra = look.extra;
  const int mouth = (i + i / 3) % 3;
  const Rgba dark = rgba(54, 48, 70);

  Head h{};
  Point neck{}, back{}, shoulder{}, hand{100, 84};
  switch (body) {
    case 0:
      h = {68, 80, 40};
      neck = {68, 96};
      back = {30, 80};
      shoulder = {94, 90};
      break;
    case 1:
      h = {70, 48, 22};
      neck = {70, 70};
      back = {48, 84};
      shoulder = {84, 76};
      break;
    case 2:
      h = {71, 49, 21};
      neck = {70, 72};
      back = {44, 88};
      shoulder = {88, 78};
      break;
    case 3:
      h = {68, 54, 28};
      neck = {68, 84};
      back = {40, 86};
      shoulder = {90, 86};
      break;
    default:
      h = {68, 58, 30};
      neck = {68, 88};
      back = {52, 98};
      shoulder = {82, 94};
      break;
  }
  if (body == 4) hand = {96, 96};

  glow(img, ellipse(68, 126, 34, 6), rgba(0, 0, 0, 70), 6);

  // What hangs behind the body.
  if (extra == 2)
    part(img,
         polygon({{neck.x - 6, neck.y - 2},
                  {neck.x + 8, neck.y},
                  {back.x + 6, 120},
                  {back.x - 22, 116}}),
         c2, 4);
  if (extra == 3) {
    Shape pack = roundRect(back.x - 16, back.y - 18, back.x + 4, back.y + 16, 6);
    part(img, pack, c2, 4);
    fill(img, rect(back.x - 14, back.y + 2, back.x + 2, back.y + 5), shade(c2, -0.3));
  }

  // Legs, body and head.
  switch (body) {
    case 0: {
      part(img, ellipse(52, 121, 13, 6), dark, 4);
      part(img, ellipse(84, 121, 13, 6), dark, 4);
      Shape b = circle(h.x, h.y, h.r);
      part(img, b, skin);
      fill(img, intersect(b, rect(0, 98, 140, 140)), lit(b, c1, 0.2, 0.25));
      fill(img, capsule({32, 98}, {104, 98}, 4), kInk);
      break;
    }
    case 1: {
      part(img, capsule({60, 100}, {58, 118}, 12), dark, 4);
      part(img, capsule({78, 100}, {82, 118}, 12), dark, 4);
      part(img, roundRect(49, 118, 67, 125, 3), rgba(30, 28, 36), 3);
      part(img, roundRect(74, 118, 94, 125, 3), rgba(30, 28, 36), 3);
      part(img, roundRect(48, 66, 92, 106, 13), c1);
      part(img, circle(h.x, h.y, h.r), skin);
      break;
    }
    case 2: {
      part(img, rect(54, 104, 64, 120), rgba(120, 124, 140), 4);
      part(img, rect(76, 104, 86, 120), rgba(120, 124, 140), 4);
      part(img, roundRect(48, 116, 68, 125, 3), dark, 3);
      part(img, roundRect(72, 116, 94, 125, 3), dark, 3);
      part(img, rect(62, 64, 78, 74), rgba(120, 124, 140), 4);
      Shape torso = roundRect(44, 70, 96, 108, 8);
      part(img, torso, c1);
      fill(img, roundRect(56, 80, 84, 98, 4), rgba(30, 34, 50, 200));
      fill(img, circle(63, 89, 3.5), rgba(255, 80, 80));
      fill(img, circle(72, 89, 3.5), rgba(255, 220, 60));
      fill(img, circle(81, 89, 3.5), rgba(80, 230, 120));
      part(img, roundRect(46, 28, 96, 70, 10), skin);
      fill(img, circle(45, 49, 5), shade(skin, -0.35));
      break;
    }
    case 3: {
      part(img, ellipse(54, 122, 11, 5), dark, 4);
      part(img, ellipse(84, 122, 11, 5), dark, 4);
      Shape b = capsule({68, 54}, {68, 94}, 56);
      part(img, b, skin);
      fill(img, intersect(b, rect(0, 90, 140, 140)), lit(b, c1, 0.2, 0.25));
      fill(img, roundRect(50, 82, 56, 94, 2), c1);
      fill(img, roundRect(80, 82, 86, 94, 2), c1);
      fill(img, circle(53, 92, 2.5), rgba(250, 220, 120));
      fill(img, circle(83, 92, 2.5), rgba(250, 220, 120));
      break;
    }
    default: {
      part(img, ellipse(56, 119, 11, 6), dark, 4);
      part(img, ellipse(82, 119, 11, 6), dark, 4);
      part(img, roundRect(50, 82, 88, 114, 11), c1);
      part(img, circle(h.x, h.y, h.r), skin);
      break;
    }
  }

  // Face and hat.
  if (body != 2 && (i % 4 == 1))
    fill(img, circle(h.x + h.r * 0.72, h.y + h.r * 0.28, h.r * 0.14), rgba(255, 110, 130, 120));
  paintEyes(img, eyes, h, body == 2, c2);
  if (body == 2)
    fill(img, roundRect(h.x + 2, h.y + h.r * 0.38, h.x + h.r * 0.9, h.y + h.r * 0.58, 2), kInk);
  else
    paintMouth(img, mouth, h);
  if (extra == 4 && body != 2) {
    double mx = h.x + h.r * 0.45, my = h.y + h.r * 0.26;
    fill(img, ellipse(mx - 5, my, 7, 3.5), hair);
    fill(img, ellipse(mx + 5, my, 7, 3.5), hair);
  }
  paintHat(img, hat, h, skin, c1, c2, hair);

  // In front: scarf or bow tie, then the arm and the blaster.
  if (extra == 1) {
    part(img,
         polygon({{neck.x - 10, neck.y}, {neck.x - 28, neck.y + 10}, {neck.x - 24, neck.y + 2}}),
         c2, 4);
    part(img, capsule({neck.x - 16, neck.y}, {neck.x + 16, neck.y}, 9), c2, 4);
  }
  if (extra == 5) {
    Shape bow =
        unite(polygon({{neck.x, neck.y}, {neck.x - 11, neck.y - 6}, {neck.x - 11, neck.y + 6}}),
              polygon({{neck.x, neck.y}, {neck.x + 11, neck.y - 6}, {neck.x + 11, neck.y + 6}}));
    part(img, bow, c2, 3);
    fill(img, circle(neck.x, neck.y, 3), shade(c2, -0.3));
  }
  Point grip{hand.x + 1, hand.y + 4};
  fill(img, outline(capsule(shoulder, grip, 10), 4), kInk);
  fill(img, capsule(shoulder, grip, 10), body == 0 || body == 3 ? skin : c1);
  paintBlaster(img, hand, c2);
  part(img, circle(grip.x, grip.y, 6), skin, 3);
}

// ---- Bullets ------------------------------------------------------------------------------

// Bullet type 1: a brass bullet with a short streak behind it.
void paintBala1(tk::Image& img) {
  fill(img, polygon({{2, 12}, {18, 8}, {18, 16}}),
       horizontal(2, rgba(255, 240, 160, 0), 18, rgba(255, 230, 120, 170)));
  Shape body = unite(roundRect(14, 6, 34, 18, 2), ellipse(34, 12, 11, 6));
  glow(img, body, rgba(255, 220, 80, 110), 4);
  fill(img, outline(body, 3), rgba(90, 50, 10));
  fill(img, body, vertical(6, rgba(255, 244, 150), 18, rgba(214, 140, 20)));
  fill(img, rect(14, 6, 19, 18), rgba(190, 110, 30));
  fill(img, capsule({22, 9}, {40, 9}, 2), rgba(255, 255, 230, 200));
}

// Bullet type 2: a blob of green plasma with a fading tail.
void paintBala2(tk::Image& img) {
  fill(img, ellipse(20, 12, 18, 6),
       horizontal(2, rgba(80, 255, 120, 0), 34, rgba(80, 255, 120, 150)));
  glow(img, circle(33, 12, 8), rgba(60, 255, 100, 150), 7);
  fill(img, circle(33, 12, 8), radial(31, 10, 10, rgba(240, 255, 230), rgba(40, 220, 80)));
  fill(img, circle(34, 12, 4), rgba(255, 255, 255, 200));
}

// Bullet type 3: a fireball, its flames trailing to the left.
void paintBala3(tk::Image& img) {
  Shape flame = polygon(
      {{2, 12}, {14, 5}, {10, 9}, {22, 3}, {34, 4}, {34, 20}, {22, 21}, {10, 15}, {14, 19}});
  glow(img, circle(33, 12, 9), rgba(255, 120, 20, 130), 6);
  fill(img, flame, horizontal(2, rgba(200, 20, 10, 40), 30, rgba(255, 90, 20)));
  fill(img, circle(33, 12, 9), radial(35, 11, 11, rgba(255, 250, 200), rgba(240, 60, 10)));
  fill(img, circle(35, 11, 4), rgba(255, 255, 230));
}

// Bullet type 4: a blue laser bolt.
void paintBala4(tk::Image& img) {
  Shape bolt = capsule({6, 12}, {42, 12}, 8);
  glow(img, bolt, rgba(40, 120, 255, 150), 5);
  fill(img, bolt, rgba(70, 150, 255));
  fill(img, capsule({9, 12}, {40, 12}, 3.5), rgba(230, 245, 255));
}

// Bullet type 5: a spinning purple star with a sparkle trail.
void paintBala5(tk::Image& img) {
  for (int k = 0; k < 3; ++k)
    fill(img, circle(6 + k * 6, 12 + (k % 2 ? -3 : 3), 1.6 + k * 0.5),
         rgba(230, 170, 255, uint8_t(90 + 50 * k)));
  Shape s = star(34, 12, 11, 5, 0.46, 0.3);
  glow(img, s, rgba(190, 80, 255, 140), 4);
  fill(img, outline(s, 2.5), rgba(70, 20, 110));
  fill(img, s, radial(33, 10, 12, rgba(255, 220, 255), rgba(160, 60, 240)));
}

// The triple shot: a cyan energy dart.
void paintBalaTriple(tk::Image& img) {
  Shape dart = polygon({{4, 10}, {16, 5}, {36, 10}, {16, 15}});
  glow(img, dart, rgba(40, 230, 255, 150), 4);
  fill(img, dart, horizontal(4, rgba(0, 200, 255, 80), 36, rgba(120, 250, 255)));
  fill(img, ellipse(26, 10, 8, 2.2), rgba(255, 255, 255, 230));
}

// ---- Enemies --------------------------------------------------------------------------------

// An angry eye looking along (lx, ly); the brow slants down to the inside.
void angryEye(tk::Image& img, Point e, double r, Rgba white, Rgba pupil, double lx, double ly,
              double browTilt) {
  fill(img, outline(circle(e.x, e.y, r), 3), kInk);
  fill(img, circle(e.x, e.y, r), white);
  fill(img, circle(e.x + lx * r * 0.4, e.y + ly * r * 0.4, r * 0.5), pupil);
  fill(img, circle(e.x + lx * r * 0.4, e.y + ly * r * 0.4, r * 0.22), kInk);
  fill(img,
       capsule({e.x - r * 1.1, e.y - r * (1.1 + browTilt)},
               {e.x + r * 1.1, e.y - r * (1.1 - browTilt)}, r * 0.45),
       kInk);
}

// The wave enemy: a purple bat-bug flapping to the left.
void paintEnemigo2(tk::Image& img) {
  const Rgba body = rgba(150, 70, 210), wing = rgba(96, 40, 150);
  part(img, polygon({{62, 48}, {78, 12}, {104, 6}, {96, 22}, {106, 30}, {92, 40}, {88, 54}}), wing,
       4);
  part(img, polygon({{62, 66}, {80, 96}, {104, 104}, {98, 88}, {106, 80}, {92, 72}, {88, 60}}),
       wing, 4);
  part(img, polygon({{84, 56}, {104, 50}, {98, 58}, {104, 66}}), shade(body, -0.2), 4);
  Shape b = ellipse(56, 57, 36, 30);
  part(img, b, body);
  fill(img, ellipse(58, 72, 22, 10), rgba(200, 150, 240, 120));
  part(img, polygon({{46, 30}, {40, 14}, {56, 28}}), shade(body, -0.2), 3);
  part(img, polygon({{66, 29}, {68, 12}, {76, 30}}), shade(body, -0.2), 3);
  angryEye(img, {38, 50}, 9, rgba(255, 240, 120), rgba(230, 40, 40), -1, 0.2, -0.35);
  angryEye(img, {60, 48}, 8, rgba(255, 240, 120), rgba(230, 40, 40), -1, 0.2, -0.35);
  Shape mouth = intersect(ellipse(40, 70, 16, 9), rect(0, 66, 110, 110));
  fill(img, mouth, kInk);
  fill(img, polygon({{28, 68}, {33, 68}, {30, 77}}), rgba(255, 255, 255));
  fill(img, polygon({{44, 68}, {49, 68}, {46, 78}}), rgba(255, 255, 255));
}

// The red falling enemy: a spiky meteor with a flame trail above it.
void paintEnemigo1(tk::Image& img) {
  // Falling, it trails flames upward.
  Shape flames =
      unite(unite(horn({38, 44}, {30, 22}, {38, 2}, 24), horn({55, 40}, {62, 16}, {54, 0}, 30)),
            horn({72, 44}, {80, 22}, {72, 4}, 24));
  glow(img, flames, rgba(255, 140, 30, 90), 6);
  fill(img, flames, vertical(0, rgba(255, 230, 90, 40), 46, rgba(255, 110, 20, 240)));
  fill(img, horn({55, 44}, {58, 28}, {55, 12}, 14),
       vertical(12, rgba(255, 250, 200, 60), 44, rgba(255, 230, 120, 230)));
  Shape spikes = star(55, 62, 44, 9, 0.72, 0.2);
  part(img, spikes, rgba(150, 20, 30), 4);
  Shape b = circle(55, 62, 32);
  part(img, b, rgba(226, 50, 46));
  fill(img, circle(44, 50, 6), rgba(255, 160, 150, 150));
  angryEye(img, {44, 62}, 8, rgba(255, 250, 220), rgba(40, 20, 20), 0, 1, 0.35);
  angryEye(img, {66, 62}, 8, rgba(255, 250, 220), rgba(40, 20, 20), 0, 1, -0.35);
  fill(img, arc(55, 90, 10, -2.5, -0.64, 4), kInk);
}

// The green falling enemy: a spinning blade creature with one eye (drawn turned by the game).
void paintEnemigo3(tk::Image& img) {
  Shape blades = nothing();
  for (int k = 0; k < 4; ++k) {
    Shape blade = polygon({{55, 55}, {55 + 12, 10}, {55 + 34, 16}, {55 + 14, 42}});
    blades = unite(blades, turned(blade, 55, 55, k * kPi / 2));
  }
  part(img, blades, rgba(60, 170, 70), 4);
  Shape core = circle(55, 55, 24);
  part(img, core, rgba(140, 220, 90));
  fill(img, outline(circle(55, 55, 13), 3), kInk);
  fill(img, circle(55, 55, 13), rgba(255, 255, 240));
  fill(img, circle(55, 58, 7), rgba(200, 30, 60));
  fill(img, circle(55, 58, 3.5), kInk);
  fill(img, circle(52, 52, 2.5), rgba(255, 255, 255));
  fill(img, capsule({42, 40}, {68, 44}, 4), kInk);
}

// The homing blob dropped by the big enemies: a brown swirl with a grin.
void paintBalapopo(tk::Image& img) {
  glow(img, ellipse(28, 48, 22, 6), rgba(0, 0, 0, 60), 4);
  Shape pile = unite(unite(ellipse(28, 42, 22, 9), ellipse(28, 32, 17, 8)),
                     unite(ellipse(28, 23, 11, 7), polygon({{22, 20}, {34, 18}, {31, 8}})));
  fill(img, outline(pile, 4), rgba(60, 30, 10));
  fill(img, pile, radial(22, 20, 34, rgba(196, 132, 70), rgba(100, 56, 22)));
  fill(img, arc(28, 33, 16, 0.2, 2.9, 2), rgba(80, 44, 16));
  fill(img, arc(28, 24, 10, 0.2, 2.9, 2), rgba(80, 44, 16));
  fill(img, circle(22, 30, 3.5), rgba(255, 255, 255));
  fill(img, circle(33, 30, 3.5), rgba(255, 255, 255));
  fill(img, circle(21, 30.5, 1.8), kInk);
  fill(img, circle(32, 30.5, 1.8), kInk);
  fill(img, arc(27, 38, 5, 0.3, 2.8, 2), kInk);
  fill(img, ellipse(20, 40, 4, 2), rgba(255, 255, 255, 90));
}

// Big enemy, first look: a horned orange brute with a toothy grin, facing left.
void paintGrandeBrute(tk::Image& img) {
  const Rgba skin = rgba(232, 120, 40);
  glow(img, circle(112, 116, 86), rgba(0, 0, 0, 60), 10);
  // Little wings behind.
  part(img, polygon({{150, 70}, {206, 30}, {196, 70}, {214, 82}, {170, 104}}), rgba(150, 60, 40),
       5);
  part(img, polygon({{150, 160}, {206, 196}, {196, 160}, {214, 150}, {170, 128}}),
       rgba(150, 60, 40), 5);
  // Horns.
  part(img, horn({80, 56}, {56, 30}, {52, 4}, 34), rgba(246, 236, 206), 5);
  part(img, horn({140, 48}, {150, 20}, {176, 8}, 32), rgba(246, 236, 206), 5);
  Shape b = circle(108, 114, 80);
  part(img, b, skin, 6);
  fill(img, ellipse(120, 150, 50, 28), rgba(255, 190, 110, 110));
  // Spots on the back.
  fill(img, circle(160, 90, 10), shade(skin, -0.25));
  fill(img, circle(166, 124, 7), shade(skin, -0.25));
  fill(img, circle(150, 150, 8), shade(skin, -0.25));
  angryEye(img, {62, 86}, 17, rgba(255, 252, 220), rgba(40, 170, 60), -1, 0.1, -0.3);
  angryEye(img, {110, 82}, 15, rgba(255, 252, 220), rgba(40, 170, 60), -1, 0.1, -0.3);
  Shape mouth = intersect(ellipse(82, 134, 48, 32), rect(0, 126, 220, 220));
  fill(img, outline(mouth, 5), kInk);
  fill(img, mouth, rgba(110, 20, 30));
  for (int k = 0; k < 5; ++k) {
    double x = 44 + k * 17;
    fill(img, polygon({{x, 126}, {x + 12, 126}, {x + 6, 140}}), rgba(255, 255, 240));
  }
  fill(img, polygon({{58, 162}, {68, 162}, {63, 150}}), rgba(255, 255, 240));
  fill(img, polygon({{96, 164}, {106, 164}, {101, 152}}), rgba(255, 255, 240));
}

// Big enemy, second look: an armoured steel beetle with a pincer out front.
void paintGrandeBeetle(tk::Image& img) {
  const Rgba shell = rgba(50, 130, 150);
  glow(img, ellipse(116, 114, 92, 70), rgba(0, 0, 0, 60), 10);
  for (int k = 0; k < 3; ++k) {
    double x = 90 + k * 34;
    part(img, capsule({x, 160}, {x - 14, 200}, 9), rgba(40, 50, 64), 4);
    part(img, capsule({x, 70}, {x - 14, 32}, 9), rgba(40, 50, 64), 4);
  }
  Shape shellShape = ellipse(126, 114, 80, 64);
  part(img, shellShape, shell, 6);
  fill(img, capsule({60, 114}, {204, 114}, 4), kInk);
  fill(img, arc(126, 114, 50, -2.6, -0.5, 4), rgba(140, 220, 230, 140));
  for (int k = 0; k < 4; ++k)
    fill(img, circle(120 + k * 22, 90 + (k % 2) * 10, 6), rgba(30, 80, 96));
  // Head with a pincer to the left.
  part(img, polygon({{40, 86}, {10, 66}, {26, 96}, {8, 112}, {40, 108}}), rgba(200, 210, 220), 5);
  part(img, polygon({{40, 140}, {10, 160}, {26, 130}, {8, 118}, {40, 120}}), rgba(200, 210, 220),
       5);
  Shape head = circle(58, 114, 34);
  part(img, head, rgba(70, 84, 110), 6);
  glow(img, circle(44, 104, 10), rgba(255, 60, 40, 160), 10);
  fill(img, circle(44, 104, 10), radial(42, 101, 12, rgba(255, 240, 200), rgba(240, 40, 30)));
  fill(img, capsule({30, 88}, {62, 96}, 6), kInk);
}

// The boss: a horned crimson demon head with burning eyes and a jagged jaw, facing left.
void paintBoss(tk::Image& img) {
  glow(img, circle(215, 220, 170), rgba(90, 0, 60, 120), 30);
  // Spikes along the back.
  for (int k = 0; k < 6; ++k) {
    double a = -1.2 + k * 0.48;
    Point base{215 + 150 * std::cos(a), 220 + 150 * std::sin(a)};
    Point tip{215 + 205 * std::cos(a), 220 + 200 * std::sin(a)};
    Point side{-std::sin(a) * 26, std::cos(a) * 26};
    part(img,
         polygon({{base.x - side.x, base.y - side.y}, tip, {base.x + side.x, base.y + side.y}}),
         rgba(70, 16, 30), 6);
  }
  // Horns sweeping back.
  part(img, horn({140, 100}, {110, 20}, {226, 8}, 52), rgba(236, 220, 190), 7);
  part(img, horn({276, 96}, {280, 20}, {400, 34}, 52), rgba(236, 220, 190), 7);
  Shape head = unite(ellipse(220, 200, 160, 150), roundRect(70, 220, 300, 380, 60));
  part(img, head, rgba(176, 24, 40), 8);
  fill(img, intersect(head, ellipse(260, 140, 90, 50)), rgba(255, 120, 120, 50));
  // Armour plates.
  part(img, polygon({{250, 80}, {340, 120}, {360, 200}, {300, 170}}), rgba(70, 40, 70), 6);
  part(img, polygon({{300, 250}, {380, 250}, {350, 320}, {290, 300}}), rgba(70, 40, 70), 6);
  fill(img, circle(330, 150, 7), rgba(255, 200, 80));
  fill(img, circle(340, 280, 6), rgba(255, 200, 80));
  // Burning eyes under a heavy brow.
  for (Point e : {Point{110, 170}, Point{205, 160}}) {
    Shape slit = polygon(
        {{e.x - 42, e.y - 10}, {e.x + 36, e.y - 2}, {e.x + 20, e.y + 22}, {e.x - 30, e.y + 18}});
    glow(img, slit, rgba(255, 160, 0, 170), 18);
    fill(img, outline(slit, 5), kInk);
    fill(img, slit, radial(e.x - 8, e.y + 6, 44, rgba(255, 255, 200), rgba(255, 120, 0)));
    fill(img, ellipse(e.x - 10, e.y + 6, 6, 11), rgba(120, 0, 0));
  }
  fill(img, polygon({{50, 138}, {262, 128}, {250, 150}, {60, 158}}), kInk);
  // The jaw, open, with jagged teeth.
  Shape jaw = polygon({{40, 250}, {230, 240}, {250, 300}, {210, 370}, {70, 360}});
  fill(img, outline(jaw, 8), kInk);
  fill(img, jaw, vertical(240, rgba(60, 0, 20), 370, rgba(20, 0, 10)));
  glow(img, ellipse(140, 320, 60, 26), rgba(255, 80, 0, 110), 20);
  for (int k = 0; k < 6; ++k) {
    double x = 50 + k * 32;
    fill(img, polygon({{x, 248 - k * 1.5}, {x + 26, 246 - k * 1.5}, {x + 13, 290}}),
         rgba(255, 250, 230));
    fill(img, polygon({{x + 10, 364}, {x + 36, 364}, {x + 23, 326}}), rgba(255, 250, 230));
  }
}

// ---- Pickups and power effects ---------------------------------------------------------------

// Every pickup is a glossy bubble in its power's colour with the power's sign inside, ringed in
// white round a dark line: one of the two stands out on any background, the pale sky or the
// busy streets, even at the low point of the pickup's blinking.
void bubble(tk::Image& img, Rgba rim) {
  Shape b = circle(45, 45, 36);
  fill(img, circle(45, 45, 44.5), rgba(255, 255, 255, 240));
  fill(img, circle(45, 45, 41.5), kInk);
  fill(img, b, radial(38, 34, 50, shade(rim, -0.35), shade(rim, -0.75)));
  fill(img, outline(b, 5), shade(rim, 0.35));
}
void bubbleShine(tk::Image& img) {
  fill(img, ellipse(32, 22, 15, 7), rgba(255, 255, 255, 120));
  fill(img, circle(63, 68, 3), rgba(255, 255, 255, 90));
}

void paintItem(tk::Image& img) {
  bubble(img, rgba(40, 210, 255));
  for (int k = -1; k <= 1; ++k) {
    double a = k * 0.42;
    Point o{24, 45};
    Point tip{o.x + 46 * std::cos(a), o.y + 46 * std::sin(a)};
    Point tail{o.x + 16 * std::cos(a), o.y + 16 * std::sin(a)};
    Shape bolt = capsule(tail, tip, 10);
    glow(img, bolt, rgba(40, 230, 255, 140), 4);
    fill(img, bolt, rgba(80, 230, 255));
    fill(img, capsule(tail, tip, 4), rgba(240, 255, 255));
  }
  fill(img, circle(22, 45, 6), rgba(255, 255, 255, 220));
  bubbleShine(img);
}

Shape shieldShape(double cx, double top, double w, double h) {
  std::vector<Point> pts;
  pts.push_back({cx - w / 2, top + h * 0.08});
  pts.push_back({cx, top});
  pts.push_back({cx + w / 2, top + h * 0.08});
  for (int k = 0; k <= 10; ++k) {  // the right flank curving down to the point
    double t = k / 10.0;
    pts.push_back({cx + w / 2 * (1 - t * t), top + h * 0.08 + (h * 0.92) * t});
  }
  for (int k = 9; k >= 1; --k) {
    double t = k / 10.0;
    pts.push_back({cx - w / 2 * (1 - t * t), top + h * 0.08 + (h * 0.92) * t});
  }
  return polygon(std::move(pts));
}

void paintPowerEscudo(tk::Image& img) {
  bubble(img, rgba(70, 130, 255));
  Shape s = shieldShape(45, 18, 46, 54);
  fill(img, outline(s, 4), kInk);
  fill(img, s, vertical(18, rgba(200, 220, 255), 72, rgba(90, 130, 230)));
  Shape in = shieldShape(45, 25, 30, 38);
  fill(img, in, vertical(25, rgba(60, 110, 240), 63, rgba(30, 60, 170)));
  fill(img, star(45, 42, 9, 5, 0.45), rgba(255, 240, 150));
  bubbleShine(img);
}

void paintPowerBomba(tk::Image& img) {
  bubble(img, rgba(255, 120, 40));
  Shape bomb = circle(42, 50, 21);
  fill(img, outline(bomb, 4), kInk);
  fill(img, bomb, radial(35, 42, 28, rgba(110, 110, 130), rgba(20, 20, 28)));
  part(img, turned(rect(50, 26, 62, 34), 56, 30, -0.7), rgba(120, 120, 130), 3);
  fill(img, arc(66, 26, 8, -3.0, -1.2, 3), rgba(230, 200, 150));
  glow(img, circle(68, 17, 4), rgba(255, 200, 40, 200), 7);
  fill(img, star(68, 17, 8, 6, 0.4), rgba(255, 240, 150));
  fill(img, ellipse(34, 42, 6, 4), rgba(255, 255, 255, 120));
  bubbleShine(img);
}

void paintPowerMeencanta(tk::Image& img) {
  bubble(img, rgba(255, 90, 160));
  Shape h = heart(45, 47, 24);
  fill(img, outline(h, 4), rgba(90, 10, 40));
  fill(img, h, radial(36, 36, 34, rgba(255, 170, 200), rgba(220, 20, 70)));
  fill(img, ellipse(34, 37, 6, 4), rgba(255, 255, 255, 170));
  bubbleShine(img);
}

// The escort: a round little drone with a lens, wings and a bright light.
void drone(tk::Image& img, double cx, double cy, double s) {
  Shape wingL = ellipse(cx - s * 0.9, cy - s * 0.1, s * 0.55, s * 0.25);
  Shape wingR = ellipse(cx + s * 0.9, cy - s * 0.1, s * 0.55, s * 0.25);
  part(img, wingL, rgba(200, 220, 240), 3);
  part(img, wingR, rgba(200, 220, 240), 3);
  Shape b = circle(cx, cy, s * 0.7);
  part(img, b, rgba(255, 204, 40), 4);
  fill(img, outline(circle(cx + s * 0.15, cy, s * 0.34), 3), kInk);
  fill(img, circle(cx + s * 0.15, cy, s * 0.34),
       radial(cx + s * 0.1, cy - s * 0.1, s * 0.4, rgba(200, 250, 255), rgba(20, 120, 220)));
  fill(img, circle(cx + s * 0.05, cy - s * 0.1, s * 0.1), rgba(255, 255, 255));
  fill(img, capsule({cx, cy - s * 0.7}, {cx, cy - s * 1.0}, 3), kInk);
  glow(img, circle(cx, cy - s * 1.05, s * 0.12), rgba(255, 80, 80, 170), 4);
  fill(img, circle(cx, cy - s * 1.05, s * 0.14), rgba(255, 90, 80));
}

void paintPowerEscoltaMiniatura(tk::Image& img) {
  bubble(img, rgba(255, 200, 0));
  drone(img, 45, 49, 24);
  bubbleShine(img);
}

// The shield wave: a translucent bubble, clearest in the middle, with a bright rim.
void paintEscudoActivado(tk::Image& img) {
  const double c = 300, r = 282;
  Shape disc = circle(c, c, r);
  glow(img, outline(disc, 6), rgba(80, 170, 255, 110), 16);
  fill(img, disc, [&](double x, double y) {
    double t = length(x - c, y - c) / r;
    return rgba(90, 170, 255, uint8_t(14 + 130 * t * t * t * t));
  });
  fill(img, outline(disc, 10), rgba(170, 230, 255, 220));
  fill(img, outline(circle(c, c, r - 22), 4), rgba(200, 240, 255, 110));
  fill(img, arc(c, c, r - 40, -2.6, -1.7, 14), rgba(255, 255, 255, 90));
}

// The heart aura: a soft pink glow with a heart of light and small hearts around it.
void paintMeencantaActivado(tk::Image& img) {
  const double c = 160;
  fill(img, circle(c, c, 158), [&](double x, double y) {
    double t = length(x - c, y - c) / 158;
    return rgba(255, 110, 180, uint8_t(std::max(0.0, 120 * (1 - t * t))));
  });
  Shape h = heart(c, c + 10, 118);
  glow(img, outline(h, 6), rgba(255, 150, 210, 140), 12);
  fill(img, outline(h, 6), rgba(255, 200, 230, 200));
  for (int k = 0; k < 6; ++k) {
    double a = k * kPi / 3 + 0.4;
    fill(img, heart(c + 128 * std::cos(a), c + 128 * std::sin(a), 11), rgba(255, 120, 190, 200));
  }
}

// The escort around the character: a golden orbit with two drones on it.
void paintEscolta(tk::Image& img) {
  const double c = 120;
  fill(img, circle(c, c, 108), rgba(255, 220, 80, 28));
  fill(img, outline(circle(c, c, 100), 4), rgba(255, 220, 100, 170));
  for (int k = 0; k < 16; ++k) {
    double a = k * kPi / 8;
    fill(img, circle(c + 100 * std::cos(a), c + 100 * std::sin(a), 3), rgba(255, 240, 170, 200));
  }
  drone(img, c + 70, c - 70, 18);
  drone(img, c - 70, c + 70, 18);
}

// ---- Particles ----------------------------------------------------------------------------

void paintExplosionCentro(tk::Image& img) {
  const double c = 128;
  fill(img, circle(c, c, 127), [&](double x, double y) {
    double a = std::atan2(y - c, x - c);
    double edge = 0.82 + 0.09 * std::sin(7 * a) + 0.05 * std::sin(13 * a + 1.3);
    double t = length(x - c, y - c) / 127 / edge;
    Rgba col = t < 0.3    ? mix(rgba(255, 255, 230), rgba(255, 220, 90), t / 0.3)
               : t < 0.65 ? mix(rgba(255, 220, 90), rgba(250, 120, 30), (t - 0.3) / 0.35)
                          : mix(rgba(250, 120, 30), rgba(190, 40, 20), (t - 0.65) / 0.35);
    col.a = uint8_t(255 * (1 - smooth(0.5, 1.0, t)));
    return col;
  });
}

void paintChispa(tk::Image& img) {
  const double c = 24;
  fillAll(img, [&](double x, double y) {
    double dx = std::abs(x - c), dy = std::abs(y - c), d = length(dx, dy);
    double core = std::exp(-d * d / 70);
    double rays = std::max(std::exp(-dy * dy / 2.5) * std::max(0.0, 1 - dx / 23),
                           std::exp(-dx * dx / 2.5) * std::max(0.0, 1 - dy / 23));
    double glowA = std::max(0.0, 1 - d / 23) * 0.45;
    double a = std::clamp(std::max({core, rays * 0.9, glowA}), 0.0, 1.0);
    Rgba col = mix(rgba(255, 190, 60), rgba(255, 255, 235), std::max(core, rays * 0.6));
    col.a = uint8_t(255 * a);
    return col;
  });
}

void paintHumo(tk::Image& img) {
  const Point puffs[] = {{48, 52}, {32, 56}, {64, 56}, {40, 38}, {58, 38}};
  const double radii[] = {26, 18, 18, 17, 16};
  fillAll(img, [&](double x, double y) {
    double a = 0;
    for (int k = 0; k < 5; ++k) {
      double d = length(x - puffs[k].x, y - puffs[k].y) / radii[k];
      a += std::exp(-d * d * 1.3);
    }
    double edge = 1 - smooth(36, 47, length(x - 48, y - 48));
    Rgba col = mix(rgba(214, 214, 218), rgba(128, 128, 136), (y - 22) / 56);
    col.a = uint8_t(235 * std::min(1.0, a) * edge);
    return col;
  });
}

// ---- Play backgrounds ----------------------------------------------------------------------

constexpr double kW = tk::kDisplayWidth, kH = tk::kDisplayHeight;

// Rounded cobbles in rows, each stone its own shade, for the streets.
Paint cobbles(double y0, Rgba stone, Rgba mortar, uint32_t seed) {
  return [=](double x, double y) {
    const double rowH = 34;
    double v = (y - y0) / rowH;
    int row = int(std::floor(v));
    double u = x / (rowH * 1.9) + (row % 2) * 0.5;
    int col = int(std::floor(u));
    double fu = u - col, fv = v - row;
    double edge = std::min({fu, 1 - fu, fv * 1.9, (1 - fv) * 1.9});
    Rgba c = shade(stone, (hash01(uint32_t(col * 7 + 1000), uint32_t(row) + seed) - 0.5) * 0.3);
    return mix(mortar, c, smooth(0.02, 0.12, edge));
  };
}

void street(tk::Image& img, double gy, Rgba walk, Rgba stone, Rgba mortar, uint32_t seed) {
  fill(img, rect(0, gy, kW, gy + 44), vertical(gy, shade(walk, 0.1), gy + 44, walk));
  fill(img, rect(0, gy + 44, kW, gy + 54), shade(walk, -0.3));
  fill(img, rect(0, gy + 54, kW, kH), cobbles(gy + 54, stone, mortar, seed));
}

void cloud(tk::Image& img, double cx, double cy, double s, Rgba c) {
  Shape sh = unite(unite(circle(cx - 60 * s, cy, 38 * s), circle(cx, cy - 22 * s, 52 * s)),
                   unite(circle(cx + 62 * s, cy - 4 * s, 40 * s),
                         roundRect(cx - 96 * s, cy - 10 * s, cx + 100 * s, cy + 34 * s, 22 * s)));
  fill(img, sh, c);
}

// The default: a calm valley under a day sky.
void paintFondoCampo(tk::Image& img) {
  fillAll(img, verticalStops(0, kH * 0.6,
                             {rgba(118, 168, 218), rgba(168, 202, 232), rgba(222, 230, 226)}));
  glow(img, circle(1560, 170, 64), rgba(255, 250, 220, 80), 180);
  fill(img, circle(1560, 170, 64), rgba(255, 248, 226));
  cloud(img, 300, 170, 1.0, rgba(255, 255, 255, 170));
  cloud(img, 900, 110, 0.7, rgba(255, 255, 255, 150));
  cloud(img, 1250, 300, 0.85, rgba(255, 255, 255, 140));
  fill(img,
       terrain(
           [](double x) {
             return 560 - 130 * std::max(0.0, std::sin(x / 300 + 0.5)) - 40 * std::sin(x / 90);
           },
           0, kW, kH),
       vertical(380, rgba(150, 170, 204), 620, rgba(170, 188, 210)));
  fill(img,
       terrain([](double x) { return 660 - 60 * std::sin(x / 260 + 1.4) - 22 * std::sin(x / 77); },
               0, kW, kH),
       vertical(580, rgba(128, 176, 112), 800, rgba(104, 150, 92)));
  // Trees on the far hill.
  for (int k = 0; k < 9; ++k) {
    double x = 120 + k * 215 + 60 * hash01(k, 3),
           y = 660 - 60 * std::sin(x / 260 + 1.4) - 22 * std::sin(x / 77);
    fill(img, rect(x - 4, y - 30, x + 4, y + 6), rgba(100, 80, 60));
    fill(img, unite(circle(x, y - 44, 22), circle(x - 14, y - 30, 16)), rgba(80, 132, 80));
    fill(img, circle(x + 12, y - 32, 15), rgba(90, 144, 86));
  }
  fill(img,
       terrain([](double x) { return 840 - 40 * std::sin(x / 340 + 3) - 14 * std::sin(x / 110); },
               0, kW, kH),
       vertical(780, rgba(112, 164, 86), kH, rgba(78, 124, 64)));
  for (uint32_t k = 0; k < 120; ++k) {
    double x = hash01(k, 41) * kW, y = 860 + hash01(k, 42) * 210;
    Rgba c = k % 3 == 0   ? rgba(250, 240, 160)
             : k % 3 == 1 ? rgba(250, 190, 200)
                          : rgba(240, 240, 250);
    fill(img, circle(x, y, 2.5 + 2 * hash01(k, 43)), withAlpha(c, 0.8));
    fill(img, capsule({x - 8, y + 8}, {x - 5, y - 4}, 2), rgba(70, 120, 60, 150));
  }
  mute(img, rgba(206, 218, 226), 0.14);
}

// Papel picado: a string of cut paper flags across the street.
void papelPicado(tk::Image& img, double y0, double sag, double phase) {
  const Rgba colours[] = {rgba(236, 70, 140), rgba(250, 150, 40), rgba(250, 220, 60),
                          rgba(80, 190, 90),  rgba(60, 150, 230), rgba(160, 90, 210),
                          rgba(230, 60, 60)};
  auto at = [&](double x) {
    double u = (x - kW / 2) / (kW / 2);
    return y0 + sag * (1 - u * u);
  };
  std::vector<Point> line;
  for (int k = 0; k <= 48; ++k) line.push_back({kW * k / 48.0, at(kW * k / 48.0)});
  for (size_t k = 0; k + 1 < line.size(); ++k)
    fill(img, capsule(line[k], line[k + 1], 3), rgba(90, 80, 80));
  int n = 0;
  for (double x = 20 + phase; x < kW - 20; x += 74, ++n) {
    double y = at(x + 27);
    std::vector<Point> pts{{x, y}, {x + 54, y}, {x + 54, y + 56}};
    for (int z = 5; z >= 0; --z)
      pts.push_back({x + z * 9 + (z % 2 ? 4.5 : 0), y + (z % 2 ? 62 : 56)});
    pts.back() = {x, y + 56};
    Shape flag = polygon(std::move(pts));
    Shape holes = unite(unite(star(x + 27, y + 24, 10, 4, 0.45), circle(x + 12, y + 44, 4)),
                        unite(circle(x + 42, y + 44, 4), circle(x + 27, y + 46, 3)));
    fill(img, subtract(flag, holes), withAlpha(colours[(n + int(phase)) % 7], 0.72));
  }
}

void archedOpening(tk::Image& img, double cx, double bottom, double w, double h, Rgba frame,
                   Rgba inside) {
  Shape o = unite(rect(cx - w / 2, bottom - h + w / 2, cx + w / 2, bottom),
                  circle(cx, bottom - h + w / 2, w / 2));
  fill(img, outline(o, 12), frame);
  fill(img, o, inside);
}

// "una calle mexicana promedio": painted houses in a row and paper flags over the street.
void paintFondoMexico(tk::Image& img) {
  fillAll(img,
          verticalStops(0, 520, {rgba(104, 178, 222), rgba(176, 214, 228), rgba(246, 222, 192)}));
  cloud(img, 500, 150, 0.8, rgba(255, 255, 255, 150));
  cloud(img, 1400, 220, 0.6, rgba(255, 255, 255, 130));
  const double gy = 860;
  const Rgba walls[] = {rgba(232, 120, 150), rgba(242, 202, 92), rgba(72, 182, 178),
                        rgba(236, 142, 72),  rgba(152, 192, 84), rgba(92, 134, 204),
                        rgba(182, 104, 178)};
  const double widths[] = {290, 250, 320, 270, 300, 240, 310};
  const double tops[] = {400, 330, 430, 360, 310, 420, 350};
  double x = -30;
  for (int k = 0; x < kW; ++k) {
    int i = k % 7;
    double x0 = x, x1 = x + widths[i], top = tops[i];
    Rgba wall = walls[i];
    fill(img, rect(x0, top, x1, gy), vertical(top, shade(wall, 0.08), gy, shade(wall, -0.08)));
    if (k % 3 == 1) fill(img, rect((x0 + x1) / 2 - 60, top - 40, (x0 + x1) / 2 + 60, top), wall);
    fill(img, rect(x0 - 4, top - 14, x1 + 4, top + 8), shade(wall, 0.55));
    fill(img, rect(x0, gy - 80, x1, gy), shade(walls[(i + 3) % 7], -0.1));
    fill(img, rect(x0, gy - 84, x1, gy - 78), shade(wall, 0.55));
    double cx = (x0 + x1) / 2, dx = k % 2 ? cx - 50 : cx + 40;
    archedOpening(img, dx, gy, 84, 200, shade(wall, 0.5), rgba(120, 70, 40));
    fill(img, rect(dx - 2, gy - 150, dx + 2, gy), rgba(80, 44, 24));
    double wx = k % 2 ? cx + 70 : cx - 70;
    archedOpening(img, wx, gy - 260, 70, 120, rgba(250, 244, 230), rgba(50, 70, 110));
    fill(img, roundRect(wx - 46, gy - 262, wx + 46, gy - 244, 5), rgba(120, 80, 50));
    for (int f = 0; f < 4; ++f)
      fill(img, circle(wx - 33 + f * 22, gy - 268, 9),
           f % 2 ? rgba(230, 60, 70) : rgba(250, 170, 200));
    x = x1;
  }
  street(img, gy, rgba(214, 196, 168), rgba(170, 150, 130), rgba(110, 96, 86), 7);
  // A cactus in a pot on the pavement.
  for (double cxp : {560.0, 1480.0}) {
    fill(img, capsule({cxp, gy - 10}, {cxp, gy - 110}, 30), rgba(70, 140, 80));
    fill(img, capsule({cxp - 15, gy - 50}, {cxp - 36, gy - 80}, 18), rgba(70, 140, 80));
    fill(img, capsule({cxp + 15, gy - 66}, {cxp + 34, gy - 96}, 16), rgba(70, 140, 80));
    fill(img,
         polygon(
             {{cxp - 30, gy - 14}, {cxp + 30, gy - 14}, {cxp + 22, gy + 28}, {cxp - 22, gy + 28}}),
         rgba(196, 100, 60));
  }
  papelPicado(img, 20, 90, 0);
  papelPicado(img, 150, 110, 37);
  mute(img, rgba(236, 222, 206), 0.27);
}

Paint tiles(Rgba c) {
  return [c](double x, double y) {
    double u = std::fmod(x, 18.0) / 18.0;
    return shade(c,
                 -0.35 * std::pow(std::abs(u - 0.5) * 2, 3) + (std::fmod(y, 12.0) < 2 ? -0.2 : 0));
  };
}

// "una calle peruana promedio": colonial fronts with carved wooden balconies under the mountains.
void paintFondoPeru(tk::Image& img) {
  fillAll(img,
          verticalStops(0, 560, {rgba(96, 156, 216), rgba(160, 200, 232), rgba(220, 232, 238)}));
  auto peaks = [](double x) {
    const double px[] = {80, 380, 640, 980, 1260, 1560, 1860},
                 ph[] = {220, 330, 250, 380, 290, 350, 240},
                 pw[] = {300, 320, 260, 360, 300, 320, 300};
    double h = 0;
    for (int k = 0; k < 7; ++k) h = std::max(h, ph[k] * (1 - std::abs(x - px[k]) / pw[k]));
    return 560 - h - 10 * std::sin(x / 37);
  };
  Shape mountains = terrain(peaks, 0, kW, kH);
  fill(img, mountains, vertical(180, rgba(118, 134, 168), 560, rgba(140, 156, 184)));
  Shape below = terrain(
      [](double x) { return 300 + 18 * std::sin(x / 53) + 12 * std::sin(x / 21); }, 0, kW, kH);
  fill(img, subtract(mountains, below), rgba(244, 246, 252));
  fill(img,
       terrain([](double x) { return 560 - 50 * std::sin(x / 210 + 2) - 20 * std::sin(x / 70); }, 0,
               kW, kH),
       vertical(480, rgba(120, 156, 104), 700, rgba(100, 136, 90)));
  const double gy = 860;
  const Rgba walls[] = {rgba(238, 232, 218), rgba(232, 192, 104), rgba(206, 116, 86),
                        rgba(136, 174, 212), rgba(232, 156, 126)};
  const double widths[] = {330, 300, 350, 310, 320};
  const double tops[] = {380, 420, 350, 400, 370};
  const Rgba wood = rgba(104, 60, 36);
  double x = -40;
  for (int k = 0; x < kW; ++k) {
    int i = k % 5;
    double x0 = x, x1 = x + widths[i], top = tops[i], cx = (x0 + x1) / 2;
    Rgba wall = walls[i];
    fill(img, rect(x0, top, x1, gy), vertical(top, shade(wall, 0.06), gy, shade(wall, -0.1)));
    fill(img, rect(x0 - 10, top - 24, x1 + 10, top), tiles(rgba(184, 84, 56)));
    fill(img, rect(x0 - 10, top, x1 + 10, top + 6), rgba(90, 50, 40));
    fill(img, rect(x0, gy - 300, x1, gy - 290), shade(wall, 0.4));
    // The carved wooden balcony of the upper floor.
    double bx0 = cx - 110, bx1 = cx + 110, by0 = top + 50, by1 = gy - 330;
    fill(img, rect(bx0 - 12, by0 - 16, bx1 + 12, by0), shade(wood, -0.2));
    fill(img, rect(bx0, by0, bx1, by1), wood);
    for (int p = 0; p < 4; ++p) {
      double px0 = bx0 + 10 + p * 52.5;
      fill(img, rect(px0, by0 + 12, px0 + 42, by0 + (by1 - by0) * 0.58), rgba(60, 70, 90));
      for (int s = 1; s < 4; ++s)
        fill(img,
             rect(px0 + s * 10.5 - 1.5, by0 + 12, px0 + s * 10.5 + 1.5, by0 + (by1 - by0) * 0.58),
             shade(wood, 0.15));
      fill(img, rect(px0, by0 + (by1 - by0) * 0.66, px0 + 42, by1 - 10), shade(wood, -0.25));
    }
    fill(img, rect(bx0 - 12, by1, bx1 + 12, by1 + 14), shade(wood, -0.2));
    for (int c = 0; c < 5; ++c) {
      double kx = bx0 + c * 55;
      fill(img, polygon({{kx - 6, by1 + 14}, {kx + 6, by1 + 14}, {kx, by1 + 40}}),
           shade(wood, -0.3));
    }
    // The ground floor: an arched door in a stone frame and a barred window.
    double dx = k % 2 ? cx - 70 : cx + 70, wx = k % 2 ? cx + 80 : cx - 80;
    archedOpening(img, dx, gy, 90, 210, rgba(214, 206, 190), rgba(88, 52, 34));
    fill(img, rect(wx - 36, gy - 210, wx + 36, gy - 110), rgba(50, 60, 80));
    fill(img, outline(rect(wx - 36, gy - 210, wx + 36, gy - 110), 8), rgba(214, 206, 190));
    for (int b = 1; b < 6; ++b)
      fill(img, rect(wx - 36 + b * 12 - 1.5, gy - 210, wx - 36 + b * 12 + 1.5, gy - 110),
           rgba(40, 36, 40));
    x = x1;
  }
  street(img, gy, rgba(196, 190, 180), rgba(150, 146, 140), rgba(96, 92, 90), 11);
  mute(img, rgba(214, 220, 228), 0.24);
}

// ---- Instructions, pause and the extra-life offer ------------------------------------------

Shape playTriangle(double cx, double cy, double s) {
  return grown(
      polygon({{cx - s * 0.4, cy - s * 0.62}, {cx + s * 0.62, cy}, {cx - s * 0.4, cy + s * 0.62}}),
      s * 0.08);
}

// A light panel for the gesture, with arrows that say "drag to move".
void paintInstrucciones(tk::Image& img) {
  Shape panel = roundRect(12, 10, 688, 546, 48);
  glow(img, offset(panel, 0, 8), rgba(0, 0, 0, 70), 14);
  fill(img, panel, vertical(10, rgba(255, 255, 255, 228), 546, rgba(224, 234, 250, 228)));
  fill(img, outline(panel, 6), rgba(120, 160, 230, 220));
  // A dashed frame just inside.
  const Rgba dash = rgba(150, 180, 235, 200);
  for (double x = 70; x < 640; x += 40) {
    fill(img, roundRect(x, 38, x + 22, 44, 3), dash);
    fill(img, roundRect(x, 512, x + 22, 518, 3), dash);
  }
  for (double y = 80; y < 490; y += 40) {
    fill(img, roundRect(38, y, 44, y + 22, 3), dash);
    fill(img, roundRect(656, y, 662, y + 22, 3), dash);
  }
  // Four arrows out from the middle.
  const Rgba arrow = rgba(120, 160, 230, 130);
  const double c[2] = {350, 278};
  for (int k = 0; k < 4; ++k) {
    Shape a =
        unite(rect(c[0] + 40, c[1] - 12, c[0] + 130, c[1] + 12),
              polygon({{c[0] + 126, c[1] - 36}, {c[0] + 180, c[1]}, {c[0] + 126, c[1] + 36}}));
    fill(img, turned(a, c[0], c[1], k * kPi / 2), arrow);
  }
  fill(img, outline(circle(c[0], c[1], 26), 8), arrow);
}

// A hand pointing up, the fingertip at the picture's origin.
void paintDedo(tk::Image& img) {
  const Rgba skin = rgba(255, 214, 178);
  Shape finger = capsule({40, 24}, {40, 86}, 26);
  Shape palm = roundRect(27, 66, 100, 136, 26);
  Shape knuckles = unite(unite(circle(62, 76, 13), circle(80, 80, 12)), circle(94, 88, 10));
  Shape thumb = capsule({36, 108}, {14, 84}, 22);
  Shape hand = unite(unite(finger, palm), unite(knuckles, thumb));
  glow(img, offset(hand, 3, 5), rgba(0, 0, 0, 70), 6);
  fill(img, outline(hand, 5), kInk);
  fill(img, hand, lit(hand, skin, 0.25, 0.2));
  fill(img, arc(62, 88, 9, -2.8, -0.4, 2.5), rgba(200, 140, 110));
  fill(img, arc(80, 91, 8, -2.8, -0.4, 2.5), rgba(200, 140, 110));
  fill(img, capsule({24, 96}, {36, 108}, 2.5), rgba(200, 140, 110));
  fill(img, roundRect(33, 16, 47, 32, 6), rgba(255, 236, 220));
  part(img, roundRect(28, 132, 100, 150, 4), rgba(70, 120, 220), 4);
}

void paintPausa(tk::Image& img) {
  Shape c = circle(60, 60, 52);
  glow(img, offset(c, 0, 3), rgba(0, 0, 0, 90), 6);
  fill(img, c, vertical(8, rgba(70, 90, 150, 220), 112, rgba(30, 40, 80, 220)));
  fill(img, outline(c, 6), rgba(255, 255, 255));
  fill(img, roundRect(40, 34, 54, 86, 4), rgba(255, 255, 255));
  fill(img, roundRect(66, 34, 80, 86, 4), rgba(255, 255, 255));
}

void paintFondoPausa(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(10, 10, W - 10, H - 10, 60);
  glow(img, offset(panel, 0, 10), rgba(0, 0, 0, 90), 18);
  fill(img, panel, vertical(10, rgba(250, 251, 255), H - 10, rgba(214, 224, 246)));
  fill(img, intersect(panel, ellipse(W / 2, 10, W * 0.6, 190)), rgba(255, 255, 255, 150));
  fill(img, roundRect(110, 52, W - 110, 148, 48), rgba(255, 255, 255));
  fill(img, outline(roundRect(110, 52, W - 110, 148, 48), 4), rgba(150, 176, 230));
  fill(img, outline(panel, 10), vertical(10, rgba(110, 140, 220), H - 10, rgba(60, 84, 170)));
  fill(img, outline(roundRect(30, 30, W - 30, H - 30, 44), 3), rgba(150, 176, 230, 160));
  // Faint pause marks in the lower corners.
  for (double cx : {110.0, W - 110}) {
    fill(img, roundRect(cx - 22, H - 130, cx - 8, H - 78, 4), rgba(150, 176, 230, 120));
    fill(img, roundRect(cx + 8, H - 130, cx + 22, H - 78, 4), rgba(150, 176, 230, 120));
  }
}

void paintReanudar(tk::Image& img) {
  Shape c = circle(130, 130, 116);
  glow(img, offset(c, 0, 6), rgba(0, 0, 0, 100), 10);
  fill(img, offset(c, 0, 5), rgba(20, 90, 40));
  fill(img, c, vertical(14, rgba(110, 220, 110), 246, rgba(40, 150, 60)));
  fill(img, intersect(c, ellipse(130, 60, 90, 48)), rgba(255, 255, 255, 60));
  fill(img, outline(c, 10), rgba(255, 255, 255));
  Shape play = playTriangle(140, 130, 120);
  fill(img, offset(play, 0, 4), rgba(20, 90, 40, 150));
  fill(img, play, rgba(255, 255, 255));
}

void paintFondoPuntosDobles(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(10, 10, W - 10, H - 10, 64);
  glow(img, offset(panel, 0, 10), rgba(0, 0, 0, 100), 18);
  fill(img, panel, vertical(10, rgba(255, 252, 238), H - 10, rgba(252, 226, 176)));
  // Soft rays around the countdown.
  fill(img, panel, [&](double x, double y) {
    double a = std::atan2(y - 250, x - W / 2);
    double ray = std::sin(a * 12) > 0 ? 1.0 : 0.0;
    double fade = std::max(0.0, 1 - length(x - W / 2, y - 250) / 520);
    return rgba(255, 200, 90, uint8_t(70 * ray * fade));
  });
  fill(img, circle(W / 2, 250, 110),
       radial(W / 2, 250, 110, rgba(255, 255, 255, 230), rgba(255, 255, 255, 0)));
  for (int k = 0; k < 6; ++k) {
    double hx = k < 3 ? 90 + k * 40 : W - 90 - (k - 3) * 40, hy = H - 90 - (k % 3) * 26;
    fill(img, heart(hx, hy, 14 - (k % 3) * 2), rgba(240, 90, 120, 150));
  }
  fill(img, outline(panel, 12), vertical(10, rgba(250, 200, 80), H - 10, rgba(220, 140, 30)));
  fill(img, outline(roundRect(32, 32, W - 32, H - 32, 46), 3), rgba(230, 170, 60, 160));
}

// The offer's button: watch a video, get a heart.
void paintVidaExtra(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(8, 8, W - 8, H - 16, 60);
  glow(img, offset(body, 0, 6), rgba(0, 0, 0, 100), 8);
  fill(img, offset(body, 0, 7), rgba(20, 100, 40));
  fill(img, body, vertical(8, rgba(110, 220, 100), H - 16, rgba(36, 156, 64)));
  fill(img, intersect(body, roundRect(30, 16, W - 30, 80, 30)), rgba(255, 255, 255, 60));
  fill(img, outline(body, 6), rgba(255, 255, 255, 230));
  // A video screen with its play sign.
  Shape screen = roundRect(58, 38, 210, 146, 16);
  fill(img, offset(screen, 0, 4), rgba(20, 100, 40, 150));
  fill(img, screen, rgba(255, 255, 255));
  fill(img, playTriangle(138, 92, 70), rgba(40, 160, 70));
  // Plus.
  fill(img, roundRect(246, 84, 306, 102, 6), rgba(255, 255, 255));
  fill(img, roundRect(267, 63, 285, 123, 6), rgba(255, 255, 255));
  // A heart.
  Shape h = heart(400, 96, 58);
  fill(img, offset(h, 0, 4), rgba(20, 100, 40, 150));
  fill(img, outline(h, 8), rgba(255, 255, 255));
  fill(img, h, radial(384, 76, 70, rgba(255, 140, 160), rgba(220, 20, 60)));
  fill(img, ellipse(380, 74, 12, 8), rgba(255, 255, 255, 160));
}

void paintCerrar(tk::Image& img) {
  Shape c = circle(55, 55, 48);
  glow(img, offset(c, 0, 3), rgba(0, 0, 0, 100), 5);
  fill(img, c, vertical(7, rgba(244, 90, 80), 103, rgba(190, 30, 40)));
  fill(img, outline(c, 6), rgba(255, 255, 255));
  fill(img, capsule({37, 37}, {73, 73}, 12), rgba(255, 255, 255));
  fill(img, capsule({73, 37}, {37, 73}, 12), rgba(255, 255, 255));
}

using Painter = std::function<void(tk::Image&, int)>;
Painter one(void (*p)(tk::Image&)) {
  return [p](tk::Image& i, int) { p(i); };
}

}  // namespace

AspectoPersonaje aspectoPersonaje(int i) {
  return {i % 5,
          (i / 5 + 2 * (i % 5)) % 10,
          kSkins[(i * 3 + i / 10) % 10],
          kCloth[(i * 7 + 3 + i / 10) % 10],
          kCloth[(i * 7 + 8 + i / 10) % 10],
          kHair[(i * 5 + i / 6) % 6],
          (i * 3 + i / 8) % 6};
}

void paintBalaLook(tk::Image& img, int tipo) {
  void (*looks[])(tk::Image&) = {paintBala1, paintBala2, paintBala3, paintBala4, paintBala5};
  looks[std::clamp(tipo, 0, 4)](img);
}

void registerMainModeArt(tk::Assets& a) {
  // The player's character, one frame per character of the shop.
  a.addSprite(centred("spr_personaje", 140, 140, 40, {30, 20, 110, 125}, paintCharacter));
  // The five bullet looks (bullet types 1 to 5) and the triple shot.
  const char* balas[] = {"spr_bala_1", "spr_bala_2", "spr_bala_3", "spr_bala_4", "spr_bala_5"};
  for (int b = 0; b < 5; ++b)
    a.addSprite(centred(balas[b], 48, 24, 1, {}, [b](tk::Image& i, int) { paintBalaLook(i, b); }));
  a.addSprite(centred("spr_bala_triple", 40, 20, 1, {}, one(paintBalaTriple)));
  // Enemies.
  a.addSprite(centred("spr_enemigo1", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo1)));
  a.addSprite(centred("spr_enemigo2", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo2)));
  a.addSprite(centred("spr_enemigo3", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo3)));
  a.addSprite(centred("spr_balapopo", 56, 56, 1, {6, 6, 50, 50}, one(paintBalapopo)));
  a.addSprite(
      centred("spr_enemigoGrande", 220, 220, 2, {25, 25, 195, 195}, [](tk::Image& i, int f) {
        if (f == 0)
          paintGrandeBrute(i);
        else
          paintGrandeBeetle(i);
      }));
  a.addSprite(centred("spr_enemigoGrande2", 420, 420, 1, {40, 40, 380, 400}, one(paintBoss)));
  // Pickups and power effects.
  a.addSprite(centred("spr_item", 90, 90, 1, {}, one(paintItem)));
  a.addSprite(centred("spr_power_escudo", 90, 90, 1, {}, one(paintPowerEscudo)));
  a.addSprite(centred("spr_power_bomba", 90, 90, 1, {}, one(paintPowerBomba)));
  a.addSprite(centred("spr_power_meencanta", 90, 90, 1, {}, one(paintPowerMeencanta)));
  a.addSprite(
      centred("spr_power_escolta_miniatura", 90, 90, 1, {}, one(paintPowerEscoltaMiniatura)));
  a.addSprite(centred("spr_power_escudo_activado", 600, 600, 1, {}, one(paintEscudoActivado)));
  a.addSprite(
      centred("spr_power_meencanta_activado", 320, 320, 1, {}, one(paintMeencantaActivado)));
  a.addSprite(centred("spr_power_escolta", 240, 240, 1, {}, one(paintEscolta)));
  // The explosion's particles.
  a.addSprite(centred("spr_explosion_centro", 256, 256, 1, {}, one(paintExplosionCentro)));
  a.addSprite(centred("spr_chispa", 48, 48, 1, {}, one(paintChispa)));
  a.addSprite(centred("spr_humo", 96, 96, 1, {}, one(paintHumo)));
  // The play backgrounds: the default, "una calle mexicana promedio", "una calle peruana
  // promedio".
  a.addSprite({"spr_fondo_juego",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               3,
               {},
               [](tk::Image& i, int f) {
                 if (f % 3 == 1)
                   paintFondoMexico(i);
                 else if (f % 3 == 2)
                   paintFondoPeru(i);
                 else
                   paintFondoCampo(i);
               }});
  // The instructions: the gesture picture and the finger that walks the demonstration path.
  a.addSprite(centred("spr_instucciones", 700, 560, 1, {}, one(paintInstrucciones)));
  a.addSprite({"spr_dedo_instrucciones", 110, 150, 40, 10, 1, {}, one(paintDedo)});
  // The pause.
  a.addSprite(centred("spr_pausa", 120, 120, 1, {}, one(paintPausa)));
  a.addSprite(centred("spr_fondo_pausa", 900, 600, 1, {}, one(paintFondoPausa)));
  a.addSprite(centred("spr_reanudar", 260, 260, 1, {}, one(paintReanudar)));
  // The extra-life offer.
  a.addSprite(centred("spr_fondo_pundos_dobles", 1000, 700, 1, {}, one(paintFondoPuntosDobles)));
  a.addSprite(centred("spr_vida_extra", 520, 200, 1, {}, one(paintVidaExtra)));
  a.addSprite(centred("spr_cerrar", 110, 110, 1, {}, one(paintCerrar)));
}

}  // namespace tronkel::art
