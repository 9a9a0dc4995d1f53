// SPDX-License-Identifier: MIT
// The main mode's pictures of the player: the forty characters and the five bullet looks.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <algorithm>
#include <cmath>

#include "art/mainmode_shared.h"
#include "art/personajes.h"

namespace tronkel::art {
namespace mainmode {

// ---- The forty characters -------------------------------------------------------------

struct Head {
  // Centre and radius of the head in picture units. Eyes, mouths and hats are placed from these
  // three numbers, so one set of drawings serves heads from radius 21 to 40.
  double x, y, r;
};

// aspectoPersonaje picks from here modulo 10, so the length and that modulus must change together.
// Reordering the entries recolours existing characters.
const Rgba kSkins[10] = {rgba(255, 206, 166), rgba(226, 162, 112), rgba(160, 104, 66),
                         rgba(104, 68, 46),   rgba(124, 204, 92),  rgba(112, 182, 240),
                         rgba(178, 128, 226), rgba(246, 152, 62),  rgba(176, 186, 198),
                         rgba(252, 156, 186)};
const Rgba kCloth[10] = {rgba(226, 54, 54),  rgba(44, 102, 220), rgba(250, 206, 40),
                         rgba(46, 168, 80),  rgba(250, 128, 30), rgba(132, 62, 196),
                         rgba(20, 170, 170), rgba(236, 84, 160), rgba(240, 240, 236),
                         rgba(52, 52, 64)};
// Six entries, matched by the modulo 6 in aspectoPersonaje.
const Rgba kHair[6] = {rgba(40, 30, 30),  rgba(120, 70, 36),   rgba(246, 210, 90),
                       rgba(210, 80, 40), rgba(236, 236, 240), rgba(60, 120, 230)};

// Builds one closed outline: from the back of the head over a zigzag crown to the front, then back
// along the forehead as the hairline. Style 0 gives tall spikes, other values a lower, uneven
// tuft.
void hairTuft(tk::Image& img, Head h, Rgba hair, int style) {
  std::vector<Point> pts;
  double top = h.y - h.r;
  pts.push_back({h.x - h.r * 0.95, h.y - h.r * 0.2});
  int n = 5;
  for (int k = 0; k <= n; ++k) {
    // u spreads six points from -0.9 to 0.9 of the radius. The extra -3 below pulls them towards
    // the back, since the face looks right.
    double u = -0.9 + 1.8 * k / n;
    double rise = style == 0 ? 12 - 3 * (k % 2) * 2 : 6 + 4 * std::sin(k * 1.7);
    // Odd points are valleys, 2 above the head. Even points use rise: 12 in style 0, and 6, about
    // 5 and about 8 for k 0, 2 and 4 in the other style.
    pts.push_back({h.x + u * h.r - 3, top - (k % 2 ? 2 : rise)});
  }
  pts.push_back({h.x + h.r * 0.95, h.y - h.r * 0.35});
  pts.push_back({h.x + h.r * 0.3, h.y - h.r * 0.55});
  pts.push_back({h.x - h.r * 0.4, h.y - h.r * 0.45});
  part(img, polygon(std::move(pts)), hair, 4);
}

// Values 0 to 8 have their own case; 9 and anything else get the headband. skin is needed for the
// ears alone, and hair just for the two looks that show a tuft.
void paintHat(tk::Image& img, int hat, Head h, Rgba skin, Rgba c1, Rgba c2, Rgba hair) {
  const double top = h.y - h.r;
  switch (hat) {
    case 0:  // spiky hair
      hairTuft(img, h, hair, 0);
      break;
    case 1: {  // a cap with its peak to the front
      // The rim must clear round eyes, whose circles reach 0.31 r above the centre. A head of
      // radius 40 at y 80 gets its rim at y 60, one of radius 22 at y 48 gets it at about y 40.
      double rim = h.y - h.r * (h.r > 32 ? 0.5 : 0.35);
      // The dome is a circle slightly larger than the head, cut off below the rim. It is painted
      // after the peak so that it hides where the peak is attached.
      Shape dome = intersect(circle(h.x, h.y + 1, h.r + 3), rect(0, 0, 140, rim));
      part(img, capsule({h.x + h.r * 0.2, rim - 3}, {h.x + h.r * 1.45, rim + 1}, 8), c2, 4);
      part(img, dome, c1, 4);
      fill(img, circle(h.x - 2, top - 1, 3.5), shade(c1, 0.5));
      break;
    }
    case 2: {  // top hat
      // The limit of 3 keeps the hat from running off the top edge. The highest heads here have
      // top 26, which gives 4, so a head placed more than 1 higher would start to shorten the hat.
      double hw = h.r * 0.62, up = std::max(3.0, top - 22);
      part(img, rect(h.x - hw, up, h.x + hw, top + 4), rgba(40, 36, 48), 4);
      fill(img, rect(h.x - hw, top - 4, h.x + hw, top + 1), c1);
      part(img, capsule({h.x - h.r * 1.0, top + 4}, {h.x + h.r * 1.0, top + 4}, 7),
           rgba(40, 36, 48), 4);
      break;
    }
    case 3: {  // a wide straw hat
      // The cap of 56 matters for the radius 40 head, where 1.7 r would be 68. With the centre at
      // x 68 the brim then runs from 12 to 124. The smaller heads stay under the cap.
      part(img, ellipse(h.x, top + 5, std::min(h.r * 1.7, 56.0), 7), rgba(236, 196, 112), 4);
      part(img, roundRect(h.x - h.r * 0.58, std::max(3.0, top - 16), h.x + h.r * 0.58, top + 5, 9),
           rgba(236, 196, 112), 4);
      fill(img, rect(h.x - h.r * 0.58, top - 2, h.x + h.r * 0.58, top + 3), c1);
      break;
    }
    case 4: {  // crown
      // Three points and two notches stand on a flat base. With top 26 the base is at y 31, the
      // middle point at 11, the outer points at 13 and the notches at 23.
      double hw = h.r * 0.7, base = top + 5, tip = std::max(3.0, top - 15);
      Shape crown = polygon({{h.x - hw, base},
                             {h.x - hw, tip + 2},
                             {h.x - hw * 0.5, top - 3},
                             {h.x, tip},
                             {h.x + hw * 0.5, top - 3},
                             {h.x + hw, tip + 2},
                             {h.x + hw, base}});
      part(img, crown, rgba(250, 200, 40), 4);
      fill(img, circle(h.x, base - 5, 3.2), rgba(220, 30, 60));
      fill(img, circle(h.x - hw * 0.55, base - 4, 2.4), rgba(40, 160, 240));
      fill(img, circle(h.x + hw * 0.55, base - 4, 2.4), rgba(40, 200, 90));
      break;
    }
    case 5: {  // cat ears
      // side mirrors the ear about the head's centre, and the tip leans outward by 4. The ear is
      // in the skin colour and painted over the head, so its foot blends in.
      for (double side : {-1.0, 1.0}) {
        double bx = h.x + side * h.r * 0.55;
        Shape ear = polygon({{bx - h.r * 0.4, h.y - h.r * 0.55},
                             {bx + side * 4, top - 14},
                             {bx + h.r * 0.4, h.y - h.r * 0.6}});
        part(img, ear, skin, 4);
        fill(img,
             polygon({{bx - h.r * 0.2, h.y - h.r * 0.68},
                      {bx + side * 3, top - 7},
                      {bx + h.r * 0.2, h.y - h.r * 0.7}}),
             rgba(250, 150, 170));
      }
      break;
    }
    case 6: {  // an antenna
      fill(img, outline(capsule({h.x, top + 2}, {h.x + 6, top - 14}, 3), 4), kInk);
      fill(img, capsule({h.x, top + 2}, {h.x + 6, top - 14}, 3), rgba(150, 150, 160));
      glow(img, circle(h.x + 6, top - 16, 5), rgba(255, 80, 60, 120), 6);
      // The ball is centred 2 above the end of the stem and comes last, so it covers that end.
      part(img, circle(h.x + 6, top - 16, 5), rgba(255, 70, 60), 3);
      break;
    }
    case 7: {  // beanie with a pompom
      double rim = h.y - h.r * (h.r > 32 ? 0.45 : 0.3);
      Shape dome = intersect(circle(h.x, h.y + 1, h.r + 3), rect(0, 0, 140, rim));
      // The pompom goes first so that the dome overlaps its lower edge.
      part(img, circle(h.x - 2, top - 8, 7), c2, 4);
      part(img, dome, c1, 4);
      // The turned-up band is cut from a circle 1 larger than the dome, over the last 10 above the
      // rim, so it stands out slightly at the sides.
      part(img, intersect(circle(h.x, h.y + 1, h.r + 4), rect(0, rim - 10, 140, rim)), c2, 4);
      break;
    }
    case 8: {  // horns
      for (double side : {-1.0, 1.0}) {
        double bx = h.x + side * h.r * 0.5;
        // The middle point swings out by 14 and the tip comes back to 4, which makes the horns
        // curl inward.
        part(img,
             horn({bx, h.y - h.r * 0.72}, {bx + side * 14, top - 2}, {bx + side * 4, top - 16}, 14),
             rgba(244, 236, 210), 4);
      }
      break;
    }
    default: {  // headband with tails behind
      hairTuft(img, h, hair, 1);
      part(img,
           polygon({{h.x - h.r * 0.9, h.y - h.r * 0.4},
                    {h.x - h.r - 18, h.y - h.r * 0.1},
                    {h.x - h.r - 14, h.y - h.r * 0.6}}),
           c1, 4);
      // The band is a slice of a circle slightly larger than the head, between 0.58 r and 0.3 r
      // above the centre. It follows the tails so that their knot end lies under it.
      part(img,
           intersect(circle(h.x, h.y, h.r + 2), rect(0, h.y - h.r * 0.58, 140, h.y - h.r * 0.3)),
           c1, 4);
      break;
    }
  }
}

// iris colours styles 1 and 2, and robot changes style 3 alone. A style outside 0 to 3 gets the
// eyes with brows.
void paintEyes(tk::Image& img, int style, Head h, bool robot, Rgba iris) {
  double er = h.r * 0.23;
  // Both eyes sit right of the centre, which turns the face to the right. For radius 40 at x 68
  // they are at x 72.8 and 92.8 with er 9.2, so the round eyes leave a gap of 1.6.
  Point e1{h.x + h.r * 0.12, h.y - h.r * 0.08}, e2{h.x + h.r * 0.62, h.y - h.r * 0.08};
  const Rgba white = rgba(255, 255, 255);
  switch (style) {
    case 0:
      for (Point e : {e1, e2}) {
        fill(img, outline(circle(e.x, e.y, er), 3), kInk);
        fill(img, circle(e.x, e.y, er), white);
        fill(img, circle(e.x + er * 0.35, e.y + 0.5, er * 0.55), kInk);
        fill(img, circle(e.x + er * 0.15, e.y - er * 0.3, er * 0.22), white);
      }
      break;
    case 1:
      for (Point e : {e1, e2}) {
        fill(img, ellipse(e.x + 1, e.y, er * 0.75, er * 1.25), kInk);
        fill(img, ellipse(e.x + 1.5, e.y + er * 0.45, er * 0.45, er * 0.5), iris);
        fill(img, circle(e.x + er * 0.1, e.y - er * 0.45, er * 0.35), white);
      }
      break;
    case 2: {  // one big eye
      // The single eye is centred almost midway between e1 and e2, at 0.38 r against 0.37 r.
      Point e{h.x + h.r * 0.38, h.y - h.r * 0.12};
      fill(img, outline(circle(e.x, e.y, er * 1.7), 3), kInk);
      fill(img, circle(e.x, e.y, er * 1.7), white);
      fill(img, circle(e.x + er * 0.6, e.y, er), iris);
      fill(img, circle(e.x + er * 0.75, e.y, er * 0.5), kInk);
      fill(img, circle(e.x + er * 0.2, e.y - er * 0.6, er * 0.35), white);
      break;
    }
    case 3: {  // shades, or a glowing visor on the robots
      // The band covers the area of both round eyes, from just behind the first to just past the
      // second.
      Shape band = roundRect(h.x - h.r * 0.15, e1.y - er * 0.95, h.x + h.r * 0.98, e1.y + er * 1.0,
                             er * 0.8);
      if (robot) {
        glow(img, band, rgba(80, 240, 255, 140), 5);
        // The gradient takes its ends from the band's own bounds, so it spans the visor at
        // whatever size the head has.
        fill(img, band,
             horizontal(band.bounds.left, rgba(40, 200, 255), band.bounds.right,
                        rgba(190, 255, 255)));
      } else {
        fill(img, outline(band, 3), kInk);
        fill(img, band, rgba(30, 30, 44));
      }
      fill(img,
           capsule({e1.x - er * 0.3, e1.y - er * 0.35}, {e1.x + er * 0.8, e1.y - er * 0.35}, 2.5),
           rgba(255, 255, 255, 170));
      break;
    }
    default:  // determined, with brows
      for (Point e : {e1, e2}) {
        fill(img, outline(circle(e.x, e.y + 1, er * 0.85), 3), kInk);
        fill(img, circle(e.x, e.y + 1, er * 0.85), white);
        fill(img, circle(e.x + er * 0.35, e.y + 1.5, er * 0.5), kInk);
        // The brow falls from 1.5 er above the eye at the back to 0.8 er at the front, which gives
        // the stern look.
        fill(img, capsule({e.x - er, e.y - er * 1.5}, {e.x + er, e.y - er * 0.8}, 3.5), kInk);
      }
      break;
  }
}

void paintMouth(tk::Image& img, int style, Head h) {
  double mx = h.x + h.r * 0.45, my = h.y + h.r * 0.42;
  switch (style) {
    case 0:
      // The arc runs along the lower side of its circle, so it smiles. It ends closer to level at
      // the front, leaving that corner about 1.5 higher than the back one.
      fill(img, arc(mx, my - 5, 7, 0.3, 2.6, 3), kInk);
      break;
    case 1:
      fill(img, intersect(circle(mx, my - 3, 7), rect(0, my - 3, 140, 140)), kInk);
      // The tongue is clipped to a circle 1 smaller than the mouth, which leaves a dark edge below
      // it.
      fill(img, intersect(circle(mx, my + 2, 4), circle(mx, my - 3, 6)), rgba(240, 100, 110));
      break;
    default:
      fill(img, outline(roundRect(mx - 8, my - 3, mx + 7, my + 4, 3), 3), kInk);
      fill(img, roundRect(mx - 8, my - 3, mx + 7, my + 4, 3), rgba(255, 255, 255));
      break;
  }
}

// A small blaster held to the right, the side every character fires to.
void paintBlaster(tk::Image& img, Point hand, Rgba stripe) {
  Shape gun = roundRect(hand.x - 4, hand.y - 7, hand.x + 24, hand.y + 3, 3);
  Shape barrel = rect(hand.x + 22, hand.y - 5, hand.x + 30, hand.y + 1);
  Shape grip = roundRect(hand.x - 2, hand.y - 1, hand.x + 6, hand.y + 11, 2);
  // Gun, barrel and grip are joined first so that the outline runs round the whole weapon and the
  // gradient crosses it without a break.
  Shape all = unite(unite(gun, barrel), grip);
  fill(img, outline(all, 4), kInk);
  fill(img, all, vertical(hand.y - 7, rgba(200, 206, 220), hand.y + 11, rgba(90, 96, 116)));
  fill(img, rect(hand.x + 3, hand.y - 4, hand.x + 18, hand.y - 1), stripe);
}

// Paints character i from back to front: shadow, cape or pack, body, face, hat, neckwear, arm and
// blaster. The look comes from aspectoPersonaje, while the eyes and the mouth are chosen here from
// i.
void paintCharacter(tk::Image& img, int i) {
  const AspectoPersonaje look = aspectoPersonaje(i);
  const int body = look.cuerpo;
  const int hat = look.sombrero;
  const Rgba skin = look.piel, c1 = look.ropa, c2 = look.adorno, hair = look.pelo;
  // The i / 5 term shifts the sequence at each block of five: i 0 to 4 give 0, 2, 4, 1, 3, and i 5
  // gives 11 % 5 = 1.
  const int eyes = (i * 2 + i / 5) % 5;
  // Values used below: 1 scarf, 2 cape, 3 backpack, 4 moustache, 5 bow tie. 0 adds nothing, and
  // neither does 4 on body 2.
  const int extra = look.extra;
  const int mouth = (i + i / 3) % 3;
  const Rgba dark = rgba(54, 48, 70);

  Head h{};
  Point neck{}, back{}, shoulder{}, hand{100, 84};
  // This switch sets the anchor points, and the one further down draws the body. Moving a shape in
  // one means moving the matching points in the other, or the face, hat and arm will come loose
  // from it.
  switch (body) {
    case 0:
      h = {68, 80, 40};
      neck = {68, 96};
      back = {30, 80};
      shoulder = {94, 90};
      break;
    case 1:
      h = {70, 48, 22};
      neck = {70, 70};
      back = {48, 84};
      shoulder = {84, 76};
      break;
    case 2:
      h = {71, 49, 21};
      neck = {70, 72};
      back = {44, 88};
      shoulder = {88, 78};
      break;
    case 3:
      h = {68, 54, 28};
      neck = {68, 84};
      back = {40, 86};
      shoulder = {90, 86};
      break;
    default:
      h = {68, 58, 30};
      neck = {68, 88};
      back = {52, 98};
      shoulder = {82, 94};
      break;
  }
  // On body 4 the head reaches down to y 88, so the hand is lowered to y 96 to keep the arm and
  // gun under it.
  if (body == 4) hand = {96, 96};

  glow(img, ellipse(68, 126, 34, 6), rgba(0, 0, 0, 70), 6);

  // What hangs behind the body.
  if (extra == 2)
    part(img,
         polygon({{neck.x - 6, neck.y - 2},
                  {neck.x + 8, neck.y},
                  {back.x + 6, 120},
                  {back.x - 22, 116}}),
         c2, 4);
  if (extra == 3) {
    // The pack overlaps the body by a few units and is painted before it, so it looks strapped on
    // behind.
    Shape pack = roundRect(back.x - 16, back.y - 18, back.x + 4, back.y + 16, 6);
    part(img, pack, c2, 4);
    fill(img, rect(back.x - 14, back.y + 2, back.x + 2, back.y + 5), shade(c2, -0.3));
  }

  // Legs, body and head.
  switch (body) {
    case 0: {
      part(img, ellipse(52, 121, 13, 6), dark, 4);
      part(img, ellipse(84, 121, 13, 6), dark, 4);
      Shape b = circle(h.x, h.y, h.r);
      part(img, b, skin);
      // The trousers are the ball cut at y 98, but lit is given the whole ball, not the cut piece.
      // The belt on the next line hides the seam.
      fill(img, intersect(b, rect(0, 98, 140, 140)), lit(b, c1, 0.2, 0.25));
      fill(img, capsule({32, 98}, {104, 98}, 4), kInk);
      break;
    }
    case 1: {
      part(img, capsule({60, 100}, {58, 118}, 12), dark, 4);
      part(img, capsule({78, 100}, {82, 118}, 12), dark, 4);
      part(img, roundRect(49, 118, 67, 125, 3), rgba(30, 28, 36), 3);
      part(img, roundRect(74, 118, 94, 125, 3), rgba(30, 28, 36), 3);
      part(img, roundRect(48, 66, 92, 106, 13), c1);
      // The head overlaps the top of the torso by 4, from y 66 to 70, so it must follow the torso.
      part(img, circle(h.x, h.y, h.r), skin);
      break;
    }
    case 2: {
      part(img, rect(54, 104, 64, 120), rgba(120, 124, 140), 4);
      part(img, rect(76, 104, 86, 120), rgba(120, 124, 140), 4);
      part(img, roundRect(48, 116, 68, 125, 3), dark, 3);
      part(img, roundRect(72, 116, 94, 125, 3), dark, 3);
      part(img, rect(62, 64, 78, 74), rgba(120, 124, 140), 4);
      Shape torso = roundRect(44, 70, 96, 108, 8);
      part(img, torso, c1);
      fill(img, roundRect(56, 80, 84, 98, 4), rgba(30, 34, 50, 200));
      fill(img, circle(63, 89, 3.5), rgba(255, 80, 80));
      fill(img, circle(72, 89, 3.5), rgba(255, 220, 60));
      fill(img, circle(81, 89, 3.5), rgba(80, 230, 120));
      // The box is centred on (71, 49), the same point as h, and h.r is half its height. Half its
      // width is 25, so face parts placed up to 0.98 r to the side still fit.
      part(img, roundRect(46, 28, 96, 70, 10), skin);
      fill(img, circle(45, 49, 5), shade(skin, -0.35));
      break;
    }
    case 3: {
      part(img, ellipse(54, 122, 11, 5), dark, 4);
      part(img, ellipse(84, 122, 11, 5), dark, 4);
      // The capsule's upper end is centred on h and its width of 56 is twice h.r, so its top
      // matches a round head and the hats fit it.
      Shape b = capsule({68, 54}, {68, 94}, 56);
      part(img, b, skin);
      fill(img, intersect(b, rect(0, 90, 140, 140)), lit(b, c1, 0.2, 0.25));
      fill(img, roundRect(50, 82, 56, 94, 2), c1);
      fill(img, roundRect(80, 82, 86, 94, 2), c1);
      fill(img, circle(53, 92, 2.5), rgba(250, 220, 120));
      fill(img, circle(83, 92, 2.5), rgba(250, 220, 120));
      break;
    }
    default: {
      part(img, ellipse(56, 119, 11, 6), dark, 4);
      part(img, ellipse(82, 119, 11, 6), dark, 4);
      part(img, roundRect(50, 82, 88, 114, 11), c1);
      part(img, circle(h.x, h.y, h.r), skin);
      break;
    }
  }

  // Face and hat.
  if (body != 2 && (i % 4 == 1))
    fill(img, circle(h.x + h.r * 0.72, h.y + h.r * 0.28, h.r * 0.14), rgba(255, 110, 130, 120));
  paintEyes(img, eyes, h, body == 2, c2);
  if (body == 2)
    fill(img, roundRect(h.x + 2, h.y + h.r * 0.38, h.x + h.r * 0.9, h.y + h.r * 0.58, 2), kInk);
  else
    paintMouth(img, mouth, h);
  // Painted after the mouth so that it overlaps the upper lip. It takes the hair colour.
  if (extra == 4 && body != 2) {
    double mx = h.x + h.r * 0.45, my = h.y + h.r * 0.26;
    fill(img, ellipse(mx - 5, my, 7, 3.5), hair);
    fill(img, ellipse(mx + 5, my, 7, 3.5), hair);
  }
  // The hat follows the face because its lower edge may cover part of the eyes, and the ears and
  // tufts must lie over the head.
  paintHat(img, hat, h, skin, c1, c2, hair);

  // In front: scarf or bow tie, then the arm and the blaster.
  if (extra == 1) {
    part(img,
         polygon({{neck.x - 10, neck.y}, {neck.x - 28, neck.y + 10}, {neck.x - 24, neck.y + 2}}),
         c2, 4);
    part(img, capsule({neck.x - 16, neck.y}, {neck.x + 16, neck.y}, 9), c2, 4);
  }
  if (extra == 5) {
    Shape bow =
        unite(polygon({{neck.x, neck.y}, {neck.x - 11, neck.y - 6}, {neck.x - 11, neck.y + 6}}),
              polygon({{neck.x, neck.y}, {neck.x + 11, neck.y - 6}, {neck.x + 11, neck.y + 6}}));
    part(img, bow, c2, 3);
    // The knot covers the point where the two triangles meet.
    fill(img, circle(neck.x, neck.y, 3), shade(c2, -0.3));
  }
  // grip is both the end of the arm and the centre of the fist. The blaster is painted between the
  // two, so the fist closes over its handle.
  Point grip{hand.x + 1, hand.y + 4};
  fill(img, outline(capsule(shoulder, grip, 10), 4), kInk);
  // Bodies 0 and 3 are one skin-coloured shape, so their arms are bare. The others get a sleeve in
  // the clothes colour.
  fill(img, capsule(shoulder, grip, 10), body == 0 || body == 3 ? skin : c1);
  paintBlaster(img, hand, c2);
  part(img, circle(grip.x, grip.y, 6), skin, 3);
}

// ---- Bullets ------------------------------------------------------------------------------

// Bullet type 1: a brass bullet with a short streak behind it.
void paintBala1(tk::Image& img) {
  // The streak is clear at its left tip and strongest at x 18. The casing starts at x 14 and
  // covers that end.
  fill(img, polygon({{2, 12}, {18, 8}, {18, 16}}),
       horizontal(2, rgba(255, 240, 160, 0), 18, rgba(255, 230, 120, 170)));
  // The nose is an ellipse centred on the casing's right edge with the same half height of 6, so
  // the two join smoothly and reach x 45.
  Shape body = unite(roundRect(14, 6, 34, 18, 2), ellipse(34, 12, 11, 6));
  glow(img, body, rgba(255, 220, 80, 110), 4);
  fill(img, outline(body, 3), rgba(90, 50, 10));
  fill(img, body, vertical(6, rgba(255, 244, 150), 18, rgba(214, 140, 20)));
  fill(img, rect(14, 6, 19, 18), rgba(190, 110, 30));
  fill(img, capsule({22, 9}, {40, 9}, 2), rgba(255, 255, 230, 200));
}

// Bullet type 2: a blob of green plasma with a fading tail.
void paintBala2(tk::Image& img) {
  // The tail fades in from x 2 and is strongest at x 34, where the ball painted next covers it.
  fill(img, ellipse(20, 12, 18, 6),
       horizontal(2, rgba(80, 255, 120, 0), 34, rgba(80, 255, 120, 150)));
  glow(img, circle(33, 12, 8), rgba(60, 255, 100, 150), 7);
  fill(img, circle(33, 12, 8), radial(31, 10, 10, rgba(240, 255, 230), rgba(40, 220, 80)));
  fill(img, circle(34, 12, 4), rgba(255, 255, 255, 200));
}

// Bullet type 3: a fireball, its flames trailing to the left.
void paintBala3(tk::Image& img) {
  // The ragged points are on the left. The flat right side at x 34 lies under the fireball.
  Shape flame = polygon(
      {{2, 12}, {14, 5}, {10, 9}, {22, 3}, {34, 4}, {34, 20}, {22, 21}, {10, 15}, {14, 19}});
  glow(img, circle(33, 12, 9), rgba(255, 120, 20, 130), 6);
  fill(img, flame, horizontal(2, rgba(200, 20, 10, 40), 30, rgba(255, 90, 20)));
  fill(img, circle(33, 12, 9), radial(35, 11, 11, rgba(255, 250, 200), rgba(240, 60, 10)));
  fill(img, circle(35, 11, 4), rgba(255, 255, 230));
}

// Bullet type 4: a blue laser bolt.
void paintBala4(tk::Image& img) {
  Shape bolt = capsule({6, 12}, {42, 12}, 8);
  glow(img, bolt, rgba(40, 120, 255, 150), 5);
  fill(img, bolt, rgba(70, 150, 255));
  fill(img, capsule({9, 12}, {40, 12}, 3.5), rgba(230, 245, 255));
}

// Bullet type 5: a spinning purple star with a sparkle trail.
void paintBala5(tk::Image& img) {
  // The sparkles grow and brighten towards the star: x 6, 12, 18, alpha 90, 140, 190. The alpha
  // must fit in uint8_t, and a fifth sparkle would reach 290 and wrap round to 34.
  for (int k = 0; k < 3; ++k)
    fill(img, circle(6 + k * 6, 12 + (k % 2 ? -3 : 3), 1.6 + k * 0.5),
         rgba(230, 170, 255, uint8_t(90 + 50 * k)));
  Shape s = star(34, 12, 11, 5, 0.46, 0.3);
  glow(img, s, rgba(190, 80, 255, 140), 4);
  fill(img, outline(s, 2.5), rgba(70, 20, 110));
  fill(img, s, radial(33, 10, 12, rgba(255, 220, 255), rgba(160, 60, 240)));
}

// The triple shot: a cyan energy dart.
void paintBalaTriple(tk::Image& img) {
  // This dart is centred on y 10, while the five numbered bullets are centred on y 12.
  Shape dart = polygon({{4, 10}, {16, 5}, {36, 10}, {16, 15}});
  glow(img, dart, rgba(40, 230, 255, 150), 4);
  fill(img, dart, horizontal(4, rgba(0, 200, 255, 80), 36, rgba(120, 250, 255)));
  fill(img, ellipse(26, 10, 8, 2.2), rgba(255, 255, 255, 230));
}

}  // namespace mainmode

using namespace mainmode;

// Derives a fixed look from i alone, so the same number gives the same character. i must not be
// negative, because % keeps the sign and would index before the palettes. For i 12 the result is
// body 2, hat 6, skin 7, clothes 8, trim 3, hair 2 and extra 1.
AspectoPersonaje aspectoPersonaje(int i) {
  return {i % 5,
          (i / 5 + 2 * (i % 5)) % 10,
          kSkins[(i * 3 + i / 10) % 10],
          kCloth[(i * 7 + 3 + i / 10) % 10],
          kCloth[(i * 7 + 8 + i / 10) % 10],
          kHair[(i * 5 + i / 6) % 6],
          (i * 3 + i / 8) % 6};
}

// tipo counts from 0, so 0 paints bullet type 1 and 4 paints type 5. Values outside that range use
// the nearest end: -3 gives type 1 and 9 gives type 5.
void paintBalaLook(tk::Image& img, int tipo) {
  void (*looks[])(tk::Image&) = {paintBala1, paintBala2, paintBala3, paintBala4, paintBala5};
  // The upper limit of 4 is the last index of the table and has to grow with it.
  looks[std::clamp(tipo, 0, 4)](img);
}

}  // namespace tronkel::art
