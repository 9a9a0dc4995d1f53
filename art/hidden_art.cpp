// SPDX-License-Identifier: MIT
// The hidden mode's pictures: the forty characters seen from above (they turn where they
// stand), its five bullets, the enemy's contact shape, the tutorial's finger and the floor.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"
#include "art/personajes.h"

namespace tronkel::art {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgba kTinta = rgba(34, 22, 44);

Rgba aclarar(Rgba c, double k) { return mix(c, rgba(255, 255, 255, c.a), k); }
Rgba oscurecer(Rgba c, double k) { return mix(c, rgba(0, 0, 0, c.a), k); }

// A part with the outline ink around it.
void pieza(tk::Image& img, const Shape& s, Rgba c, double tinta = 4) {
  fill(img, outline(s, tinta), kTinta);
  fill(img, s, c);
}

// Character i from above, facing up (the top of the picture): the blaster held out in front,
// the shoulders in the character's clothes, the head under its hair or hat.
void paintDesdeArriba(tk::Image& img, int i) {
  const AspectoPersonaje a = aspectoPersonaje(i);
  const double c = img.w / 2.0;
  glow(img, circle(c, c + 6, 44), rgba(0, 0, 0, 80), 8);
  // What hangs on the back.
  if (a.extra == 2)
    pieza(img, polygon({{c - 36, c + 4}, {c + 36, c + 4}, {c + 44, c + 54}, {c - 44, c + 54}}),
          a.adorno);
  if (a.extra == 3) pieza(img, roundRect(c - 22, c + 14, c + 22, c + 44, 7), a.adorno);
  // The arms reach forward to the blaster.
  for (double lado : {-1.0, 1.0}) {
    Shape brazo = capsule({c + lado * 30, c - 2}, {c + lado * 8, c - 30}, 13);
    pieza(img, brazo, a.cuerpo == 0 || a.cuerpo == 3 ? a.piel : a.ropa);
  }
  Shape arma = roundRect(c - 7, c - 62, c + 7, c - 22, 3);
  pieza(img, arma, rgba(150, 156, 172));
  fill(img, rect(c - 3, c - 50, c + 3, c - 32), a.adorno);
  for (double lado : {-1.0, 1.0}) pieza(img, circle(c + lado * 9, c - 28, 6.5), a.piel, 3);
  // Shoulders: the robot is square, the round one all body.
  Shape hombros = a.cuerpo == 2   ? roundRect(c - 38, c - 16, c + 38, c + 18, 8)
                  : a.cuerpo == 0 ? circle(c, c, 40)
                                  : ellipse(c, c + 2, 38, 20);
  pieza(img, hombros, a.cuerpo == 0 ? a.piel : a.ropa);
  fill(img, intersect(hombros, rect(0, c + 6, img.w, img.h)), rgba(0, 0, 0, 40));
  if (a.extra == 1 || a.extra == 5)
    fill(img, outline(circle(c, c, 22), 7), a.adorno);  // scarf or bow tie: a band round the neck
  // The head, then what covers it.
  Shape cabeza = a.cuerpo == 2 ? roundRect(c - 20, c - 20, c + 20, c + 20, 6) : circle(c, c, 20);
  pieza(img, cabeza, a.piel);
  switch (a.sombrero % 4) {
    case 0:  // hair, parted at the back
      fill(img, intersect(cabeza, circle(c, c + 5, 19)), a.pelo);
      fill(img, capsule({c, c + 6}, {c, c + 20}, 3), oscurecer(a.pelo, 0.3));
      break;
    case 1:  // a cap, its peak to the front
      pieza(img, ellipse(c, c - 20, 14, 9), oscurecer(a.adorno, 0.2), 3);
      fill(img, intersect(cabeza, circle(c, c + 2, 19)), a.adorno);
      fill(img, circle(c, c + 2, 3), aclarar(a.adorno, 0.5));
      break;
    case 2:  // a beanie with a bobble
      fill(img, intersect(cabeza, circle(c, c + 3, 19)), a.ropa);
      pieza(img, circle(c, c + 2, 7), aclarar(a.adorno, 0.3), 3);
      break;
    default:  // a wide-brimmed hat
      pieza(img, circle(c, c, 27), oscurecer(a.adorno, 0.15), 3);
      fill(img, outline(circle(c, c, 15), 3), oscurecer(a.adorno, 0.45));
      break;
  }
  // A glint on top, so the turn shows even on dark hair.
  fill(img, ellipse(c - 6, c - 7, 6, 4), rgba(255, 255, 255, 70));
}

// The enemy's contact shape: it is never drawn (the enemy draws the small enemy's picture), so
// a plain red disc that says so at a glance if it ever is.
void paintEnemigo(tk::Image& img) {
  const double c = img.w / 2.0;
  fill(img, circle(c, c, c - 10), rgba(200, 40, 50, 160));
  fill(img, outline(circle(c, c, c - 10), 3), kTinta);
}

// The tutorial: a finger pointing up-left, its tip (the picture's origin) in an aiming ring.
void paintTutorial(tk::Image& img) {
  const Rgba piel = rgba(255, 214, 178);
  const Point punta{40, 40};
  // The aiming ring round the tip, with four ticks.
  Shape anillo = outline(circle(punta.x, punta.y, 30), 6);
  for (int k = 0; k < 4; ++k) {
    double ang = k * kPi / 2;
    anillo =
        unite(anillo, capsule({punta.x + 22 * std::cos(ang), punta.y + 22 * std::sin(ang)},
                              {punta.x + 40 * std::cos(ang), punta.y + 40 * std::sin(ang)}, 6));
  }
  glow(img, anillo, rgba(255, 255, 255, 150), 5);
  fill(img, anillo, rgba(220, 40, 60));
  // The hand.
  Shape dedo = capsule({punta.x + 4, punta.y + 4}, {punta.x + 52, punta.y + 52}, 26);
  Shape palma = roundRect(punta.x + 40, punta.y + 44, punta.x + 112, punta.y + 116, 28);
  Shape pulgar = capsule({punta.x + 50, punta.y + 100}, {punta.x + 26, punta.y + 84}, 22);
  Shape mano = unite(unite(dedo, palma), pulgar);
  glow(img, offset(mano, 3, 5), rgba(0, 0, 0, 70), 6);
  fill(img, outline(mano, 5), kTinta);
  fill(img, mano, vertical(punta.y, aclarar(piel, 0.2), punta.y + 116, oscurecer(piel, 0.12)));
  fill(img, ellipse(punta.x + 10, punta.y + 10, 8, 8), rgba(255, 236, 220));
  pieza(img, roundRect(punta.x + 76, punta.y + 112, punta.x + 130, punta.y + 134, 5),
        rgba(120, 70, 200));
}

// The floor: light stone flags with a lit circle in the middle where the character stands, and
// darker bands at both sides where the enemies come from. Light enough for the black score.
void paintFondo(tk::Image& img) {
  const double W = img.w, H = img.h;
  fillAll(img, radial(W / 2, H / 2, W * 0.62, rgba(246, 240, 226), rgba(196, 184, 170)));
  const double lado = 96;
  for (int fy = 0; fy * lado < H; ++fy)
    for (int fx = 0; fx * lado < W; ++fx) {
      double x0 = fx * lado + (fy % 2) * lado / 2 - lado / 2, y0 = fy * lado;
      fill(img, outline(rect(x0, y0, x0 + lado, y0 + lado), 2), rgba(120, 104, 92, 60));
      double t = hash01(uint32_t(fx), uint32_t(fy));
      fill(img, rect(x0 + 3, y0 + 3, x0 + lado - 3, y0 + lado - 3),
           rgba(t < 0.5 ? 255 : 120, t < 0.5 ? 255 : 100, t < 0.5 ? 255 : 80, uint8_t(14 * t)));
    }
  for (double x0 : {0.0, 1320.0}) {
    double x1 = x0 == 0 ? 600 : W;
    fill(
        img, rect(x0, 0, x1, H),
        horizontal(x0, rgba(90, 40, 60, x0 == 0 ? 46 : 0), x1, rgba(90, 40, 60, x0 == 0 ? 0 : 46)));
  }
  const double cx = W / 2, cy = H / 2;
  glow(img, circle(cx, cy, 120), rgba(255, 230, 160, 90), 60);
  fill(img, outline(circle(cx, cy, 130), 6), rgba(160, 120, 80, 120));
  fill(img, outline(circle(cx, cy, 150), 2), rgba(160, 120, 80, 90));
  for (int k = 0; k < 8; ++k) {
    double ang = k * kPi / 4;
    fill(img,
         capsule({cx + 160 * std::cos(ang), cy + 160 * std::sin(ang)},
                 {cx + 190 * std::cos(ang), cy + 190 * std::sin(ang)}, 5),
         rgba(160, 120, 80, 110));
  }
}

}  // namespace

void registerHiddenModeArt(tk::Assets& a) {
  // The character turns round its middle; its contact box is the shoulders'.
  a.addSprite(centred("spr_personaje_oculto", 130, 130, 40, {25, 25, 105, 105}, paintDesdeArriba));
  // The bullets, each with the look of its number in the bullet shop.
  const char* balas[] = {"spr_bala_oculto_1", "spr_bala_oculto_2", "spr_bala_oculto_3",
                         "spr_bala_oculto_4", "spr_bala_oculto_5"};
  for (int b = 0; b < 5; ++b)
    a.addSprite(centred(balas[b], 48, 24, 1, {}, [b](tk::Image& i, int) { paintBalaLook(i, b); }));
  // Scaled to a half, its box is that of the small enemy's picture at the 0.4 it is drawn at.
  a.addSprite(centred("spr_enemigo", 80, 80, 1, {8, 8, 72, 72},
                      [](tk::Image& i, int) { paintEnemigo(i); }));
  a.addSprite({"spr_tutorial_oculto", 190, 190, 40, 40, 1, {}, [](tk::Image& i, int) {
                 paintTutorial(i);
               }});
  a.addSprite({"spr_fondo_juego_oculto",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintFondo(i); }});
}

}  // namespace tronkel::art
