// SPDX-License-Identifier: MIT
// The main mode's pickups and power effects, and the three play backgrounds.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>

#include "art/mainmode_shared.h"

namespace tronkel::art {
namespace mainmode {

// ---- Pickups and power effects ---------------------------------------------------------------

// Every pickup is a glossy bubble in its power's colour with the power's sign inside, ringed in
// white round a dark line: one of the two stands out on any background, the pale sky or the
// busy streets, even at the low point of the pickup's blinking.
void bubble(tk::Image& img, Rgba rim) {
  // The discs are painted from the outside in, so each smaller one leaves a ring of the one
  // before: white shows from radius 44.5 down to 41.5, then the dark line. At centre 45 the whole
  // fills a 90 by 90 picture with half a unit to spare.
  Shape b = circle(45, 45, 36);
  fill(img, circle(45, 45, 44.5), rgba(255, 255, 255, 240));
  fill(img, circle(45, 45, 41.5), kInk);
  fill(img, b, radial(38, 34, 50, shade(rim, -0.35), shade(rim, -0.75)));
  fill(img, outline(b, 5), shade(rim, 0.35));
}
// Kept apart from bubble because each pickup painter calls bubble first, draws its sign, and calls
// this last. The translucent highlights then lie over the sign too, which makes it look as if it
// were inside the glass.
void bubbleShine(tk::Image& img) {
  fill(img, ellipse(32, 22, 15, 7), rgba(255, 255, 255, 120));
  fill(img, circle(63, 68, 3), rgba(255, 255, 255, 90));
}

// Three bolts fan out from one point at (24, 45), at -0.42, 0 and 0.42 radians. Each runs from 16
// to 46 units away from it, so the middle bolt spans x 40 to 70 and the outer tips land near (66,
// 26) and (66, 64), inside the bubble's body.
void paintItem(tk::Image& img) {
  bubble(img, rgba(40, 210, 255));
  for (int k = -1; k <= 1; ++k) {
    double a = k * 0.42;
    Point o{24, 45};
    Point tip{o.x + 46 * std::cos(a), o.y + 46 * std::sin(a)};
    Point tail{o.x + 16 * std::cos(a), o.y + 16 * std::sin(a)};
    Shape bolt = capsule(tail, tip, 10);
    // Glow, coloured bolt and thin pale core go down in this order; the core is 4 wide against 10,
    // so colour stays visible on both sides of it.
    glow(img, bolt, rgba(40, 230, 255, 140), 4);
    fill(img, bolt, rgba(80, 230, 255));
    fill(img, capsule(tail, tip, 4), rgba(240, 255, 255));
  }
  fill(img, circle(22, 45, 6), rgba(255, 255, 255, 220));
  bubbleShine(img);
}

// Builds one closed outline: the slightly peaked top from left to right, down the right flank to
// the point, then up the left flank. The half-width shrinks as 1 - t * t, so halfway down it is
// still three quarters of full, and the sides belly out before they close. The lowest point is
// exactly top + h, because 0.08 h and 0.92 h add up to h.
Shape shieldShape(double cx, double top, double w, double h) {
  std::vector<Point> pts;
  pts.push_back({cx - w / 2, top + h * 0.08});
  pts.push_back({cx, top});
  pts.push_back({cx + w / 2, top + h * 0.08});
  for (int k = 0; k <= 10; ++k) {  // the right flank curving down to the point
    double t = k / 10.0;
    pts.push_back({cx + w / 2 * (1 - t * t), top + h * 0.08 + (h * 0.92) * t});
  }
  // The left flank runs from the bottom up, to keep the points in order around the outline. Steps
  // 10 and 0 are left out because the point and the top left corner are already in the list.
  for (int k = 9; k >= 1; --k) {
    double t = k / 10.0;
    pts.push_back({cx - w / 2 * (1 - t * t), top + h * 0.08 + (h * 0.92) * t});
  }
  return polygon(std::move(pts));
}

// Two nested shields whose gradients follow their heights: the outer one runs from 18 to 18 + 54 =
// 72 and the inner one from 25 to 25 + 38 = 63. If a shield is moved or resized, its gradient ends
// must move with it.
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
  // The fuse curves from about (58, 25), by the neck, to about (69, 19). The spark is centred at
  // (68, 17) to sit on that end, so the arc and the spark have to move together.
  fill(img, arc(66, 26, 8, -3.0, -1.2, 3), rgba(230, 200, 150));
  glow(img, circle(68, 17, 4), rgba(255, 200, 40, 200), 7);
  fill(img, star(68, 17, 8, 6, 0.4), rgba(255, 240, 150));
  fill(img, ellipse(34, 42, 6, 4), rgba(255, 255, 255, 120));
  bubbleShine(img);
}

// The heart gets a deep red outline in place of the shared ink, and its gradient is centred up and
// to the left, on the same side as the small highlight.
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
  // Sizes and positions scale with s, but the stroke widths are fixed, so a small drone has
  // relatively heavier lines. The wings go first because they reach in to 0.35 s from the centre,
  // and the body, of radius 0.7 s, must cover those inner ends.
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

// The drone's centre is 4 below the bubble's because it is taller above than below: its light
// reaches 1.19 s up, the body only 0.7 s down. At s = 24 it spans roughly y 20 to 66.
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
  // The fourth power keeps the middle clear: alpha is 14 at the centre, about 22 halfway out and
  // 144 at the rim. The sum would pass the 255 that a uint8_t holds only beyond about 1.17 radii.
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
  // Alpha falls from 120 at the centre to 90 halfway and 0 at radius 158. The max guards points
  // just past the edge, where 1 - t * t turns negative and a negative double must not be converted
  // to uint8_t.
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
  // An offset of 70 both ways is about 99 from the centre, which puts the drones on the orbit of
  // radius 100, opposite each other. They come after the dots and cover the two that fall there.
  drone(img, c + 70, c - 70, 18);
  drone(img, c - 70, c + 70, 18);
}

// ---- Play backgrounds ----------------------------------------------------------------------

constexpr double kW = tk::kDisplayWidth, kH = tk::kDisplayHeight;

// Rounded cobbles in rows, each stone its own shade, for the streets.
Paint cobbles(double y0, Rgba stone, Rgba mortar, uint32_t seed) {
  // The lambda captures by value because it is used after this call has returned, when the
  // parameters no longer exist. It works out the stone for each point from x and y alone, with odd
  // rows shifted by half a stone.
  return [=](double x, double y) {
    const double rowH = 34;
    double v = (y - y0) / rowH;
    int row = int(std::floor(v));
    double u = x / (rowH * 1.9) + (row % 2) * 0.5;
    int col = int(std::floor(u));
    double fu = u - col, fv = v - row;
    double edge = std::min({fu, 1 - fu, fv * 1.9, (1 - fv) * 1.9});
    // The hash takes the stone's column and row, not the point, so a stone has one even shade; a
    // hash from 0 to 1 gives at most 0.15 lighter or darker. The seed only shifts the row: row 0
    // with seed 11 gets the values of row 4 with seed 7.
    Rgba c = shade(stone, (hash01(uint32_t(col * 7 + 1000), uint32_t(row) + seed) - 0.5) * 0.3);
    return mix(mortar, c, smooth(0.02, 0.12, edge));
  };
}

// Stacks three bands down from gy: 44 of pavement, 10 of darker kerb, then cobbles to the bottom
// edge. The cobbles get gy + 54 as their origin too, so their first row starts whole at the kerb.
void street(tk::Image& img, double gy, Rgba walk, Rgba stone, Rgba mortar, uint32_t seed) {
  fill(img, rect(0, gy, kW, gy + 44), vertical(gy, shade(walk, 0.1), gy + 44, walk));
  fill(img, rect(0, gy + 44, kW, gy + 54), shade(walk, -0.3));
  fill(img, rect(0, gy + 54, kW, kH), cobbles(gy + 54, stone, mortar, seed));
}

// The parts are united before the single fill because the callers pass translucent colours; filled
// one by one, the overlaps would show as denser patches.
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
             // y grows downwards, so subtracting raises the land. The max flattens the negative
             // half of the slow sine, leaving separate mountains with low ground between them.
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
    // y repeats the formula of the hill painted just above, so that each trunk stands on its
    // ridge. Change both together, or the trees will float or sink.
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
  // Must stay last, since it tints only what is already painted. Each channel moves 14% of the way
  // to the haze: a red of 106 becomes 120 with the haze at 206.
  mute(img, rgba(206, 218, 226), 0.14);
}

// Papel picado: a string of cut paper flags across the street.
void papelPicado(tk::Image& img, double y0, double sag, double phase) {
  const Rgba colours[] = {rgba(236, 70, 140), rgba(250, 150, 40), rgba(250, 220, 60),
                          rgba(80, 190, 90),  rgba(60, 150, 230), rgba(160, 90, 210),
                          rgba(230, 60, 60)};
  // The string is a parabola: u runs from -1 to 1 across the screen, giving y0 at both edges and
  // y0 + sag in the middle. The first Mexican string hangs from 20 to 110.
  auto at = [&](double x) {
    double u = (x - kW / 2) / (kW / 2);
    return y0 + sag * (1 - u * u);
  };
  std::vector<Point> line;
  for (int k = 0; k <= 48; ++k) line.push_back({kW * k / 48.0, at(kW * k / 48.0)});
  for (size_t k = 0; k + 1 < line.size(); ++k)
    fill(img, capsule(line[k], line[k + 1], 3), rgba(90, 80, 80));
  int n = 0;
  // Flags are 54 wide and start every 74, leaving gaps of 20. A phase of 37 is half a step, so the
  // second string's flags hang under the gaps of the first.
  for (double x = 20 + phase; x < kW - 20; x += 74, ++n) {
    double y = at(x + 27);
    // The outline goes along the top, down the right side and back along a zigzag hem, where odd z
    // gives teeth at y + 62 and even z notches at y + 56.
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

// h is the full height including the arch: the round top has radius w / 2 and its centre that far
// below the top. The inside is painted after the frame and covers whatever part of it falls within
// the opening.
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
  // Smaller values are taller houses. The window's arch tops out at 860 - 260 - 120 = 480, so each
  // roof line has to stay well above that; the lowest here is 430.
  const double tops[] = {400, 330, 430, 360, 310, 420, 350};
  // Starting off screen cuts the first house at the edge. The seven widths add up to 1980, so one
  // round reaches x = 1950; beyond that the designs repeat.
  double x = -30;
  for (int k = 0; x < kW; ++k) {
    int i = k % 7;
    double x0 = x, x1 = x + widths[i], top = tops[i];
    Rgba wall = walls[i];
    fill(img, rect(x0, top, x1, gy), vertical(top, shade(wall, 0.08), gy, shade(wall, -0.08)));
    if (k % 3 == 1) fill(img, rect((x0 + x1) / 2 - 60, top - 40, (x0 + x1) / 2 + 60, top), wall);
    fill(img, rect(x0 - 4, top - 14, x1 + 4, top + 8), shade(wall, 0.55));
    // The painted base borrows the wall colour three places on, which with seven colours is never
    // the house's own.
    fill(img, rect(x0, gy - 80, x1, gy), shade(walls[(i + 3) % 7], -0.1));
    fill(img, rect(x0, gy - 84, x1, gy - 78), shade(wall, 0.55));
    // Door and window swap sides from house to house. The window sill reaches 70 + 46 = 116 from
    // the middle, which just fits the narrowest house, 240 wide.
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
  // Comes after the houses, so that anything of a door frame below gy goes under the pavement, and
  // before the cacti, whose pots stand on it.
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

// The cubed distance from a tile's middle darkens only near its edges, which makes flat strips
// look rounded: 0.35 at the edge but about 0.04 halfway to it. The top 2 of each 12 units get a
// further 0.2 as the shadow between rows.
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
    // Each mountain is a tent that falls in a straight line to nothing at its half-width, and the
    // highest one wins at each x. Since h starts at 0, the ground between them never drops into
    // negative heights.
    for (int k = 0; k < 7; ++k) h = std::max(h, ph[k] * (1 - std::abs(x - px[k]) / pw[k]));
    return 560 - h - 10 * std::sin(x / 37);
  };
  Shape mountains = terrain(peaks, 0, kW, kH);
  fill(img, mountains, vertical(180, rgba(118, 134, 168), 560, rgba(140, 156, 184)));
  Shape below = terrain(
      [](double x) { return 300 + 18 * std::sin(x / 53) + 12 * std::sin(x / 21); }, 0, kW, kH);
  // Snow is what remains of the mountains above a wavy line between y 270 and 330. The peak of
  // height 380 tops out near 180 and gets a large cap; the one of 220 gets none.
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
    // The five fronts repeat after x = 1570, but the door's side follows k, not i, so house 5
    // reuses the first design with door and window swapped.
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
    // The balcony's foot is fixed at 530 while its top follows the roof, so its height is 480 -
    // top: 130 for the tallest house, 60 for the lowest. The panes and panels below use fractions
    // of it; a top beyond about 450 would turn the lower panels upside down.
    fill(img, rect(bx0, by0, bx1, by1), wood);
    for (int p = 0; p < 4; ++p) {
      // Four panes of 42 with gaps of 10.5 fill the width of 220, and the three bars split each
      // pane into quarters of 10.5.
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

}  // namespace mainmode
}  // namespace tronkel::art
