// SPDX-License-Identifier: MIT
// Painting and synthesis run per pixel and per sample over whole screens and songs; even a
// debug build keeps them optimised so that start-up and shots stay quick.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art {

namespace {

// Block letters of the title's wordmark, each in a box of w x h with strokes of width s.
Shape letter(char c, double w, double h, double s) {
  Shape box = rect(0, 0, w, h);
  Shape stem = rect(0, 0, s, h);
  auto clip = [&](const Shape& sh) { return intersect(sh, box); };
  switch (c) {
    case 'T':
      return unite(rect(0, 0, w, s), rect(w / 2 - s / 2, 0, w / 2 + s / 2, h));
    case 'R': {
      double bowl = h * 0.56;
      Shape loop = subtract(roundRect(0, 0, w, bowl, bowl / 2),
                            roundRect(s, s, w - s, bowl - s, (bowl - 2 * s) / 2));
      Shape leg = clip(capsule({w * 0.42, bowl - s / 2}, {w - s / 2, h + s / 2}, s * 1.05));
      return unite(unite(stem, loop), leg);
    }
    case 'O':
      return subtract(roundRect(0, 0, w, h, w / 2), roundRect(s, s, w - s, h - s, (w - 2 * s) / 2));
    case 'N': {
      Shape diag = clip(capsule({s / 2, -s / 2}, {w - s / 2, h + s / 2}, s * 1.1));
      return unite(unite(stem, rect(w - s, 0, w, h)), diag);
    }
    case 'K': {
      Shape up = clip(capsule({s * 0.7, h * 0.62}, {w - s * 0.3, -s * 0.3}, s * 1.05));
      Shape down = clip(capsule({w * 0.36, h * 0.42}, {w - s * 0.3, h + s * 0.3}, s * 1.05));
      return unite(stem, unite(up, down));
    }
    case 'E':
      return unite(unite(stem, rect(0, 0, w, s)),
                   unite(rect(0, h / 2 - s / 2, w * 0.82, h / 2 + s / 2), rect(0, h - s, w, h)));
    case 'L':
      return unite(stem, rect(0, h - s, w * 0.92, h));
    default:
      return nothing();
  }
}

void paintTitle(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(24, 24, W - 24, H - 24, 70);
  glow(img, offset(panel, 0, 8), rgba(0, 0, 0, 120), 20);
  fill(img, panel,
       verticalStops(24, H - 24, {rgba(28, 36, 110), rgba(70, 40, 140), rgba(24, 18, 60)}));
  // Stars scattered over the night panel, fewer near the wordmark.
  for (uint32_t i = 0; i < 90; ++i) {
    double x = 60 + hash01(i, 1) * (W - 120), y = 50 + hash01(i, 2) * (H - 100);
    double r = 1.2 + hash01(i, 3) * 2.6;
    fill(img, intersect(circle(x, y, r), panel),
         rgba(255, 255, 230, uint8_t(90 + 120 * hash01(i, 4))));
  }
  fill(img, star(150, 120, 30), rgba(255, 220, 90));
  fill(img, star(W - 150, 120, 30), rgba(255, 220, 90));
  fill(img, star(110, 380, 18), rgba(255, 220, 90, 200));
  fill(img, star(W - 110, 380, 18), rgba(255, 220, 90, 200));
  // A soft sheen over the top half.
  fill(img, intersect(panel, ellipse(W / 2, 40, W * 0.55, 170)), rgba(255, 255, 255, 28));

  // The wordmark: a dark rim, a warm gradient and a light top edge.
  const double lw = 124, lh = 200, st = 40, gap = 22;
  const int n = 7;
  double x0 = (W - (n * lw + (n - 1) * gap)) / 2, y0 = 80;
  Shape mark = nothing();
  const char* text = "TRONKEL";
  for (int i = 0; i < n; ++i)
    mark = unite(mark, offset(letter(text[i], lw, lh, st), x0 + i * (lw + gap), y0));
  glow(img, offset(mark, 6, 12), rgba(0, 0, 20, 150), 14);
  fill(img, outline(mark, 16), rgba(40, 16, 8));
  fill(img, mark,
       verticalStops(y0, y0 + lh, {rgba(255, 246, 150), rgba(255, 196, 40), rgba(240, 110, 20)}));
  fill(img, intersect(mark, rect(0, y0, W, y0 + lh * 0.38)), rgba(255, 255, 255, 55));

  // A gold rule under the wordmark; below it stays free for a line of light text.
  fill(img, roundRect(W / 2 - 360, 330, W / 2 + 360, 338, 4), [&](double x, double) {
    return rgba(255, 205, 70, uint8_t(230 * (1 - std::abs(x - W / 2) / 360)));
  });
  fill(img, star(W / 2, 334, 16), rgba(255, 220, 90));

  fill(img, outline(panel, 10), vertical(24, rgba(255, 230, 120), H - 24, rgba(200, 120, 20)));
  fill(img, outline(roundRect(40, 40, W - 40, H - 40, 56), 2), rgba(255, 255, 255, 70));
}

void paintStartBackground(tk::Image& img) {
  const double W = img.w, H = img.h;
  fillAll(img, verticalStops(0, H * 0.7,
                             {rgba(22, 30, 88), rgba(70, 60, 150), rgba(220, 110, 120),
                              rgba(255, 190, 110)}));
  // The sun low on the horizon with its haze.
  glow(img, circle(W * 0.72, H * 0.66, 90), rgba(255, 220, 140, 110), 260);
  fill(img, circle(W * 0.72, H * 0.66, 90), rgba(255, 240, 190));
  for (uint32_t i = 0; i < 140; ++i) {
    double x = hash01(i, 11) * W, y = hash01(i, 12) * H * 0.4;
    fill(img, circle(x, y, 1 + 1.8 * hash01(i, 13)),
         rgba(255, 255, 240, uint8_t(60 + 150 * hash01(i, 14) * (1 - y / (H * 0.4)))));
  }
  // Far mountains, nearer hills and the meadow in front.
  fill(img,
       terrain(
           [&](double x) {
             return H * 0.6 - 120 * std::sin(x / 260) - 70 * std::sin(x / 97 + 1) - 40;
           },
           0, W, H),
       vertical(H * 0.35, rgba(120, 80, 150), H * 0.75, rgba(70, 50, 110)));
  fill(img,
       terrain(
           [&](double x) { return H * 0.72 - 60 * std::sin(x / 310 + 2) - 25 * std::sin(x / 120); },
           0, W, H),
       vertical(H * 0.6, rgba(60, 130, 90), H, rgba(25, 70, 55)));
  fill(img, terrain([&](double x) { return H * 0.85 - 35 * std::sin(x / 220 + 4); }, 0, W, H),
       vertical(H * 0.78, rgba(90, 170, 70), H, rgba(40, 110, 45)));
  // Clouds: a few puffs of circles.
  for (int c = 0; c < 4; ++c) {
    double cx = 260 + c * 470 + 90 * hash01(c, 21), cy = 150 + 140 * hash01(c, 22);
    Shape cloud = nothing();
    for (int p = 0; p < 5; ++p)
      cloud = unite(cloud, circle(cx + (p - 2) * 55, cy - (p == 1 || p == 2 ? 30 : 0) * (1 + p % 2),
                                  52 + 14 * (p % 3)));
    fill(img, intersect(cloud, roundRect(cx - 200, cy - 140, cx + 200, cy + 40, 36)),
         rgba(255, 240, 245, 150));
  }
}

void paintButton(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(6, 4, W - 6, H - 10, (H - 14) / 2);
  glow(img, offset(body, 0, 5), rgba(0, 0, 0, 90), 6);
  fill(img, offset(body, 0, 4), rgba(14, 50, 120));
  fill(img, body, vertical(4, rgba(70, 160, 250), H - 10, rgba(24, 92, 200)));
  fill(img, intersect(body, roundRect(20, 10, W - 20, H * 0.45, H * 0.2)), rgba(255, 255, 255, 50));
  fill(img, inner(body, 4), rgba(255, 255, 255, 210));
}

// A dark glassy plate under a caption, so that it reads over any picture; it is stretched to the
// words, so its ends stay round at the sizes captions have.
void paintPlate(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape plate = roundRect(2, 2, W - 2, H - 2, 22);
  fill(img, plate, vertical(2, rgba(34, 32, 64, 240), H - 2, rgba(14, 12, 34, 245)));
  fill(img, inner(plate, 2), rgba(255, 255, 255, 70));
}

}  // namespace

// The title's night panel and the first letter of its wordmark on a square. Every length is a
// share of the side, so each icon size is painted sharp rather than scaled.
void paintIcon(tk::Image& img) {
  const double u = img.w / 256.0;
  Shape panel = roundRect(10 * u, 10 * u, 246 * u, 246 * u, 52 * u);
  glow(img, offset(panel, 0, 3 * u), rgba(0, 0, 0, 110), 6 * u);
  fill(img, panel,
       verticalStops(10 * u, 246 * u, {rgba(28, 36, 110), rgba(70, 40, 140), rgba(24, 18, 60)}));
  for (uint32_t i = 0; i < 24; ++i) {
    double x = (30 + hash01(i, 5) * 196) * u, y = (30 + hash01(i, 6) * 196) * u;
    fill(img, intersect(circle(x, y, (1 + hash01(i, 7) * 2) * u), panel),
         rgba(255, 255, 230, uint8_t(90 + 120 * hash01(i, 8))));
  }
  fill(img, intersect(panel, ellipse(128 * u, 14 * u, 150 * u, 70 * u)), rgba(255, 255, 255, 28));

  const double lw = 150 * u, lh = 168 * u, x0 = 53 * u, y0 = 46 * u;
  Shape mark = offset(letter('T', lw, lh, 50 * u), x0, y0);
  glow(img, offset(mark, 3 * u, 6 * u), rgba(0, 0, 20, 150), 7 * u);
  fill(img, outline(mark, 9 * u), rgba(40, 16, 8));
  fill(img, mark,
       verticalStops(y0, y0 + lh, {rgba(255, 246, 150), rgba(255, 196, 40), rgba(240, 110, 20)}));
  fill(img, intersect(mark, rect(0, y0, img.w, y0 + lh * 0.3)), rgba(255, 255, 255, 55));
  fill(img, star(206 * u, 206 * u, 20 * u), rgba(255, 220, 90));

  fill(img, outline(panel, 9 * u),
       vertical(10 * u, rgba(255, 230, 120), 246 * u, rgba(200, 120, 20)));
}

void registerCoreArt(tk::Assets& a) {
  a.addFont({"ftn_puntaje", "DejaVuSans-Bold.ttf", 64});
  a.addFont({"ftn_tam_minimo", "DejaVuSans.ttf", 30});
  a.addFont({"ftn_tam_normal", "DejaVuSans-Bold.ttf", 48});
  a.addFont({"ftn_tam_muy_peque", "DejaVuSans-Bold.ttf", 24});
  a.addFont({"ftn_online_score", "DejaVuSans-Bold.ttf", 40});
  a.addFont({"ftn_online_score1", "DejaVuSans.ttf", 34});
  // The captions of the smaller play buttons: bold like JUGAR's, at the size their width holds.
  a.addFont({"ftn_boton_modo", "DejaVuSans-Bold.ttf", 30});

  a.addSprite({"spr_titulo", 1200, 500, 600, 250, 1, {}, [](tk::Image& i, int) { paintTitle(i); }});
  a.addSprite({"spr_fondo_inicio",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintStartBackground(i); }});
  a.addSprite({"spr_boton", 520, 110, 260, 55, 1, {}, [](tk::Image& i, int) { paintButton(i); }});
  a.addSprite(centred("spr_placa_leyenda", 200, 80, 1, [](tk::Image& i, int) { paintPlate(i); }));
}

}  // namespace tronkel::art
