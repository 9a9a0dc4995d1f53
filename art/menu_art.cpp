// SPDX-License-Identifier: MIT
// The menus' pictures: the menu scene in its two looks, the buttons and icons of the menu, the
// labels, the speed panel with its bar and hint, the share panel and its seven app buttons, the
// information screen's link buttons, and the 1000-coin offer.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art {

namespace {

constexpr double kPi = std::numbers::pi;

// --- shape helpers ------------------------------------------------------------------------------

// A round badge with a soft shadow, a gradient body, a glossy top and a light rim: the common
// look of the menu's icons.
Shape badge(tk::Image& img, Rgba top, Rgba bottom, double inset = 8) {
  const double W = img.w, H = img.h;
  double r = std::min(W, H) / 2 - inset;
  Shape body = circle(W / 2, H / 2 - 2, r);
  glow(img, offset(body, 0, 5), rgba(0, 0, 0, 110), 6);
  fill(img, body, vertical(H / 2 - r, top, H / 2 + r, bottom));
  fill(img, intersect(body, ellipse(W / 2, H / 2 - r * 0.55, r * 0.8, r * 0.45)),
       rgba(255, 255, 255, 55));
  fill(img, inner(body, 5), rgba(255, 255, 255, 220));
  return body;
}

// A rounded tile in the look of a phone app icon.
Shape tile(tk::Image& img, const Paint& paint, double inset = 10) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(inset, inset, W - inset, H - inset - 4, (W - 2 * inset) * 0.24);
  glow(img, offset(body, 0, 5), rgba(0, 0, 0, 100), 6);
  fill(img, body, paint);
  fill(img, intersect(body, rect(0, inset, W, H * 0.42)), rgba(255, 255, 255, 34));
  fill(img, inner(body, 3), rgba(255, 255, 255, 150));
  return body;
}

// A plump rounded button body with a darker base under it.
Shape pill(tk::Image& img, Rgba top, Rgba bottom, Rgba base) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(8, 6, W - 8, H - 14, (H - 20) * 0.45);
  glow(img, offset(body, 0, 6), rgba(0, 0, 0, 100), 7);
  fill(img, offset(body, 0, 6), base);
  fill(img, body, vertical(6, top, H - 14, bottom));
  fill(img, intersect(body, roundRect(24, 12, W - 24, H * 0.42, H * 0.18)),
       rgba(255, 255, 255, 60));
  fill(img, inner(body, 5), rgba(255, 255, 255, 200));
  return body;
}

// --- the menu scene -----------------------------------------------------------------------------

// Frame 0: a sunny valley with a road winding toward far mountains. Frame 1: the same valley at
// night under a big moon, with a lit town on the hills. The top stays dark enough for the
// title's white letters. A veil lightly darkens the whole for the screens with more text.
void paintScene(tk::Image& img, int variant, double veil) {
  const double W = img.w, H = img.h;
  bool night = variant == 1;
  if (night)
    fillAll(img, verticalStops(
                     0, H * 0.7,
                     {rgba(8, 10, 38), rgba(30, 22, 80), rgba(80, 40, 120), rgba(150, 70, 120)}));
  else
    fillAll(img, verticalStops(0, H * 0.72,
                               {rgba(18, 52, 130), rgba(46, 110, 200), rgba(120, 190, 240),
                                rgba(210, 236, 250)}));
  if (night) {
    for (uint32_t i = 0; i < 220; ++i) {
      double x = hash01(i, 31) * W, y = hash01(i, 32) * H * 0.55;
      fill(img, circle(x, y, 0.8 + 2.2 * hash01(i, 33)),
           rgba(255, 250, 230, uint8_t(80 + 170 * hash01(i, 34))));
    }
    glow(img, circle(W * 0.2, H * 0.24, 95), rgba(255, 240, 200, 90), 220);
    fill(img, circle(W * 0.2, H * 0.24, 95),
         radial(W * 0.19, H * 0.22, 110, rgba(255, 252, 235), rgba(230, 220, 190)));
    for (int k = 0; k < 5; ++k)  // craters
      fill(img,
           circle(W * 0.2 - 40 + 70 * hash01(k, 41), H * 0.24 - 40 + 70 * hash01(k, 42),
                  8 + 12 * hash01(k, 43)),
           rgba(200, 190, 160, 120));
  } else {
    glow(img, circle(W * 0.16, H * 0.2, 80), rgba(255, 240, 170, 140), 220);
    fill(img, circle(W * 0.16, H * 0.2, 80), rgba(255, 246, 200));
    // Clouds: puffs of circles on a flat base, each filled on its own so the painting stays
    // quick.
    for (int c = 0; c < 5; ++c) {
      double cx = 380 + c * 360 + 80 * hash01(c, 21), cy = 230 + 150 * hash01(c, 22);
      Rgba white = rgba(255, 255, 255, 175);
      fill(img, roundRect(cx - 150, cy - 10, cx + 150, cy + 34, 22), white);
      for (int p = 0; p < 4; ++p) {
        double r = 40 + 12 * (p % 3);
        double px = cx + (p - 1.5) * 62, py = cy - (p == 1 || p == 2 ? 22 : 0);
        fill(img, subtract(circle(px, py, r), rect(cx - 150, cy - 10, cx + 150, cy + 34)), white);
      }
    }
  }
  // Far mountains with snowy tops.
  auto far = [&](double x) {
    return H * 0.56 - 150 * std::pow(std::abs(std::sin(x / 330 + 0.6)), 1.6) -
           50 * std::sin(x / 120);
  };
  fill(img, terrain(far, 0, W, H),
       night ? vertical(H * 0.3, rgba(60, 40, 100), H * 0.7, rgba(36, 26, 70))
             : vertical(H * 0.3, rgba(110, 130, 180), H * 0.7, rgba(80, 100, 150)));
  if (!night)
    fill(img, intersect(terrain(far, 0, W, H), rect(0, 0, W, H * 0.43)), rgba(250, 252, 255, 220));
  // Hills, and on the night frame a town of lit windows on them.
  auto hills = [&](double x) {
    return H * 0.68 - 70 * std::sin(x / 280 + 2) - 30 * std::sin(x / 90);
  };
  fill(img, terrain(hills, 0, W, H),
       night ? vertical(H * 0.55, rgba(30, 50, 70), H, rgba(14, 24, 40))
             : vertical(H * 0.55, rgba(80, 160, 90), H, rgba(40, 110, 60)));
  if (night) {
    for (uint32_t i = 0; i < 26; ++i) {
      double x = 60 + i * 72 + 20 * hash01(i, 51), w = 40 + 30 * hash01(i, 52);
      double top = hills(x) - 40 - 90 * hash01(i, 53);
      fill(img, rect(x, top, x + w, hills(x) + 30), rgba(20, 24, 44));
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
          if (hash01(i * 16 + r * 4 + c, 54) > 0.45 && top + 12 + r * 22 < hills(x) + 10)
            fill(img,
                 rect(x + 6 + c * (w - 12) / 3, top + 12 + r * 22, x + 6 + c * (w - 12) / 3 + 8,
                      top + 24 + r * 22),
                 rgba(255, 214, 120, 230));
    }
  }
  // The meadow in front with a road winding away.
  auto meadow = [&](double x) { return H * 0.8 - 30 * std::sin(x / 240 + 4); };
  fill(img, terrain(meadow, 0, W, H),
       night ? vertical(H * 0.75, rgba(24, 60, 50), H, rgba(10, 30, 26))
             : vertical(H * 0.75, rgba(110, 190, 80), H, rgba(56, 130, 50)));
  fill(img,
       polygon({{W * 0.47, meadow(W * 0.47) + 4},
                {W * 0.53, meadow(W * 0.53) + 4},
                {W * 0.7, H},
                {W * 0.3, H}}),
       night ? vertical(H * 0.8, rgba(60, 56, 70), H, rgba(40, 36, 50))
             : vertical(H * 0.8, rgba(220, 190, 140), H, rgba(190, 150, 100)));
  // Trees along the meadow.
  for (int t = 0; t < 7; ++t) {
    double tx = 90 + t * 290 + 60 * hash01(t, 61);
    if (std::abs(tx - W / 2) < 220) continue;
    double ty = meadow(tx) + 10, s = 0.8 + 0.5 * hash01(t, 62);
    fill(img, rect(tx - 8 * s, ty - 60 * s, tx + 8 * s, ty), rgba(90, 60, 40));
    Rgba leaf = night ? rgba(20, 70, 50) : rgba(40, 120, 50);
    fill(img, circle(tx, ty - 90 * s, 46 * s), leaf);
    fill(img, circle(tx - 30 * s, ty - 66 * s, 32 * s), leaf);
    fill(img, circle(tx + 30 * s, ty - 66 * s, 32 * s), leaf);
    fill(img, circle(tx - 10 * s, ty - 104 * s, 22 * s), rgba(255, 255, 255, night ? 12 : 30));
  }
  // A darker band behind the title.
  fill(img, rect(0, 0, W, 200), vertical(0, rgba(0, 0, 30, 90), 200, rgba(0, 0, 30, 0)));
  if (veil > 0) fill(img, rect(0, 0, W, H), rgba(0, 0, 20, uint8_t(255 * veil)));
}

// --- the menu's buttons -------------------------------------------------------------------------

void paintPlay(tk::Image& img, Rgba top, Rgba bottom, Rgba base) {
  const double H = img.h;
  pill(img, top, bottom, base);
  double cx = 62, cy = H / 2 - 4;
  fill(img, circle(cx, cy, 36), rgba(255, 255, 255, 235));
  fill(img, triangle({cx - 12, cy - 20}, {cx - 12, cy + 20}, {cx + 22, cy}), bottom);
}

void paintShop(tk::Image& img) {
  badge(img, rgba(255, 190, 70), rgba(230, 110, 20));
  const double c = img.w / 2.0;
  // A shopping bag with two handles.
  Shape bag = roundRect(c - 38, c - 18, c + 38, c + 44, 10);
  fill(img, bag, rgba(255, 255, 255));
  fill(img, outline(roundRect(c - 22, c - 46, c - 2, c - 4, 10), 7), rgba(255, 255, 255));
  fill(img, outline(roundRect(c + 2, c - 46, c + 22, c - 4, 10), 7), rgba(255, 255, 255));
  fill(img, star(c, c + 14, 18), rgba(240, 130, 30));
}

void paintInfo(tk::Image& img) {
  badge(img, rgba(90, 170, 255), rgba(30, 90, 200));
  const double c = img.w / 2.0;
  fill(img, circle(c, c - 34, 11), rgba(255, 255, 255));
  fill(img, roundRect(c - 10, c - 14, c + 10, c + 42, 5), rgba(255, 255, 255));
  fill(img, roundRect(c - 22, c + 34, c + 22, c + 46, 4), rgba(255, 255, 255));
}

void paintShare(tk::Image& img) {
  badge(img, rgba(110, 220, 130), rgba(30, 150, 80));
  const double c = img.w / 2.0;
  Point a{c - 28, c}, b{c + 26, c - 28}, d{c + 26, c + 28};
  fill(img, capsule(a, b, 8), rgba(255, 255, 255));
  fill(img, capsule(a, d, 8), rgba(255, 255, 255));
  for (Point p : {a, b, d}) fill(img, circle(p.x, p.y, 15), rgba(255, 255, 255));
}

// Frame 0 sound on (waves), frame 1 sound off (a cross).
void paintSound(tk::Image& img, int frame) {
  if (frame == 0)
    badge(img, rgba(190, 120, 250), rgba(110, 50, 190));
  else
    badge(img, rgba(170, 170, 180), rgba(100, 100, 112));
  const double c = img.w / 2.0;
  Shape speaker =
      unite(rect(c - 42, c - 14, c - 20, c + 14),
            polygon({{c - 22, c - 14}, {c + 2, c - 36}, {c + 2, c + 36}, {c - 22, c + 14}}));
  fill(img, speaker, rgba(255, 255, 255));
  if (frame == 0) {
    for (int k = 0; k < 2; ++k) {
      double r = 20 + k * 16;
      Shape arc = intersect(outline(circle(c + 6, c, r), 7), rect(c + 14, c - 60, c + 80, c + 60));
      fill(img, arc, rgba(255, 255, 255));
    }
  } else {
    fill(img, capsule({c + 16, c - 18}, {c + 48, c + 18}, 9), rgba(230, 50, 60));
    fill(img, capsule({c + 16, c + 18}, {c + 48, c - 18}, 9), rgba(230, 50, 60));
  }
}

void paintUser(tk::Image& img) {
  badge(img, rgba(255, 230, 120), rgba(230, 170, 40), 6);
  const double c = img.w / 2.0;
  fill(img, circle(c, c - 18, 22), rgba(90, 60, 30));
  fill(img, intersect(ellipse(c, c + 40, 42, 34), circle(c, c - 2, img.w / 2.0 - 12)),
       rgba(90, 60, 30));
  // A small pencil: the name can be changed here.
  fill(img, capsule({c + 26, c + 28}, {c + 48, c + 6}, 10), rgba(255, 255, 255));
}

void paintGear(tk::Image& img) {
  const double W = img.w, c = W / 2.0;
  Shape gear = circle(c, c, 44);
  for (int t = 0; t < 8; ++t) gear = unite(gear, turnedRect(c, c, 22, 118, t * kPi / 8));
  glow(img, offset(gear, 0, 5), rgba(0, 0, 0, 110), 6);
  fill(img, gear, vertical(c - 60, rgba(200, 210, 225), c + 60, rgba(110, 120, 140)));
  fill(img, inner(gear, 4), rgba(255, 255, 255, 160));
  fill(img, circle(c, c, 18), rgba(60, 66, 84));
  fill(img, outline(circle(c, c, 30), 4), rgba(255, 255, 255, 120));
}

// --- labels -------------------------------------------------------------------------------------

void paintTrophy(tk::Image& img, double cx, double cy, Rgba gold, Rgba dark) {
  fill(img, intersect(circle(cx, cy - 18, 26), rect(cx - 30, cy - 18, cx + 30, cy + 14)), gold);
  fill(img, rect(cx - 26, cy - 36, cx + 26, cy - 18), gold);
  fill(img, outline(circle(cx - 26, cy - 18, 10), 5), gold);
  fill(img, outline(circle(cx + 26, cy - 18, 10), 5), gold);
  fill(img, rect(cx - 5, cy + 6, cx + 5, cy + 22), dark);
  fill(img, roundRect(cx - 20, cy + 20, cx + 20, cy + 32, 4), dark);
  fill(img, star(cx, cy - 18, 11), rgba(255, 255, 255, 200));
}

void paintCoins(tk::Image& img, double cx, double cy) {
  for (int k = 0; k < 3; ++k) {
    double y = cy + 24 - k * 16;
    fill(img, ellipse(cx, y + 6, 30, 11), rgba(170, 110, 10));
    fill(img, ellipse(cx, y, 30, 11),
         vertical(y - 12, rgba(255, 230, 110), y + 12, rgba(230, 170, 30)));
  }
  fill(img, circle(cx + 14, cy - 22, 24), rgba(200, 130, 10));
  fill(img, circle(cx + 14, cy - 24, 24),
       vertical(cy - 48, rgba(255, 236, 120), cy, rgba(235, 170, 30)));
  fill(img, outline(circle(cx + 14, cy - 24, 17), 3), rgba(200, 130, 10));
}

// Frames: 0 personal best, 1 coins, 2 season best; 3 and 4 the hidden mode's two bests; 5 the
// Zorvo mode's best.
void paintLabel(tk::Image& img, int frame) {
  const double W = img.w, H = img.h;
  bool hidden = frame == 3 || frame == 4, zorvo = frame == 5;
  Shape plate = roundRect(6, 6, W - 6, H - 10, 30);
  glow(img, offset(plate, 0, 5), rgba(0, 0, 0, 100), 7);
  fill(img, plate,
       hidden  ? vertical(6, rgba(236, 220, 255), H - 10, rgba(196, 170, 236))
       : zorvo ? vertical(6, rgba(255, 234, 240), H - 10, rgba(246, 190, 206))
               : vertical(6, rgba(255, 252, 236), H - 10, rgba(238, 226, 190)));
  Rgba rim = hidden ? rgba(110, 60, 170) : zorvo ? rgba(200, 50, 100) : rgba(200, 140, 40);
  fill(img, inner(plate, 5), rim);
  // The icon's disc on the left.
  double cx = 60, cy = H / 2 - 2;
  fill(img, circle(cx, cy, 44),
       hidden  ? rgba(80, 40, 130)
       : zorvo ? rgba(150, 30, 80)
               : rgba(40, 70, 140));
  fill(img, inner(circle(cx, cy, 44), 3), rgba(255, 255, 255, 140));
  Rgba gold = rgba(255, 206, 60), dark = rgba(190, 120, 20);
  switch (frame) {
    case 0:
    case 3:
      paintTrophy(img, cx, cy + 2, gold, dark);
      break;
    case 1:
      paintCoins(img, cx - 6, cy + 2);
      break;
    case 5:
      fill(img, heart(cx, cy, 27),
           radial(cx - 8, cy - 10, 34, rgba(255, 160, 190), rgba(220, 20, 70)));
      fill(img, ellipse(cx - 10, cy - 8, 6, 4), rgba(255, 255, 255, 170));
      break;
    default:
      fill(img, star(cx, cy, 36), gold);
      fill(img, star(cx, cy, 20), rgba(255, 240, 160));
      break;
  }
  // A thin rule under the caption.
  fill(img, roundRect(124, 52, W - 24, 55, 1.5), withAlpha(rim, 0.5));
}

// The hidden mode's ribbon over a label's icon: purple with notched ends and a light edge.
void paintRibbon(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape band =
      polygon({{2, 4}, {W - 2, 4}, {W - 14, H / 2}, {W - 2, H - 4}, {2, H - 4}, {14, H / 2}});
  glow(img, offset(band, 0, 3), rgba(0, 0, 0, 90), 3);
  fill(img, band, vertical(4, rgba(150, 90, 230), H - 4, rgba(80, 30, 150)));
  fill(img, inner(band, 2), rgba(255, 230, 140, 220));
}

// --- the speed panel ----------------------------------------------------------------------------

// A yellow arrow that points down and to the left, at the button it stands beside.
void paintHint(tk::Image& img) {
  const double W = img.w, c = W / 2.0;
  double a = 3 * kPi / 4;  // toward the lower left
  double ca = std::cos(a), sa = std::sin(a);
  auto p = [&](double u, double v) { return Point{c + u * ca - v * sa, c + u * sa + v * ca}; };
  Shape arrow =
      polygon({p(46, 0), p(6, -34), p(6, -14), p(-44, -14), p(-44, 14), p(6, 14), p(6, 34)});
  glow(img, arrow, rgba(255, 255, 180, 160), 10);
  fill(img, outline(arrow, 6), rgba(120, 60, 0));
  fill(img, arrow, vertical(c - 50, rgba(255, 250, 150), c + 50, rgba(255, 180, 20)));
}

void paintPanel(tk::Image& img, Rgba header) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(10, 10, W - 10, H - 16, 46);
  glow(img, offset(panel, 0, 8), rgba(0, 0, 0, 140), 12);
  fill(img, panel, vertical(10, rgba(255, 255, 255), H - 16, rgba(226, 234, 246)));
  fill(img, intersect(panel, rect(0, 0, W, 100)), header);
  fill(img, intersect(panel, rect(0, 96, W, 104)), withAlpha(header, 0.5));
  fill(img, inner(panel, 8), rgba(40, 70, 140));
  fill(img, outline(roundRect(26, 26, W - 26, H - 32, 32), 2), rgba(255, 255, 255, 140));
}

// The six steps of the bar: slow green on the left to fast red on the right.
void paintSpeedBar(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape track = roundRect(2, H / 2 - 11, W - 2, H / 2 + 11, 11);
  fill(img, offset(track, 0, 2), rgba(0, 0, 0, 90));
  fill(img, track, horizontal(0, rgba(70, 200, 90), W, rgba(240, 70, 50)));
  fill(img, inner(track, 3), rgba(0, 0, 0, 120));
  for (int k = 0; k < 6; ++k) {
    double x = W / 2 - 200 + k * 80;
    fill(img, roundRect(x - 3, 2, x + 3, H - 2, 3), rgba(40, 40, 60));
  }
}

void paintMarker(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape knob = roundRect(5, 4, W - 5, H - 6, 14);
  glow(img, offset(knob, 0, 3), rgba(0, 0, 0, 120), 4);
  fill(img, knob, vertical(4, rgba(255, 255, 255), H - 6, rgba(200, 210, 230)));
  fill(img, inner(knob, 4), rgba(40, 70, 140));
  for (int k = -1; k <= 1; ++k)
    fill(img, rect(W / 2 - 9, H / 2 + k * 10 - 1.5, W / 2 + 9, H / 2 + k * 10 + 1.5),
         rgba(40, 70, 140));
}

void paintClose(tk::Image& img) {
  badge(img, rgba(250, 100, 100), rgba(200, 30, 40), 4);
  const double c = img.w / 2.0, r = img.w * 0.2;
  fill(img, capsule({c - r, c - r}, {c + r, c + r}, 11), rgba(255, 255, 255));
  fill(img, capsule({c - r, c + r}, {c + r, c - r}, 11), rgba(255, 255, 255));
}

// The language switch: a dark pill with a light rim; its two letters pairs are written on it.
void paintLanguageSwitch(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape pill = roundRect(4, 4, W - 4, H - 8, (H - 12) / 2);
  glow(img, offset(pill, 0, 4), rgba(0, 0, 0, 120), 6);
  fill(img, pill, vertical(4, rgba(70, 100, 170), H - 8, rgba(30, 50, 110)));
  fill(img, outline(pill, 4), rgba(255, 255, 255, 210));
}

void paintPlusMinus(tk::Image& img, bool plus) {
  if (plus)
    badge(img, rgba(110, 220, 120), rgba(30, 150, 60), 6);
  else
    badge(img, rgba(255, 180, 90), rgba(220, 110, 20), 6);
  const double c = img.w / 2.0, r = img.w * 0.24;
  fill(img, roundRect(c - r, c - 9, c + r, c + 9, 6), rgba(255, 255, 255));
  if (plus) fill(img, roundRect(c - 9, c - r, c + 9, c + r, 6), rgba(255, 255, 255));
}

// --- sharing and links --------------------------------------------------------------------------

Shape bubble(double cx, double cy, double r) {
  return unite(circle(cx, cy, r),
               triangle({cx - r * 0.8, cy + r * 0.4}, {cx - r * 0.2, cy + r * 0.9},
                        {cx - r * 1.05, cy + r * 1.05}));
}

// A plain bird of two ellipses and a beak.
Shape bird(double cx, double cy, double s) {
  Shape body = ellipse(cx, cy + 6 * s, 30 * s, 20 * s);
  Shape head = circle(cx + 22 * s, cy - 10 * s, 13 * s);
  Shape wing = ellipse(cx - 8 * s, cy - 6 * s, 22 * s, 10 * s);
  Shape beak =
      triangle({cx + 33 * s, cy - 14 * s}, {cx + 46 * s, cy - 8 * s}, {cx + 32 * s, cy - 4 * s});
  Shape tail = triangle({cx - 26 * s, cy}, {cx - 46 * s, cy - 14 * s}, {cx - 40 * s, cy + 10 * s});
  return unite(unite(body, head), unite(unite(wing, beak), tail));
}

Shape letterF(double cx, double cy, double s) {
  return unite(unite(roundRect(cx - 8 * s, cy - 28 * s, cx + 6 * s, cy + 40 * s, 3 * s),
                     roundRect(cx - 8 * s, cy - 36 * s, cx + 26 * s, cy - 22 * s, 7 * s)),
               rect(cx - 22 * s, cy - 6 * s, cx + 22 * s, cy + 8 * s));
}

Shape camera(double cx, double cy, double s) {
  return unite(
      outline(roundRect(cx - 36 * s, cy - 36 * s, cx + 36 * s, cy + 36 * s, 18 * s), 8 * s),
      unite(outline(circle(cx, cy, 16 * s), 8 * s), circle(cx + 22 * s, cy - 22 * s, 5 * s)));
}

Shape globe(double cx, double cy, double s) {
  double r = 38 * s;
  Shape g = outline(circle(cx, cy, r), 6 * s);
  g = unite(g, outline(ellipse(cx, cy, r * 0.45, r), 5 * s));
  g = unite(g, rect(cx - r, cy - 2.5 * s, cx + r, cy + 2.5 * s));
  Shape band = unite(rect(cx - r, cy - r * 0.5 - 2.5 * s, cx + r, cy - r * 0.5 + 2.5 * s),
                     rect(cx - r, cy + r * 0.5 - 2.5 * s, cx + r, cy + r * 0.5 + 2.5 * s));
  return unite(g, intersect(band, circle(cx, cy, r)));
}

Shape playScreen(double cx, double cy, double s) {
  return subtract(
      roundRect(cx - 42 * s, cy - 30 * s, cx + 42 * s, cy + 30 * s, 16 * s),
      triangle({cx - 12 * s, cy - 16 * s}, {cx - 12 * s, cy + 16 * s}, {cx + 18 * s, cy}));
}

// The seven share buttons, each in the colour of its app with a plain sign of what it does.
void paintShareApp(tk::Image& img, int frame) {
  const double W = img.w, c = W / 2.0 - 2, s = W / 170.0;
  Rgba white = rgba(255, 255, 255);
  switch (frame) {
    case 0: {  // a chat for players: a game pad
      tile(img, vertical(0, rgba(120, 130, 250), W, rgba(80, 90, 220)));
      Shape pad = roundRect(c - 44 * s, c - 22 * s, c + 44 * s, c + 24 * s, 22 * s);
      fill(img, pad, white);
      fill(img, rect(c - 30 * s, c - 3 * s, c - 12 * s, c + 3 * s), rgba(80, 90, 220));
      fill(img, rect(c - 24 * s, c - 9 * s, c - 18 * s, c + 9 * s), rgba(80, 90, 220));
      fill(img, circle(c + 18 * s, c - 2 * s, 5 * s), rgba(80, 90, 220));
      fill(img, circle(c + 30 * s, c + 8 * s, 5 * s), rgba(80, 90, 220));
      break;
    }
    case 1: {  // messages: a green bubble with a handset
      tile(img, vertical(0, rgba(90, 220, 120), W, rgba(30, 170, 80)));
      fill(img, outline(bubble(c, c - 4 * s, 40 * s), 7 * s), white);
      fill(img, capsule({c - 14 * s, c - 18 * s}, {c + 14 * s, c + 10 * s}, 12 * s), white);
      break;
    }
    case 2: {  // a paper plane
      tile(img, vertical(0, rgba(90, 190, 250), W, rgba(30, 140, 220)));
      fill(img,
           triangle({c - 44 * s, c - 2 * s}, {c + 44 * s, c - 36 * s}, {c + 20 * s, c + 38 * s}),
           white);
      fill(img, triangle({c - 6 * s, c + 8 * s}, {c + 44 * s, c - 36 * s}, {c + 2 * s, c + 34 * s}),
           rgba(200, 230, 250));
      break;
    }
    case 3:  // a page of friends: a bold f
      tile(img, vertical(0, rgba(70, 110, 210), W, rgba(40, 80, 170)));
      fill(img, letterF(c + 4 * s, c + 4 * s, 1.1 * s), white);
      break;
    case 4: {  // a bubble with a spark
      tile(img, verticalStops(0, W, {rgba(60, 140, 255), rgba(150, 80, 250), rgba(250, 90, 140)}));
      fill(img, bubble(c, c - 4 * s, 42 * s), white);
      fill(img,
           polygon({{c - 24 * s, c + 8 * s},
                    {c - 6 * s, c - 14 * s},
                    {c + 4 * s, c - 2 * s},
                    {c + 24 * s, c - 16 * s},
                    {c + 6 * s, c + 8 * s},
                    {c - 4 * s, c - 4 * s}}),
           rgba(120, 90, 250));
      break;
    }
    case 5:  // a bird
      tile(img, vertical(0, rgba(110, 200, 255), W, rgba(40, 150, 230)));
      fill(img, bird(c - 2 * s, c + 4 * s, 1.05 * s), white);
      break;
    default:  // photos: a camera
      tile(img, verticalStops(0, W, {rgba(250, 200, 80), rgba(240, 80, 110), rgba(150, 60, 200)}));
      fill(img, camera(c, c, 1.0 * s), white);
      break;
  }
}

// The maker's pages: 0 photos, 1 the bird, 2 friends, 3 the web, 4 videos.
void paintLink(tk::Image& img, int frame) {
  const double W = img.w, c = W / 2.0 - 2, s = W / 170.0;
  Rgba white = rgba(255, 255, 255);
  switch (frame) {
    case 0:
      tile(img, verticalStops(0, W, {rgba(250, 200, 80), rgba(240, 80, 110), rgba(150, 60, 200)}));
      fill(img, camera(c, c, s), white);
      break;
    case 1:
      tile(img, vertical(0, rgba(110, 200, 255), W, rgba(40, 150, 230)));
      fill(img, bird(c - 2 * s, c + 4 * s, 1.05 * s), white);
      break;
    case 2:
      tile(img, vertical(0, rgba(70, 110, 210), W, rgba(40, 80, 170)));
      fill(img, letterF(c + 4 * s, c + 4 * s, 1.1 * s), white);
      break;
    case 3:
      tile(img, vertical(0, rgba(80, 200, 180), W, rgba(20, 130, 130)));
      fill(img, globe(c, c, s), white);
      break;
    default:
      tile(img, vertical(0, rgba(255, 90, 80), W, rgba(210, 30, 30)));
      fill(img, playScreen(c, c, s), white);
      break;
  }
}

void paintBack(tk::Image& img) {
  const double W = img.w, H = img.h;
  pill(img, rgba(90, 170, 255), rgba(30, 90, 200), rgba(16, 50, 130));
  double cy = H / 2 - 4;
  Shape arrow = unite(triangle({W * 0.22, cy}, {W * 0.46, cy - 30}, {W * 0.46, cy + 30}),
                      roundRect(W * 0.44, cy - 11, W * 0.78, cy + 11, 6));
  fill(img, arrow, rgba(255, 255, 255));
}

// The coin offer: a heap of coins with a video's play sign; "+1000" is written under it.
void paintThousand(tk::Image& img) {
  const double W = img.w;
  double cx = W / 2;
  glow(img, circle(cx + 10, 80, 58), rgba(255, 230, 120, 110), 18);
  for (int k = 0; k < 4; ++k) {
    double y = 112 - k * 16, x = cx - 40 + (k % 2) * 6;
    fill(img, ellipse(x, y + 7, 44, 14), rgba(170, 110, 10));
    fill(img, ellipse(x, y, 44, 14),
         vertical(y - 14, rgba(255, 232, 120), y + 14, rgba(230, 170, 30)));
  }
  Shape coin = circle(cx + 34, 66, 46);
  fill(img, offset(coin, 0, 5), rgba(170, 100, 10));
  fill(img, coin, radial(cx + 24, 52, 60, rgba(255, 244, 160), rgba(236, 170, 30)));
  fill(img, outline(circle(cx + 34, 66, 34), 4), rgba(200, 130, 10));
  // The play sign of a video on the coin.
  fill(img, triangle({cx + 22, 46}, {cx + 22, 86}, {cx + 56, 66}), rgba(220, 60, 40));
  fill(img, roundRect(14, 136, W - 14, 190, 27), rgba(200, 40, 60, 235));
  fill(img, inner(roundRect(14, 136, W - 14, 190, 27), 3), rgba(255, 255, 255, 180));
}

}  // namespace

void registerMenuArt(tk::Assets& a) {
  // The menu scene, frame 1 for the menu-background code; a veiled copy behind other screens.
  a.addSprite({"spr_fondo_menu",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               2,
               {},
               [](tk::Image& i, int f) { paintScene(i, f, 0); }});
  a.addSprite({"spr_fondo_menus",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               2,
               {},
               [](tk::Image& i, int f) { paintScene(i, f, 0.22); }});
  // Buttons and icons of the menu.
  a.addSprite(centred("spr_boton_play", 300, 170, 1, [](tk::Image& i, int) {
    paintPlay(i, rgba(120, 230, 90), rgba(40, 160, 50), rgba(20, 100, 30));
  }));
  a.addSprite(centred("spr_boton_play_oculto", 260, 150, 1, [](tk::Image& i, int) {
    paintPlay(i, rgba(170, 110, 240), rgba(90, 40, 170), rgba(50, 20, 110));
  }));
  a.addSprite(centred("spr_boton_play_zorvo", 260, 150, 1, [](tk::Image& i, int) {
    paintPlay(i, rgba(255, 130, 170), rgba(210, 50, 100), rgba(140, 20, 60));
  }));
  a.addSprite(centred("spr_tienda", 160, 160, 1, [](tk::Image& i, int) { paintShop(i); }));
  a.addSprite(centred("spr_info", 160, 160, 1, [](tk::Image& i, int) { paintInfo(i); }));
  a.addSprite(centred("spr_compartir", 160, 160, 1, [](tk::Image& i, int) { paintShare(i); }));
  a.addSprite(centred("spr_sonido", 160, 160, 2, paintSound));
  a.addSprite(centred("spr_user", 140, 140, 1, [](tk::Image& i, int) { paintUser(i); }));
  a.addSprite(centred("spr_configuracion", 150, 150, 1, [](tk::Image& i, int) { paintGear(i); }));
  a.addSprite(centred("spr_etiqueta", 480, 130, 6, paintLabel));
  a.addSprite(centred("spr_cinta_modo", 150, 40, 1, [](tk::Image& i, int) { paintRibbon(i); }));
  // The speed panel: it covers its three buttons, so a touch on them keeps it open.
  a.addSprite(centred("spr_tutorial", 120, 120, 1, [](tk::Image& i, int) { paintHint(i); }));
  // The panel reaches down past the speed bar for the two volume bars; it stands where the
  // speed panel always stood, so its origin is 290 from its top.
  tk::SpriteDef panel = centred("spr_fondo_control_veloc", 820, 800, 1,
                                [](tk::Image& i, int) { paintPanel(i, rgba(120, 190, 255)); });
  panel.oy = 290;
  a.addSprite(panel);
  a.addSprite(centred("spr_barra_velo", 480, 40, 1, [](tk::Image& i, int) { paintSpeedBar(i); }));
  a.addSprite(centred("spr_seleccV", 44, 84, 1, [](tk::Image& i, int) { paintMarker(i); }));
  a.addSprite(centred("spr_cerrar_conf", 96, 96, 1, [](tk::Image& i, int) { paintClose(i); }));
  a.addSprite(
      centred("spr_mas_vel", 140, 140, 1, [](tk::Image& i, int) { paintPlusMinus(i, true); }));
  a.addSprite(
      centred("spr_menos_vel", 140, 140, 1, [](tk::Image& i, int) { paintPlusMinus(i, false); }));
  a.addSprite(
      centred("spr_boton_idioma", 200, 84, 1, [](tk::Image& i, int) { paintLanguageSwitch(i); }));
  // Sharing: the panel covers the seven buttons and their captions.
  a.addSprite(centred("spr_fondo_share", 1500, 400, 1,
                      [](tk::Image& i, int) { paintPanel(i, rgba(130, 220, 150)); }));
  a.addSprite(centred("spr_compartir_app", 170, 170, 7, paintShareApp));
  // The desktop's question before quitting: its panel and its two answers (Sí green, No red).
  a.addSprite(centred("spr_fondo_salir", 760, 420, 1,
                      [](tk::Image& i, int) { paintPanel(i, rgba(255, 190, 110)); }));
  a.addSprite(centred("spr_boton_salir", 260, 130, 2, [](tk::Image& i, int f) {
    if (f == 0)
      pill(i, rgba(120, 230, 90), rgba(40, 160, 50), rgba(20, 100, 30));
    else
      pill(i, rgba(250, 120, 110), rgba(200, 40, 50), rgba(130, 20, 30));
  }));
  // The information screen.
  a.addSprite(centred("spr_redes", 230, 230, 5, paintLink));
  a.addSprite(centred("spr_atras", 180, 130, 1, [](tk::Image& i, int) { paintBack(i); }));
  // The 1000-coin offer.
  a.addSprite(centred("spr_mill_puntos", 240, 200, 1, [](tk::Image& i, int) { paintThousand(i); }));
}

}  // namespace tronkel::art
