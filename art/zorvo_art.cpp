// SPDX-License-Identifier: MIT
// The Zorvo mode's pictures and its one sound: the sunset meadow it is played on, the falling
// hearts and pacmans, the instructions picture, the after-game night sky, and the chime of a
// caught heart.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"
#include "art/synth.h"

namespace tronkel::art {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgba kInk = rgba(52, 20, 40);

// A glossy red heart with an ink line, a light from the upper left and a shine.
void paintHeart(tk::Image& img, double cx, double cy, double s) {
  Shape h = heart(cx, cy, s);
  glow(img, offset(h, 0, s * 0.12), rgba(0, 0, 0, 70), s * 0.15);
  fill(img, outline(h, s * 0.16), kInk);
  fill(img, h,
       radial(cx - s * 0.4, cy - s * 0.45, s * 1.6, rgba(255, 150, 170), rgba(200, 10, 50)));
  fill(img, ellipse(cx - s * 0.5, cy - s * 0.35, s * 0.2, s * 0.13), rgba(255, 255, 255, 200));
  fill(img, circle(cx - s * 0.22, cy - s * 0.5, s * 0.06), rgba(255, 255, 255, 200));
}

// A round yellow chomper whose mouth opens to the left (the game turns it to face down as it
// falls), with an angry eye over the mouth and two teeth.
void paintPacman(tk::Image& img, double cx, double cy, double r) {
  double open = 0.62;  // half the mouth's angle, radians
  Shape mouth = polygon({{cx + r * 0.12, cy},
                         {cx - r * 1.6, cy - r * 1.6 * std::tan(open)},
                         {cx - r * 1.6, cy + r * 1.6 * std::tan(open)}});
  Shape body = subtract(circle(cx, cy, r), mouth);
  glow(img, offset(body, 0, r * 0.08), rgba(0, 0, 0, 80), r * 0.12);
  fill(img, outline(body, r * 0.1), kInk);
  fill(img, body,
       radial(cx - r * 0.2, cy - r * 0.5, r * 1.7, rgba(255, 244, 120), rgba(240, 150, 10)));
  // Teeth along the two lips.
  for (int side : {-1, 1}) {
    double a = kPi - open * 0.98;
    double lx = cx + r * 0.55 * std::cos(a), ly = cy + side * r * 0.55 * std::sin(a);
    Point tip{lx + r * 0.02, ly - side * r * 0.2};
    fill(img,
         triangle({lx - r * 0.12, ly + side * r * 0.05}, {lx + r * 0.14, ly - side * r * 0.1}, tip),
         rgba(255, 255, 245));
  }
  // The eye and its brow.
  Point e{cx - r * 0.05, cy - r * 0.5};
  fill(img, circle(e.x, e.y, r * 0.2), kInk);
  fill(img, circle(e.x, e.y, r * 0.15), rgba(255, 255, 240));
  fill(img, circle(e.x - r * 0.05, e.y + r * 0.02, r * 0.08), kInk);
  fill(img, capsule({e.x - r * 0.3, e.y - r * 0.3}, {e.x + r * 0.22, e.y - r * 0.14}, r * 0.09),
       kInk);
  fill(img, ellipse(cx + r * 0.35, cy - r * 0.45, r * 0.16, r * 0.1), rgba(255, 255, 255, 150));
}

// Soft clouds of three puffs.
void cloud(tk::Image& img, double x, double y, double s, Rgba c) {
  Shape puffs =
      unite(unite(circle(x - s * 0.55, y + s * 0.1, s * 0.45), circle(x, y - s * 0.15, s * 0.6)),
            unite(circle(x + s * 0.6, y + s * 0.12, s * 0.42),
                  roundRect(x - s * 0.95, y, x + s * 0.95, y + s * 0.5, s * 0.25)));
  fill(img, puffs, c);
}

// A sunset meadow: the sky stays light where the score and the instructions are written in
// black, and the grass begins just under the character's feet.
void paintFondoZorvo(tk::Image& img) {
  const double W = img.w, H = img.h;
  fillAll(img, verticalStops(0, H * 0.82,
                             {rgba(226, 222, 255), rgba(248, 226, 240), rgba(255, 214, 196),
                              rgba(255, 176, 160)}));
  glow(img, circle(W * 0.8, H * 0.7, 110), rgba(255, 230, 170, 120), 260);
  fill(img, circle(W * 0.8, H * 0.7, 110), rgba(255, 236, 190));
  cloud(img, 260, 180, 90, rgba(255, 255, 255, 170));
  cloud(img, 1500, 120, 70, rgba(255, 255, 255, 150));
  cloud(img, 1040, 420, 60, rgba(255, 245, 250, 130));
  // Heart-shaped puffs, faint enough to never be taken for a falling heart.
  for (uint32_t k = 0; k < 7; ++k) {
    double x = 120 + hash01(k, 71) * (W - 240), y = 300 + hash01(k, 72) * 300;
    fill(img, heart(x, y, 18 + 14 * hash01(k, 73)), rgba(255, 255, 255, 70));
  }
  // Far hills, then the meadow from the character's line down.
  fill(img,
       terrain([&](double x) { return H * 0.74 - 60 * std::sin(x / 260) - 30 * std::sin(x / 97); },
               0, W, H),
       vertical(H * 0.66, rgba(214, 150, 170), H * 0.85, rgba(190, 120, 150)));
  fill(img, terrain([&](double x) { return 892 + 10 * std::sin(x / 140); }, 0, W, H),
       vertical(880, rgba(140, 200, 110), H, rgba(80, 150, 80)));
  fill(img, terrain([&](double x) { return 892 + 10 * std::sin(x / 140); }, 0, W, 900 + 10 * 1.0),
       rgba(180, 230, 140, 160));
  for (uint32_t k = 0; k < 220; ++k) {
    double x = hash01(k, 81) * W, y = 915 + hash01(k, 82) * (H - 925);
    Rgba c = k % 3 == 0   ? rgba(255, 160, 190)
             : k % 3 == 1 ? rgba(255, 255, 255)
                          : rgba(255, 230, 120);
    fill(img, circle(x, y, 2 + 2 * hash01(k, 83)), withAlpha(c, 0.8));
  }
}

// The instructions: catch the heart (a tick), move along the line (the finger's arrows), keep
// away from the pacman (a cross). The finger walks the middle strip.
void paintInstrucciones(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(8, 8, W - 8, H - 8, 36);
  glow(img, offset(panel, 0, 6), rgba(0, 0, 0, 90), 10);
  fill(img, panel, vertical(8, rgba(255, 250, 252), H - 8, rgba(250, 228, 236)));
  fill(img, inner(panel, 6), rgba(230, 110, 150));
  paintHeart(img, 150, 110, 52);
  Shape tick = unite(capsule({210, 150}, {236, 176}, 14), capsule({236, 176}, {284, 120}, 14));
  fill(img, outline(tick, 5), rgba(255, 255, 255));
  fill(img, tick, rgba(60, 180, 80));
  paintPacman(img, W - 170, 110, 62);
  Shape cross =
      unite(capsule({W - 110, 130}, {W - 60, 180}, 14), capsule({W - 60, 130}, {W - 110, 180}, 14));
  fill(img, outline(cross, 5), rgba(255, 255, 255));
  fill(img, cross, rgba(220, 40, 50));
  // The line the character walks, with an arrow at each end.
  Rgba arrow = rgba(230, 110, 150, 200);
  double y = 150, x0 = 330, x1 = W - 330;
  fill(img, capsule({x0 + 20, y}, {x1 - 20, y}, 12), arrow);
  fill(img, triangle({x0 - 20, y}, {x0 + 30, y - 30}, {x0 + 30, y + 30}), arrow);
  fill(img, triangle({x1 + 20, y}, {x1 - 30, y - 30}, {x1 - 30, y + 30}), arrow);
  for (double x = 60; x < W - 60; x += 40)
    fill(img, roundRect(x, H - 40, x + 20, H - 34, 3), withAlpha(arrow, 0.6));
}

// Night over the meadow for the after-game screen: dark behind its white text, with the hearts
// and pacmans of the run drifting as shadows.
void paintFondoReplayZorvo(tk::Image& img) {
  const double W = img.w, H = img.h;
  fillAll(img,
          verticalStops(
              0, H, {rgba(20, 12, 48), rgba(60, 24, 86), rgba(130, 40, 100), rgba(226, 96, 110)}));
  for (uint32_t i = 0; i < 170; ++i) {
    double x = hash01(i, 91) * W, y = hash01(i, 92) * H * 0.55;
    fill(img, circle(x, y, 0.8 + 1.8 * hash01(i, 93)),
         rgba(255, 245, 235, uint8_t(60 + 150 * hash01(i, 94))));
  }
  glow(img, circle(W * 0.5, H * 1.05, 260), rgba(255, 170, 150, 90), 420);
  for (uint32_t k = 0; k < 9; ++k) {
    double x = 100 + hash01(k, 95) * (W - 200), y = 120 + hash01(k, 96) * (H - 420);
    double r = 40 + 20 * hash01(k, 97);
    if (k % 3 == 0)
      fill(img, subtract(circle(x, y, r), triangle({x, y}, {x - 2 * r, y - r}, {x - 2 * r, y + r})),
           rgba(255, 220, 120, 30));
    else
      fill(img, heart(x, y, 30 + 26 * hash01(k, 97)), rgba(255, 140, 170, 36));
  }
  fill(img,
       terrain([&](double x) { return H - 150 - 26 * std::sin(x / 210) - 14 * std::sin(x / 77); },
               0, W, H),
       rgba(24, 12, 40));
  for (uint32_t k = 0; k < 18; ++k) {
    double x = hash01(k, 98) * W, y = H - 90 + hash01(k, 99) * 60;
    fill(img, heart(x, y, 6 + 4 * hash01(k, 100)), rgba(255, 120, 160, 90));
  }
}

// A caught heart: two bright rising notes over a soft sparkle.
std::vector<int16_t> colisionMeEncanta() {
  Mix m(0.4);
  m.tone(0, 0.07, midiToHz(84), Wave::Sine, 0.7, Envelope{0.002, 0.05, 0.5, 0.08});
  m.tone(0.07, 0.12, midiToHz(91), Wave::Sine, 0.8, Envelope{0.002, 0.06, 0.5, 0.12});
  m.tone(0.07, 0.12, midiToHz(79), Wave::Triangle, 0.3, Envelope{0.002, 0.06, 0.4, 0.1});
  m.tone(0, 0.05, 1000, Wave::Noise, 0.06, Envelope{0.001, 0.03, 0.2, 0.02});
  return m.render(0.4);
}

}  // namespace

void registerZorvoArt(tk::Assets& a) {
  a.addSprite({"spr_fondo_zorvo",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintFondoZorvo(i); }});
  a.addSprite(centred("spr_corazon_zorvo", 100, 96, 1, {12, 12, 88, 86},
                      [](tk::Image& i, int) { paintHeart(i, 50, 46, 36); }));
  // Drawn at half size: the contact box follows the scale.
  a.addSprite(centred("spr_enemigo1_zorvo", 160, 160, 1, {20, 20, 140, 140},
                      [](tk::Image& i, int) { paintPacman(i, 80, 80, 62); }));
  a.addSprite(centred("spr_instruccions_zorvo", 900, 240, 1,
                      [](tk::Image& i, int) { paintInstrucciones(i); }));
  a.addSprite({"spr_fondo_replay_zorvo",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintFondoReplayZorvo(i); }});
}

void registerZorvoSounds(tk::Assets& a) {
  a.addSound({"snd_colisionMeEncanta", false, colisionMeEncanta});
}

}  // namespace tronkel::art
