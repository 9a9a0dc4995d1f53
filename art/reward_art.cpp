// SPDX-License-Identifier: MIT
// The reward room's pictures: the treasure hall behind it, the chest in its closed and open looks,
// the best-reward plate, the flying coin, the random box that a video opens and the continue
// button.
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

constexpr double kPi = std::numbers::pi;

// A four-pointed twinkle.
Shape twinkle(double cx, double cy, double r) {
  return polygon({{cx, cy - r},
                  {cx + r * 0.22, cy - r * 0.22},
                  {cx + r, cy},
                  {cx + r * 0.22, cy + r * 0.22},
                  {cx, cy + r},
                  {cx - r * 0.22, cy + r * 0.22},
                  {cx - r, cy},
                  {cx - r * 0.22, cy - r * 0.22}});
}

const Rgba kGoldLight = rgba(255, 240, 140), kGold = rgba(255, 200, 50),
           kGoldDark = rgba(190, 120, 20);

// A gold coin seen from the front, with a rim and a star.
void coin(tk::Image& img, double cx, double cy, double r) {
  fill(img, circle(cx, cy + r * 0.12, r), kGoldDark);
  fill(img, circle(cx, cy, r), radial(cx - r * 0.35, cy - r * 0.4, r * 1.6, kGoldLight, kGold));
  fill(img, outline(circle(cx, cy, r * 0.74), std::max(1.5, r * 0.09)), withAlpha(kGoldDark, 0.8));
  fill(img, star(cx, cy, r * 0.46, 5, 0.42), withAlpha(kGoldDark, 0.85));
  fill(img, intersect(circle(cx, cy, r), ellipse(cx - r * 0.25, cy - r * 0.5, r * 0.5, r * 0.22)),
       rgba(255, 255, 255, 110));
}

// A coin lying flat, for heaps.
void flatCoin(tk::Image& img, double cx, double cy, double r) {
  fill(img, ellipse(cx, cy + r * 0.22, r, r * 0.36), kGoldDark);
  fill(img, ellipse(cx, cy, r, r * 0.36),
       vertical(cy - r * 0.36, kGoldLight, cy + r * 0.36, kGold));
  fill(img, outline(ellipse(cx, cy, r * 0.7, r * 0.24), 2), withAlpha(kGoldDark, 0.6));
}

// A heap of coins and a few gems, spilling from (cx, base) across the given width.
void heap(tk::Image& img, double cx, double base, double width, uint32_t seed) {
  Shape mound = ellipse(cx, base, width / 2, width * 0.22);
  fill(img, mound, vertical(base - width * 0.22, rgba(240, 180, 40), base, rgba(170, 100, 10)));
  for (uint32_t i = 0; i < 70; ++i) {
    double u = hash01(i, seed) * 2 - 1, v = hash01(i, seed + 1);
    double x = cx + u * width * 0.46;
    double top = base - width * 0.22 * std::sqrt(std::max(0.0, 1 - u * u));
    double y = top + v * (base - top) * 0.8;
    flatCoin(img, x, y, 15 + 8 * hash01(i, seed + 2));
  }
  const Rgba gems[] = {rgba(230, 40, 70), rgba(40, 200, 120), rgba(60, 130, 250)};
  for (uint32_t i = 0; i < 5; ++i) {
    double x = cx + (hash01(i, seed + 3) - 0.5) * width * 0.6, y = base - width * 0.1 - 12 * i % 30;
    Shape gem = polygon({{x - 14, y}, {x, y - 18}, {x + 14, y}, {x, y + 16}});
    fill(img, gem, gems[i % 3]);
    fill(img, triangle({x - 14, y}, {x, y - 18}, {x, y}), rgba(255, 255, 255, 90));
  }
}

// --- the hall -----------------------------------------------------------------------------------

// A warm hall of treasure: light rays fanning out from behind the boxes, a pale stage under
// them, bunting along the top, confetti, heaps of coins in the lower corners.
void paintHall(tk::Image& img) {
  const double W = img.w, H = img.h;
  const double cx = W / 2, cy = H * 0.52;
  Paint base = radial(cx, cy, W * 0.62, rgba(170, 40, 90), rgba(40, 8, 50));
  fillAll(img, [&](double x, double y) {
    double a = std::atan2(y - cy, x - cx);
    double band = 0.5 + 0.5 * std::cos(a * 14);
    double fade = std::clamp(1 - length(x - cx, y - cy) / (W * 0.7), 0.0, 1.0);
    return mix(base(x, y), rgba(255, 200, 120), band * band * 0.22 * fade);
  });
  glow(img, ellipse(cx, cy, 620, 260), rgba(255, 210, 140, 60), 220);
  // The stage the boxes stand on.
  Shape stage = roundRect(170, 240, W - 170, 850, 60);
  fill(img, offset(stage, 0, 10), rgba(20, 0, 30, 120));
  fill(img, stage, vertical(240, rgba(255, 240, 220, 60), 850, rgba(255, 220, 180, 30)));
  fill(img, outline(stage, 4), rgba(255, 215, 110, 170));
  for (double sx : {170.0, W - 170})
    for (double sy : {240.0, 850.0}) fill(img, star(sx, sy, 22, 5, 0.42), kGold);
  // Bunting: a string of flags sagging across the top.
  const Rgba flags[] = {rgba(255, 80, 80), rgba(255, 210, 60), rgba(80, 200, 120),
                        rgba(80, 150, 255), rgba(200, 110, 250)};
  auto line = [&](double x) { return 8 + 34 * std::sin(kPi * std::fmod(x, W / 2) / (W / 2)); };
  for (double x = 0; x < W; x += 6) fill(img, circle(x, line(x), 1.8), rgba(255, 240, 200, 200));
  for (int f = 0; f < 24; ++f) {
    double x = 20 + f * (W - 40) / 23.0, y = line(x);
    fill(img, triangle({x - 22, y}, {x + 22, y}, {x, y + 46}), flags[f % 5]);
    fill(img, triangle({x - 22, y}, {x, y}, {x, y + 46}), rgba(255, 255, 255, 40));
  }
  // Confetti.
  const Rgba bits[] = {rgba(255, 90, 110),  rgba(255, 220, 80),  rgba(110, 230, 150),
                       rgba(110, 180, 255), rgba(230, 140, 255), rgba(255, 255, 255)};
  for (uint32_t i = 0; i < 170; ++i) {
    double x = hash01(i, 71) * W, y = hash01(i, 72) * H;
    double a = hash01(i, 73) * kPi;
    fill(img, turnedRect(x, y, 8 + 8 * hash01(i, 74), 5, a),
         withAlpha(bits[i % 6], 0.55 + 0.4 * hash01(i, 75)));
  }
  // Treasure in the lower corners, and sparkles over it.
  // Low enough that the continue button above the right one stands clear of it.
  heap(img, 150, H + 70, 500, 81);
  heap(img, W - 150, H + 70, 500, 91);
  for (uint32_t i = 0; i < 26; ++i) {
    double x = hash01(i, 101) * W, y = 230 + hash01(i, 102) * (H - 260);
    fill(img, twinkle(x, y, 8 + 12 * hash01(i, 103)), rgba(255, 250, 220, 200));
  }
}

// --- the chest ----------------------------------------------------------------------------------

// Frame 0 closed, frame 1 open with its treasure glowing. The body sits above the origin's lower
// part so that the amount written 80 below the origin falls under the chest.
void paintChest(tk::Image& img, int frame) {
  const double W = img.w;
  const double l = 22, r = W - 22, bodyTop = 112, bodyBottom = 212;
  const Rgba wood = rgba(160, 80, 36), woodDark = rgba(100, 44, 18), band = rgba(255, 196, 60);
  fill(img, ellipse(W / 2, bodyBottom + 4, (r - l) / 2 + 6, 14), rgba(0, 0, 0, 110));
  if (frame == 1) {
    // The lid thrown back, seen from inside.
    Shape lid = polygon({{l + 10, bodyTop - 4}, {r - 10, bodyTop - 4}, {r - 26, 24}, {l + 26, 24}});
    fill(img, lid, vertical(24, rgba(120, 56, 24), bodyTop, rgba(70, 30, 12)));
    fill(img, outline(lid, 8), band);
    glow(img, ellipse(W / 2, bodyTop - 6, 92, 40), rgba(255, 240, 150, 200), 36);
    for (int k = 0; k < 7; ++k) {
      double a = -kPi / 2 + (k - 3) * 0.32;
      Shape ray = polygon({{W / 2 - 8, bodyTop},
                           {W / 2 + 8, bodyTop},
                           {W / 2 + 110 * std::cos(a + 0.05), bodyTop + 110 * std::sin(a + 0.05)},
                           {W / 2 + 110 * std::cos(a - 0.05), bodyTop + 110 * std::sin(a - 0.05)}});
      fill(img, ray, rgba(255, 250, 200, 70));
    }
  }
  // The body with its planks, gold bands and corners.
  Shape body = roundRect(l, bodyTop, r, bodyBottom, 10);
  fill(img, body, vertical(bodyTop, wood, bodyBottom, woodDark));
  for (int p = 1; p < 3; ++p)
    fill(img, rect(l + 4, bodyTop + p * 33 - 1.5, r - 4, bodyTop + p * 33 + 1.5),
         rgba(70, 30, 10, 150));
  fill(img, inner(body, 6), band);
  for (double bx : {l + 48.0, r - 48.0}) fill(img, rect(bx - 9, bodyTop, bx + 9, bodyBottom), band);
  if (frame == 0) {
    // The closed lid, domed, with a lock.
    Shape lid = roundRect(l - 4, 40, r + 4, bodyTop + 6, 44);
    Shape dome = intersect(lid, rect(0, 0, W, bodyTop + 6));
    fill(img, dome, vertical(40, rgba(200, 110, 50), bodyTop, wood));
    fill(img, intersect(dome, ellipse(W / 2, 56, 80, 16)), rgba(255, 255, 255, 50));
    fill(img, inner(dome, 6), band);
    for (double bx : {l + 48.0, r - 48.0})
      fill(img, intersect(dome, rect(bx - 9, 0, bx + 9, W)), band);
    Shape lock = roundRect(W / 2 - 20, bodyTop - 18, W / 2 + 20, bodyTop + 30, 8);
    fill(img, offset(lock, 0, 3), rgba(80, 40, 0, 160));
    fill(img, lock, vertical(bodyTop - 18, kGoldLight, bodyTop + 30, kGold));
    fill(img, circle(W / 2, bodyTop + 2, 6), rgba(60, 30, 0));
    fill(img, rect(W / 2 - 2.5, bodyTop + 2, W / 2 + 2.5, bodyTop + 16), rgba(60, 30, 0));
    // A question mark of light: what it holds is a surprise.
    fill(img, twinkle(r - 20, 46, 16), rgba(255, 255, 230, 230));
  } else {
    // The treasure heaped over the rim.
    fill(img, ellipse(W / 2, bodyTop + 2, (r - l) / 2 - 8, 20), rgba(120, 60, 10));
    for (int k = 0; k < 13; ++k) {
      double x = l + 24 + k * (r - l - 48) / 12.0;
      double y = bodyTop - 6 - 14 * std::sin(kPi * k / 12.0) + 4 * hash01(k, 5);
      flatCoin(img, x, y, 17);
    }
    coin(img, W / 2 - 34, bodyTop - 34, 20);
    coin(img, W / 2 + 30, bodyTop - 40, 22);
    Shape gem = polygon({{W / 2 - 14, bodyTop - 24},
                         {W / 2, bodyTop - 44},
                         {W / 2 + 14, bodyTop - 24},
                         {W / 2, bodyTop - 8}});
    fill(img, gem, rgba(230, 40, 80));
    fill(img, triangle({W / 2 - 14, bodyTop - 24}, {W / 2, bodyTop - 44}, {W / 2, bodyTop - 24}),
         rgba(255, 255, 255, 110));
    for (auto [sx, sy, sr] :
         {std::tuple{40.0, 40.0, 14.0}, {W - 40, 56.0, 12.0}, {W / 2, 14.0, 12.0}})
      fill(img, twinkle(sx, sy, sr), rgba(255, 255, 230, 240));
  }
}

// --- the best-reward plate ----------------------------------------------------------------------

// A dark plate whose left part carries two lines of white text, with a treasure medal on the right.
void paintBestPlate(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape plate = roundRect(6, 6, W - 6, H - 10, 32);
  glow(img, offset(plate, 0, 5), rgba(0, 0, 0, 110), 7);
  fill(img, plate, vertical(6, rgba(120, 40, 150), H - 10, rgba(60, 14, 90)));
  fill(img, intersect(plate, rect(0, 0, W, H * 0.4)), rgba(255, 255, 255, 30));
  fill(img, inner(plate, 5), kGold);
  double mx = W - 70, my = H / 2 - 2;
  fill(img, circle(mx, my, 46), rgba(40, 10, 60));
  fill(img, inner(circle(mx, my, 46), 4), kGoldLight);
  coin(img, mx, my, 34);
  fill(img, twinkle(mx + 30, my - 30, 12), rgba(255, 255, 240));
}

// --- the random box -----------------------------------------------------------------------------

// A purple gift box with a big "?" and a video's play badge on a blue pill; the offer's words go
// on the right half of the pill.
void paintRandomBox(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape pill = roundRect(8, 16, W - 8, H - 14, (H - 30) / 2);
  glow(img, offset(pill, 0, 6), rgba(0, 0, 0, 120), 8);
  fill(img, offset(pill, 0, 6), rgba(20, 40, 110));
  fill(img, pill, vertical(16, rgba(90, 170, 255), H - 14, rgba(30, 80, 200)));
  fill(img, intersect(pill, roundRect(30, 20, W - 30, H * 0.42, 30)), rgba(255, 255, 255, 50));
  fill(img, inner(pill, 5), rgba(255, 255, 255, 210));
  // The gift box, tilted a little and standing out over the pill's left end.
  const double bx = 104, by = H / 2 + 4, s = 66;
  glow(img, circle(bx, by, s + 6), rgba(255, 240, 160, 120), 18);
  Shape box = roundRect(bx - s, by - s + 18, bx + s, by + s, 10);
  fill(img, box, vertical(by - s, rgba(200, 110, 255), by + s, rgba(120, 40, 190)));
  Shape lid = roundRect(bx - s - 8, by - s, bx + s + 8, by - s + 26, 8);
  fill(img, lid, vertical(by - s, rgba(220, 140, 255), by - s + 26, rgba(150, 60, 210)));
  fill(img, rect(bx - 9, by - s, bx + 9, by + s), rgba(255, 210, 60));
  fill(img, outline(ellipse(bx - 20, by - s - 10, 20, 12), 7), rgba(255, 210, 60));
  fill(img, outline(ellipse(bx + 20, by - s - 10, 20, 12), 7), rgba(255, 210, 60));
  // The "?" in white over the ribbon.
  double qx = bx, qy = by + 14;
  Shape hook = intersect(
      outline(circle(qx, qy - 14, 18), 10),
      subtract(rect(qx - 40, qy - 50, qx + 40, qy + 8), rect(qx - 40, qy - 14, qx, qy + 8)));
  Shape q = unite(hook, unite(capsule({qx, qy + 4}, {qx + 12, qy - 6}, 10),
                              roundRect(qx - 5, qy + 2, qx + 5, qy + 18, 4)));
  fill(img, offset(q, 2, 3), rgba(60, 0, 90, 160));
  fill(img, q, rgba(255, 255, 255));
  fill(img, circle(qx, qy + 32, 7), rgba(255, 255, 255));
  // The play badge of a video at the box's corner.
  double px = bx + s - 6, py = by - s + 22;
  fill(img, circle(px, py + 3, 24), rgba(120, 0, 0, 150));
  fill(img, circle(px, py, 24), vertical(py - 24, rgba(255, 100, 90), py + 24, rgba(210, 30, 30)));
  fill(img, inner(circle(px, py, 24), 3), rgba(255, 255, 255));
  fill(img, triangle({px - 7, py - 11}, {px - 7, py + 11}, {px + 12, py}), rgba(255, 255, 255));
}

// --- continue -----------------------------------------------------------------------------------

// A green pill with an arrow at its right end; "Continuar" is written over its left part.
void paintContinue(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(8, 6, W - 8, H - 14, (H - 20) * 0.45);
  glow(img, offset(body, 0, 6), rgba(0, 0, 0, 100), 7);
  fill(img, offset(body, 0, 6), rgba(20, 100, 30));
  fill(img, body, vertical(6, rgba(130, 235, 100), H - 14, rgba(40, 160, 50)));
  fill(img, intersect(body, roundRect(24, 12, W - 24, H * 0.42, H * 0.18)),
       rgba(255, 255, 255, 60));
  fill(img, inner(body, 5), rgba(255, 255, 255, 200));
  double ax = W - 56, ay = H / 2 - 4;
  fill(img, circle(ax, ay, 30), rgba(255, 255, 255, 235));
  Shape arrow = unite(triangle({ax + 18, ay}, {ax - 2, ay - 18}, {ax - 2, ay + 18}),
                      rect(ax - 18, ay - 7, ax, ay + 7));
  fill(img, arrow, rgba(40, 150, 50));
}

}  // namespace

void registerRewardArt(tk::Assets& a) {
  a.addSprite({"spr_fondo_recompensa",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintHall(i); }});
  // The chest's origin lies low in its picture: the amount goes 80 below it, under the chest.
  a.addSprite({"spr_caja_recompensa", 240, 236, 120, 160, 2, {}, paintChest});
  a.addSprite(
      centred("spr_mejor_recompensa", 440, 130, 1, [](tk::Image& i, int) { paintBestPlate(i); }));
  a.addSprite(
      centred("spr_moneda_recompensa", 48, 48, 1, [](tk::Image& i, int) { coin(i, 24, 23, 20); }));
  a.addSprite(centred("spr_caja_azar", 420, 200, 1, [](tk::Image& i, int) { paintRandomBox(i); }));
  // Its point stands 160 from the right edge of the screen: the picture reaches further left
  // than right of it, so that it keeps clear of the edge.
  a.addSprite({"spr_continuar_a_mejoras", 320, 120, 200, 60, 1, {}, [](tk::Image& i, int) {
                 paintContinue(i);
               }});
}

}  // namespace tronkel::art
