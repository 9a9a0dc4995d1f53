// SPDX-License-Identifier: MIT
// What the main mode's picture files share: the outline ink, the little shapes they all draw
// with, and the painters the registration hands to the sprite table.
#pragma once
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art::mainmode {

inline constexpr double kPi = std::numbers::pi;
// The ink of every outline: a dark plum reads better than black on the bright colours.
inline constexpr Rgba kInk = rgba(34, 22, 44);

// k > 0 lightens towards white, k < 0 darkens towards black; alpha is kept.
inline Rgba shade(Rgba c, double k) {
  return k >= 0 ? mix(c, rgba(255, 255, 255, c.a), k) : mix(c, rgba(0, 0, 0, c.a), -k);
}

inline double smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A stroke along part of a circle, angles in radians (clockwise on the screen), round ends.
inline Shape arc(double cx, double cy, double r, double a0, double a1, double w) {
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
inline Shape horn(Point base, Point ctrl, Point tip, double width) {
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
inline Paint lit(const Shape& s, Rgba c, double light = 0.35, double dark = 0.3) {
  const tk::Box& b = s.bounds;
  double w = b.right - b.left, h = b.bottom - b.top;
  return radial(b.left + w * 0.32, b.top + h * 0.25, std::max(w, h) * 1.05, shade(c, light),
                shade(c, -dark));
}

// A cartoon part: an ink line around it and a lit fill.
inline void part(tk::Image& img, const Shape& s, Rgba c, double ink = 5) {
  fill(img, outline(s, ink), kInk);
  fill(img, s, lit(s, c));
}

// Pulls a whole picture towards a haze colour, so a background stays behind the play.
inline void mute(tk::Image& img, Rgba haze, double k) {
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    img.rgba[i] = uint8_t(img.rgba[i] + (haze.r - img.rgba[i]) * k + 0.5);
    img.rgba[i + 1] = uint8_t(img.rgba[i + 1] + (haze.g - img.rgba[i + 1]) * k + 0.5);
    img.rgba[i + 2] = uint8_t(img.rgba[i + 2] + (haze.b - img.rgba[i + 2]) * k + 0.5);
  }
}

// The characters and their shots.
void paintCharacter(tk::Image& img, int i);
void paintBala1(tk::Image& img);
void paintBala2(tk::Image& img);
void paintBala3(tk::Image& img);
void paintBala4(tk::Image& img);
void paintBala5(tk::Image& img);
void paintBalaTriple(tk::Image& img);

// The enemies and the boss.
void paintEnemigo2(tk::Image& img);
void paintEnemigo1(tk::Image& img);
void paintEnemigo3(tk::Image& img);
void paintBalapopo(tk::Image& img);
void paintGrandeBrute(tk::Image& img);
void paintGrandeBeetle(tk::Image& img);
void paintBoss(tk::Image& img);

// The pickups, the power effects and the play backgrounds.
void paintItem(tk::Image& img);
void paintPowerEscudo(tk::Image& img);
void paintPowerBomba(tk::Image& img);
void paintPowerMeencanta(tk::Image& img);
void paintPowerEscoltaMiniatura(tk::Image& img);
void paintEscudoActivado(tk::Image& img);
void paintMeencantaActivado(tk::Image& img);
void paintEscolta(tk::Image& img);
void paintFondoCampo(tk::Image& img);
void paintFondoMexico(tk::Image& img);
void paintFondoPeru(tk::Image& img);

// The explosion's particles, the instructions, the pause and the extra-life offer.
void paintExplosionCentro(tk::Image& img);
void paintChispa(tk::Image& img);
void paintHumo(tk::Image& img);
void paintInstrucciones(tk::Image& img);
void paintDedo(tk::Image& img);
void paintPausa(tk::Image& img);
void paintFondoPausa(tk::Image& img);
void paintReanudar(tk::Image& img);
void paintFondoPuntosDobles(tk::Image& img);
void paintVidaExtra(tk::Image& img);
void paintCerrar(tk::Image& img);

}  // namespace tronkel::art::mainmode
