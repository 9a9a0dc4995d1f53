// SPDX-License-Identifier: MIT
// The after-game screens' pictures: their backgrounds, play again and menu buttons, the season
// table's boards (main and hidden), the turning loading mark, and the rate prompt with its two
// answers.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>
#include <numbers>
#include <vector>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art {

namespace {

constexpr double kPi = std::numbers::pi;

// A round button with a soft shadow, a gradient body, a glossy cap and a light rim.
void badge(tk::Image& img, Rgba top, Rgba bottom) {
  const double W = img.w, H = img.h;
  double r = std::min(W, H) / 2 - 12;
  Shape body = circle(W / 2, H / 2 - 4, r);
  glow(img, offset(body, 0, 7), rgba(0, 0, 0, 120), 8);
  fill(img, offset(body, 0, 6), mix(bottom, rgba(0, 0, 0), 0.35));
  fill(img, body, vertical(H / 2 - r, top, H / 2 + r, bottom));
  fill(img, intersect(body, ellipse(W / 2, H / 2 - r * 0.55, r * 0.78, r * 0.42)),
       rgba(255, 255, 255, 60));
  fill(img, inner(body, 7), rgba(255, 255, 255, 225));
}

// A wide rounded answer button with a darker base under it.
void pill(tk::Image& img, Rgba top, Rgba bottom) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(8, 6, W - 8, H - 14, (H - 20) * 0.45);
  glow(img, offset(body, 0, 6), rgba(0, 0, 0, 110), 7);
  fill(img, offset(body, 0, 6), mix(bottom, rgba(0, 0, 0), 0.4));
  fill(img, body, vertical(6, top, H - 14, bottom));
  fill(img, intersect(body, roundRect(24, 12, W - 24, H * 0.42, H * 0.18)),
       rgba(255, 255, 255, 60));
  fill(img, inner(body, 5), rgba(255, 255, 255, 210));
}

// Dusk over a city skyline: the after-game screen stays calm and dark behind its white text.
// The hidden mode's screen has the same city under a night of its own colours.
void paintBackground(tk::Image& img, std::vector<Rgba> sky) {
  const double W = img.w, H = img.h;
  fillAll(img, verticalStops(0, H, std::move(sky)));
  for (uint32_t i = 0; i < 160; ++i) {
    double x = hash01(i, 51) * W, y = hash01(i, 52) * H * 0.45;
    fill(img, circle(x, y, 0.8 + 1.8 * hash01(i, 53)),
         rgba(255, 250, 230, uint8_t(60 + 150 * hash01(i, 54))));
  }
  glow(img, circle(W * 0.74, H * 0.9, 160), rgba(255, 200, 120, 110), 320);
  // Two rows of buildings, the nearer darker, with a few lit windows.
  for (int row = 0; row < 2; ++row) {
    Rgba body = row == 0 ? rgba(54, 40, 92) : rgba(24, 18, 44);
    double base = H, x = -20;
    for (uint32_t k = 0; x < W; ++k) {
      double w = 90 + 110 * hash01(k, 61 + row), h = (row == 0 ? 180 : 90) + 170 * hash01(k, 63);
      fill(img, rect(x, base - h, x + w - 6, base), body);
      if (row == 1)
        for (double wy = base - h + 24; wy < base - 20; wy += 36)
          for (double wx = x + 14; wx < x + w - 24; wx += 30)
            if (hash01(uint32_t(wx * 7 + wy), k) > 0.72)
              fill(img, rect(wx, wy, wx + 12, wy + 16), rgba(255, 214, 120, 200));
      x += w;
    }
  }
}

// Play again: a green button with a round arrow.
void paintReplay(tk::Image& img) {
  badge(img, rgba(120, 230, 100), rgba(30, 150, 60));
  const double c = img.w / 2.0, cy = img.h / 2.0 - 4, r = img.w * 0.22;
  Shape ring = subtract(outline(circle(c, cy, r), 22),
                        polygon({{c, cy}, {c + 2 * r, cy - 2 * r}, {c + 2 * r, cy - 0.2 * r}}));
  Shape head = polygon(
      {{c + r * 0.55, cy - r * 1.35}, {c + r * 1.45, cy - r * 0.35}, {c + r * 0.35, cy - r * 0.2}});
  Shape arrow = unite(ring, head);
  fill(img, offset(arrow, 0, 4), rgba(10, 80, 30, 150));
  fill(img, arrow, rgba(255, 255, 255));
}

// Back to the menu: an orange button with a house.
void paintMenu(tk::Image& img) {
  badge(img, rgba(255, 170, 80), rgba(220, 80, 30));
  const double c = img.w / 2.0, cy = img.h / 2.0 - 4, s = img.w / 220.0;
  Shape roof = polygon({{c - 62 * s, cy - 4 * s}, {c, cy - 58 * s}, {c + 62 * s, cy - 4 * s}});
  Shape walls = roundRect(c - 42 * s, cy - 12 * s, c + 42 * s, cy + 50 * s, 6 * s);
  Shape door = roundRect(c - 13 * s, cy + 12 * s, c + 13 * s, cy + 52 * s, 5 * s);
  Shape house = subtract(unite(roof, walls), door);
  fill(img, offset(house, 0, 4), rgba(120, 40, 10, 150));
  fill(img, house, rgba(255, 255, 255));
}

// The season table's board: a framed light sheet with a ribbon along its top and a line under
// the header row. The rows are written on it in black, the player's own in green.
void paintBoard(tk::Image& img, Rgba frameTop, Rgba frameBottom) {
  const double W = img.w, H = img.h;
  Shape board = roundRect(8, 8, W - 8, H - 14, 36);
  glow(img, offset(board, 0, 10), rgba(0, 0, 0, 150), 14);
  fill(img, board, vertical(8, frameTop, H - 14, frameBottom));
  fill(img, inner(board, 4), rgba(255, 255, 255, 120));
  Shape sheet = roundRect(26, 26, W - 26, H - 32, 24);
  fill(img, sheet, vertical(26, rgba(255, 252, 240), H - 32, rgba(238, 232, 214)));
  fill(img, inner(sheet, 3), withAlpha(frameBottom, 0.6));
  // Under the header row (drawn 90 below the board's top) and faint lines between the rows.
  fill(img, roundRect(46, 116, W - 46, 120, 2), withAlpha(frameBottom, 0.7));
  for (double y = 160; y < H - 60; y += 40)
    fill(img, rect(50, y, W - 50, y + 1), rgba(150, 140, 120, 60));
  // A gold star in each bottom corner, clear of the longest rows.
  for (double cx : {66.0, W - 66}) {
    fill(img, star(cx, H - 72, 22), rgba(255, 200, 40));
    fill(img, outline(star(cx, H - 72, 22), 2.5), rgba(170, 110, 10));
  }
}

// The loading mark: twelve dots fading around a circle, so a turn shows at a glance.
void paintSpinner(tk::Image& img) {
  const double c = img.w / 2.0, r = img.w * 0.36;
  for (int k = 0; k < 12; ++k) {
    double a = k * kPi / 6;
    double t = k / 11.0;
    Rgba dot = withAlpha(mix(rgba(30, 90, 200), rgba(140, 200, 255), t), 1 - 0.7 * t);
    fill(img, circle(c + r * std::cos(a), c - r * std::sin(a), 7 + 6 * (1 - t)), dot);
  }
}

// The rate prompt: a white card with golden stars along both ends.
void paintPrompt(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape card = roundRect(10, 10, W - 10, H - 16, 42);
  glow(img, offset(card, 0, 8), rgba(0, 0, 0, 150), 12);
  fill(img, card, vertical(10, rgba(255, 255, 255), H - 16, rgba(226, 234, 246)));
  fill(img, inner(card, 8), rgba(255, 190, 40));
  fill(img, outline(roundRect(26, 26, W - 26, H - 32, 30), 2), rgba(255, 190, 40, 140));
  for (int k = 0; k < 3; ++k) {
    double y = H / 2 - 80 + k * 80;
    for (double x : {90.0 + (k % 2) * 30, W - 90 - (k % 2) * 30}) {
      fill(img, star(x, y, 30), vertical(y - 30, rgba(255, 230, 90), y + 30, rgba(240, 160, 20)));
      fill(img, outline(star(x, y, 30), 2.5), rgba(180, 110, 10));
    }
  }
}

}  // namespace

void registerLeaderboardArt(tk::Assets& a) {
  a.addSprite({"spr_fondo_replay",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) {
                 paintBackground(i, {rgba(14, 18, 52), rgba(44, 36, 104), rgba(120, 60, 120),
                                     rgba(236, 120, 90)});
               }});
  a.addSprite({"spr_fondo_perder_juego_oculto",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) {
                 paintBackground(
                     i, {rgba(8, 10, 30), rgba(34, 22, 80), rgba(86, 40, 130), rgba(40, 150, 160)});
               }});
  a.addSprite(centred("spr_replay", 200, 200, 1, [](tk::Image& i, int) { paintReplay(i); }));
  a.addSprite(centred("spr_cerrar_replay", 200, 200, 1, [](tk::Image& i, int) { paintMenu(i); }));
  // The boards stand 800 x 640 around their centre; the table is written from 50 units inside
  // their left edge and 90 below their top, eleven rows of the table font.
  a.addSprite(centred("spr_highscore", 800, 640, 1, [](tk::Image& i, int) {
    paintBoard(i, rgba(70, 140, 230), rgba(24, 70, 160));
  }));
  a.addSprite(centred("spr_highscore_juego_oculto", 800, 640, 1, [](tk::Image& i, int) {
    paintBoard(i, rgba(170, 110, 240), rgba(80, 30, 150));
  }));
  a.addSprite(centred("spr_cargando", 120, 120, 1, [](tk::Image& i, int) { paintSpinner(i); }));
  // The prompt leaves the strip of its two answers free, so a lift on an answer is only that.
  a.addSprite(centred("spr_mensaje_calificar_juego", 1100, 320, 1,
                      [](tk::Image& i, int) { paintPrompt(i); }));
  a.addSprite(centred("spr_boton_si", 240, 100, 1,
                      [](tk::Image& i, int) { pill(i, rgba(120, 230, 100), rgba(30, 150, 60)); }));
  a.addSprite(centred("spr_boton_no", 240, 100, 1,
                      [](tk::Image& i, int) { pill(i, rgba(250, 120, 110), rgba(200, 40, 50)); }));
}

}  // namespace tronkel::art
