// SPDX-License-Identifier: MIT
// The main mode's enemies: the small ones, their shot, the two big ones and the boss.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>

#include "art/mainmode_shared.h"

namespace tronkel::art {
namespace mainmode {

// ---- Enemies --------------------------------------------------------------------------------

// An angry eye looking along (lx, ly); the brow slants down to the inside.
void angryEye(tk::Image& img, Point e, double r, Rgba white, Rgba pupil, double lx, double ly,
              double browTilt) {
  // The ink ring goes down first, and the white, the pupil and the brow are then laid over it in
  // that order.
  fill(img, outline(circle(e.x, e.y, r), 3), kInk);
  fill(img, circle(e.x, e.y, r), white);
  // The pupil's centre moves 0.4 r along (lx, ly) and its radius is 0.5 r, so a direction of
  // length 1 reaches 0.9 r and stays inside the white. A length above 1.25 would push it over the
  // rim.
  fill(img, circle(e.x + lx * r * 0.4, e.y + ly * r * 0.4, r * 0.5), pupil);
  fill(img, circle(e.x + lx * r * 0.4, e.y + ly * r * 0.4, r * 0.22), kInk);
  // browTilt raises the left end and lowers the right one; a negative value does the reverse. With
  // r 9, e.y 50 and tilt -0.35 the left end is at 50 - 9 * 0.75 = 43.25 and the right end at 50 -
  // 9 * 1.45 = 36.95.
  fill(img,
       capsule({e.x - r * 1.1, e.y - r * (1.1 + browTilt)},
               {e.x + r * 1.1, e.y - r * (1.1 - browTilt)}, r * 0.45),
       kInk);
}

// The wave enemy: a purple bat-bug flapping to the left.
void paintEnemigo2(tk::Image& img) {
  const Rgba body = rgba(150, 70, 210), wing = rgba(96, 40, 150);
  // Both wings are painted before the body so that it covers their roots.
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
  // The rect keeps just the part of the ellipse from y 66 down, which gives a straight upper lip.
  // The fangs start at y 68, a little inside the dark.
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
  // The flames go from alpha 40 at y 0 to alpha 240 at y 46, so they thin out towards the tips.
  // Their lower ends vanish under the body, whose top edge is at y 30.
  fill(img, flames, vertical(0, rgba(255, 230, 90, 40), 46, rgba(255, 110, 20, 240)));
  fill(img, horn({55, 44}, {58, 28}, {55, 12}, 14),
       vertical(12, rgba(255, 250, 200, 60), 44, rgba(255, 230, 120, 230)));
  Shape spikes = star(55, 62, 44, 9, 0.72, 0.2);
  // The star reaches 44 from the centre and the body circle 32, so painting the body second leaves
  // the points sticking out around it.
  part(img, spikes, rgba(150, 20, 30), 4);
  Shape b = circle(55, 62, 32);
  part(img, b, rgba(226, 50, 46));
  fill(img, circle(44, 50, 6), rgba(255, 160, 150, 150));
  // The two eyes take opposite tilts so that both brows drop towards the middle. Here the outer
  // end is at 62 - 8 * 1.45 = 50.4 and the inner end at 56. The direction (0, 1) points the pupils
  // straight down, the way it falls.
  angryEye(img, {44, 62}, 8, rgba(255, 250, 220), rgba(40, 20, 20), 0, 1, 0.35);
  angryEye(img, {66, 62}, 8, rgba(255, 250, 220), rgba(40, 20, 20), 0, 1, -0.35);
  // Negative angles are the upper side of the circle because y grows downward, so this is a frown:
  // its middle is at y 80 and its corners near y 84.
  fill(img, arc(55, 90, 10, -2.5, -0.64, 4), kInk);
}

// The green falling enemy: a spinning blade creature with one eye (drawn turned by the game).
void paintEnemigo3(tk::Image& img) {
  Shape blades = nothing();
  // Quarter turns about (55, 55) make four blades, united so that they are painted as one
  // silhouette. The farthest corner is about 52 from that centre, so the creature stays between
  // about 3 and 107 on both axes however it is turned.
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
  // The tiers narrow upward, 22, 17 and 11 across the half, with a pointed tip. They are joined
  // before the outline is drawn, so no dark line cuts between them.
  Shape pile = unite(unite(ellipse(28, 42, 22, 9), ellipse(28, 32, 17, 8)),
                     unite(ellipse(28, 23, 11, 7), polygon({{22, 20}, {34, 18}, {31, 8}})));
  fill(img, outline(pile, 4), rgba(60, 30, 10));
  fill(img, pile, radial(22, 20, 34, rgba(196, 132, 70), rgba(100, 56, 22)));
  // These arcs run along the lower side of their circles and draw the folds between the tiers.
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
  // The horn roots lie about 64 and 73 from this centre, inside the radius of 80, so the body has
  // to come after the horns to hide them.
  Shape b = circle(108, 114, 80);
  part(img, b, skin, 6);
  fill(img, ellipse(120, 150, 50, 28), rgba(255, 190, 110, 110));
  // Spots on the back.
  fill(img, circle(160, 90, 10), shade(skin, -0.25));
  // The spots take their colour from skin, so they follow when the body colour is changed.
  fill(img, circle(166, 124, 7), shade(skin, -0.25));
  fill(img, circle(150, 150, 8), shade(skin, -0.25));
  angryEye(img, {62, 86}, 17, rgba(255, 252, 220), rgba(40, 170, 60), -1, 0.1, -0.3);
  angryEye(img, {110, 82}, 15, rgba(255, 252, 220), rgba(40, 170, 60), -1, 0.1, -0.3);
  Shape mouth = intersect(ellipse(82, 134, 48, 32), rect(0, 126, 220, 220));
  fill(img, outline(mouth, 5), kInk);
  fill(img, mouth, rgba(110, 20, 30));
  // The upper teeth start at x 44, 61, 78, 95 and 112, each 12 wide with gaps of 5. They hang from
  // y 126, the line where the mouth is cut, and the last one ends at x 124, inside the lip.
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
  // Three pairs of legs stand at x 90, 124 and 158, with the feet 14 further left. The hips lie
  // inside the shell, which is painted next and covers them.
  for (int k = 0; k < 3; ++k) {
    double x = 90 + k * 34;
    part(img, capsule({x, 160}, {x - 14, 200}, 9), rgba(40, 50, 64), 4);
    part(img, capsule({x, 70}, {x - 14, 32}, 9), rgba(40, 50, 64), 4);
  }
  Shape shellShape = ellipse(126, 114, 80, 64);
  part(img, shellShape, shell, 6);
  fill(img, capsule({60, 114}, {204, 114}, 4), kInk);
  fill(img, arc(126, 114, 50, -2.6, -0.5, 4), rgba(140, 220, 230, 140));
  // The odd rivets sit 10 lower, giving a zigzag: (120, 90), (142, 100), (164, 90), (186, 100).
  for (int k = 0; k < 4; ++k)
    fill(img, circle(120 + k * 22, 90 + (k % 2) * 10, 6), rgba(30, 80, 96));
  // Head with a pincer to the left.
  part(img, polygon({{40, 86}, {10, 66}, {26, 96}, {8, 112}, {40, 108}}), rgba(200, 210, 220), 5);
  // This lower claw nearly mirrors the upper one about y 113, leaving a narrow gap between the
  // points at y 112 and 118. The head comes next and covers the inner ends of both.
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
    // The angles run from -1.2 to 1.2 radians, where the cosine is positive, so the spikes stay on
    // the right, behind a face that looks left.
    double a = -1.2 + k * 0.48;
    Point base{215 + 150 * std::cos(a), 220 + 150 * std::sin(a)};
    Point tip{215 + 205 * std::cos(a), 220 + 200 * std::sin(a)};
    // side is at right angles to the spoke, so the foot of the spike is 52 wide along the circle.
    // For k 0 the base is near (269, 80), the tip near (289, 34) and side about (24, 9).
    Point side{-std::sin(a) * 26, std::cos(a) * 26};
    part(img,
         polygon({{base.x - side.x, base.y - side.y}, tip, {base.x + side.x, base.y + side.y}}),
         rgba(70, 16, 30), 6);
  }
  // Horns sweeping back.
  part(img, horn({140, 100}, {110, 20}, {226, 8}, 52), rgba(236, 220, 190), 7);
  part(img, horn({276, 96}, {280, 20}, {400, 34}, 52), rgba(236, 220, 190), 7);
  // The skull and the squarer lower face are united into one silhouette. It comes after the spikes
  // and horns to cover their roots.
  Shape head = unite(ellipse(220, 200, 160, 150), roundRect(70, 220, 300, 380, 60));
  part(img, head, rgba(176, 24, 40), 8);
  // Intersecting with the head keeps this sheen from spilling past the silhouette if either shape
  // is moved.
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
    // The order builds the fire up: a soft halo, the ink ring over it, the bright slit, then the
    // dark pupil.
    glow(img, slit, rgba(255, 160, 0, 170), 18);
    fill(img, outline(slit, 5), kInk);
    fill(img, slit, radial(e.x - 8, e.y + 6, 44, rgba(255, 255, 200), rgba(255, 120, 0)));
    fill(img, ellipse(e.x - 10, e.y + 6, 6, 11), rgba(120, 0, 0));
  }
  // One bar serves both eyes. It comes after them so that it cuts off the top of their glow.
  fill(img, polygon({{50, 138}, {262, 128}, {250, 150}, {60, 158}}), kInk);
  // The jaw, open, with jagged teeth.
  Shape jaw = polygon({{40, 250}, {230, 240}, {250, 300}, {210, 370}, {70, 360}});
  fill(img, outline(jaw, 8), kInk);
  fill(img, jaw, vertical(240, rgba(60, 0, 20), 370, rgba(20, 0, 10)));
  glow(img, ellipse(140, 320, 60, 26), rgba(255, 80, 0, 110), 20);
  // The upper teeth rise 1.5 per step to follow the sloping lip. The lower row is shifted 10 to
  // the right, so the tips miss one another: for k 0 they are at (63, 290) and (73, 326).
  for (int k = 0; k < 6; ++k) {
    double x = 50 + k * 32;
    fill(img, polygon({{x, 248 - k * 1.5}, {x + 26, 246 - k * 1.5}, {x + 13, 290}}),
         rgba(255, 250, 230));
    fill(img, polygon({{x + 10, 364}, {x + 36, 364}, {x + 23, 326}}), rgba(255, 250, 230));
  }
}

}  // namespace mainmode
}  // namespace tronkel::art
