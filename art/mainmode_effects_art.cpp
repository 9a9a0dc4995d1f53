// SPDX-License-Identifier: MIT
// The main mode's effects and pop-ups: the explosion's particles, the instructions, the pause
// and the extra-life offer.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>

#include "art/mainmode_shared.h"

namespace tronkel::art {
namespace mainmode {

// ---- Particles ----------------------------------------------------------------------------

void paintExplosionCentro(tk::Image& img) {
  // The centre is fixed for the 256 x 256 size given in registerMainModeArt, so changing that size
  // means changing the numbers here too.
  const double c = 128;
  fill(img, circle(c, c, 127), [&](double x, double y) {
    double a = std::atan2(y - c, x - c);
    // A ragged rim, from 0.68 to 0.96 of the radius. The multipliers 7 and 13 are whole numbers so
    // that the wave joins up where atan2 jumps from pi to -pi.
    double edge = 0.82 + 0.09 * std::sin(7 * a) + 0.05 * std::sin(13 * a + 1.3);
    // Distance as a share of the ragged rim: where edge is 0.82, t reaches 1 about 104 pixels out.
    double t = length(x - c, y - c) / 127 / edge;
    Rgba col = t < 0.3    ? mix(rgba(255, 255, 230), rgba(255, 220, 90), t / 0.3)
               : t < 0.65 ? mix(rgba(255, 220, 90), rgba(250, 120, 30), (t - 0.3) / 0.35)
                          : mix(rgba(250, 120, 30), rgba(190, 40, 20), (t - 0.65) / 0.35);
    // The fade ends at t = 1, which the rim always reaches before the 127 circle, so no hard round
    // cut shows.
    col.a = uint8_t(255 * (1 - smooth(0.5, 1.0, t)));
    return col;
  });
}

void paintChispa(tk::Image& img) {
  const double c = 24;
  fillAll(img, [&](double x, double y) {
    double dx = std::abs(x - c), dy = std::abs(y - c), d = length(dx, dy);
    double core = std::exp(-d * d / 70);
    // Each ray is a narrow bell across its width and a straight fade along its length. It reaches
    // zero 23 pixels out, one short of the picture's edge; max stops it going negative beyond
    // that.
    double rays = std::max(std::exp(-dy * dy / 2.5) * std::max(0.0, 1 - dx / 23),
                           std::exp(-dx * dx / 2.5) * std::max(0.0, 1 - dy / 23));
    double glowA = std::max(0.0, 1 - d / 23) * 0.45;
    double a = std::clamp(std::max({core, rays * 0.9, glowA}), 0.0, 1.0);
    // The middle and the rays turn nearly white, while the weak halo stays orange.
    Rgba col = mix(rgba(255, 190, 60), rgba(255, 255, 235), std::max(core, rays * 0.6));
    col.a = uint8_t(255 * a);
    return col;
  });
}

// Sums five soft puffs into one cloud, then fades it towards the picture's edge.
void paintHumo(tk::Image& img) {
  const Point puffs[] = {{48, 52}, {32, 56}, {64, 56}, {40, 38}, {58, 38}};
  const double radii[] = {26, 18, 18, 17, 16};
  fillAll(img, [&](double x, double y) {
    double a = 0;
    for (int k = 0; k < 5; ++k) {
      double d = length(x - puffs[k].x, y - puffs[k].y) / radii[k];
      a += std::exp(-d * d * 1.3);
    }
    // Gone 47 pixels from the middle, so the puffs' long tails are not cut off square by the
    // 96-pixel picture.
    double edge = 1 - smooth(36, 47, length(x - 48, y - 48));
    Rgba col = mix(rgba(214, 214, 218), rgba(128, 128, 136), (y - 22) / 56);
    // Overlapping puffs add up to more than 1, so the sum is capped before it is scaled; otherwise
    // it could exceed what a byte holds.
    col.a = uint8_t(235 * std::min(1.0, a) * edge);
    return col;
  });
}

// ---- Instructions, pause and the extra-life offer ------------------------------------------

Shape playTriangle(double cx, double cy, double s) {
  // Growing the triangle rounds its corners. Its centroid lies 0.06 * s left of cx, so callers
  // pass a cx a little right of where the sign should balance.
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
    // Shaft and head overlap by 4 pixels and are united before filling: the ink is translucent,
    // and two separate fills would show a darker strip there.
    Shape a =
        unite(rect(c[0] + 40, c[1] - 12, c[0] + 130, c[1] + 12),
              polygon({{c[0] + 126, c[1] - 36}, {c[0] + 180, c[1]}, {c[0] + 126, c[1] + 36}}));
    // The one right-pointing arrow is turned about the panel's middle by quarter turns.
    fill(img, turned(a, c[0], c[1], k * kPi / 2), arrow);
  }
  fill(img, outline(circle(c[0], c[1], 26), 8), arrow);
}

// A hand pointing up, the fingertip at the picture's origin.
void paintDedo(tk::Image& img) {
  const Rgba skin = rgba(255, 214, 178);
  // The tip's top is at y = 11 (24 less half the 26 width), next to the origin (40, 10) set at
  // registration. Move both together, or the finger will point beside its path.
  Shape finger = capsule({40, 24}, {40, 86}, 26);
  Shape palm = roundRect(27, 66, 100, 136, 26);
  Shape knuckles = unite(unite(circle(62, 76, 13), circle(80, 80, 12)), circle(94, 88, 10));
  Shape thumb = capsule({36, 108}, {14, 84}, 22);
  // United first so that the ink runs round the whole hand and not round each finger part.
  Shape hand = unite(unite(finger, palm), unite(knuckles, thumb));
  glow(img, offset(hand, 3, 5), rgba(0, 0, 0, 70), 6);
  fill(img, outline(hand, 5), kInk);
  fill(img, hand, lit(hand, skin, 0.25, 0.2));
  fill(img, arc(62, 88, 9, -2.8, -0.4, 2.5), rgba(200, 140, 110));
  fill(img, arc(80, 91, 8, -2.8, -0.4, 2.5), rgba(200, 140, 110));
  fill(img, capsule({24, 96}, {36, 108}, 2.5), rgba(200, 140, 110));
  fill(img, roundRect(33, 16, 47, 32, 6), rgba(255, 236, 220));
  // Drawn last, the cuff covers the bottom edge of the palm, which ends at 136.
  part(img, roundRect(28, 132, 100, 150, 4), rgba(70, 120, 220), 4);
}

void paintPausa(tk::Image& img) {
  Shape c = circle(60, 60, 52);
  glow(img, offset(c, 0, 3), rgba(0, 0, 0, 90), 6);
  // The gradient runs from 8 to 112, the disc's own top and bottom (60 less and plus 52).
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
  // The ellipse is centred on the panel's top edge; the intersection keeps its upper half from
  // spilling outside.
  fill(img, intersect(panel, ellipse(W / 2, 10, W * 0.6, 190)), rgba(255, 255, 255, 150));
  // The corner radius of 48 is half the band's height of 96, which makes the ends full half
  // circles.
  fill(img, roundRect(110, 52, W - 110, 148, 48), rgba(255, 255, 255));
  fill(img, outline(roundRect(110, 52, W - 110, 148, 48), 4), rgba(150, 176, 230));
  // The frame comes after the highlight, which would otherwise wash out its top.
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
  // A darker copy 5 pixels lower; the body then covers all but a thin crescent, which reads as the
  // button's thickness.
  fill(img, offset(c, 0, 5), rgba(20, 90, 40));
  fill(img, c, vertical(14, rgba(110, 220, 110), 246, rgba(40, 150, 60)));
  fill(img, intersect(c, ellipse(130, 60, 90, 48)), rgba(255, 255, 255, 60));
  fill(img, outline(c, 10), rgba(255, 255, 255));
  // At size 120 the centroid falls 7.2 left of 140, near 133, so the sign looks centred on the
  // button's 130.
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
    // The sine is positive over twelve of the twenty-four 15-degree slices, giving twelve rays
    // with equal gaps.
    double ray = std::sin(a * 12) > 0 ? 1.0 : 0.0;
    // The panel's lower corners lie more than 520 from the rays' centre, so without max the fade
    // would turn negative and make a bad alpha.
    double fade = std::max(0.0, 1 - length(x - W / 2, y - 250) / 520);
    return rgba(255, 200, 90, uint8_t(70 * ray * fade));
  });
  // Fades to clear at the circle's own radius, so the disc brightens the middle without showing an
  // edge.
  fill(img, circle(W / 2, 250, 110),
       radial(W / 2, 250, 110, rgba(255, 255, 255, 230), rgba(255, 255, 255, 0)));
  for (int k = 0; k < 6; ++k) {
    // Hearts 0 to 2 climb inwards from the left corner and 3 to 5 mirror them from the right. At k
    // = 4, hx is W - 130 and hy is H - 116, with size 12.
    double hx = k < 3 ? 90 + k * 40 : W - 90 - (k - 3) * 40, hy = H - 90 - (k % 3) * 26;
    fill(img, heart(hx, hy, 14 - (k % 3) * 2), rgba(240, 90, 120, 150));
  }
  fill(img, outline(panel, 12), vertical(10, rgba(250, 200, 80), H - 10, rgba(220, 140, 30)));
  fill(img, outline(roundRect(32, 32, W - 32, H - 32, 46), 3), rgba(230, 170, 60, 160));
}

// The offer's button: watch a video, get a heart.
void paintVidaExtra(tk::Image& img) {
  const double W = img.w, H = img.h;
  // The bottom margin is wider than the top one to leave room for the darker base and the shadow.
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
  // Both bars are centred on (276, 93), and being opaque they leave no mark where they cross.
  fill(img, roundRect(267, 63, 285, 123, 6), rgba(255, 255, 255));
  // A heart.
  Shape h = heart(400, 96, 58);
  fill(img, offset(h, 0, 4), rgba(20, 100, 40, 150));
  fill(img, outline(h, 8), rgba(255, 255, 255));
  // The gradient's centre is up and left of the heart's own, which puts the light on that side,
  // under the glint.
  fill(img, h, radial(384, 76, 70, rgba(255, 140, 160), rgba(220, 20, 60)));
  fill(img, ellipse(380, 74, 12, 8), rgba(255, 255, 255, 160));
}

void paintCerrar(tk::Image& img) {
  Shape c = circle(55, 55, 48);
  glow(img, offset(c, 0, 3), rgba(0, 0, 0, 100), 5);
  fill(img, c, vertical(7, rgba(244, 90, 80), 103, rgba(190, 30, 40)));
  fill(img, outline(c, 6), rgba(255, 255, 255));
  // The two strokes cross at (55, 55), the disc's centre, and are drawn last over the red.
  fill(img, capsule({37, 37}, {73, 73}, 12), rgba(255, 255, 255));
  fill(img, capsule({73, 37}, {37, 73}, 12), rgba(255, 255, 255));
}

}  // namespace mainmode
}  // namespace tronkel::art
