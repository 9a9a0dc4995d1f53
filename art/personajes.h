// SPDX-License-Identifier: MIT
#pragma once
// What the main mode's pictures share with the hidden mode's: the look of each of the forty
// characters and the five bullet looks.
#include "art/paint.h"

namespace tronkel::art {

// The colours and shapes that tell character i (0 to 39) apart at a glance.
struct AspectoPersonaje {
  int cuerpo;    // body shape, 0 to 4 (2 is the robot)
  int sombrero;  // hat or hair style, 0 to 9
  Rgba piel, ropa, adorno, pelo;
  int extra;  // 0 none, 1 scarf, 2 cape, 3 backpack, 4 moustache, 5 bow tie
};
AspectoPersonaje aspectoPersonaje(int i);

// Bullet type 0 to 4, pointing right, drawn on a 48 x 24 picture.
void paintBalaLook(tk::Image& img, int tipo);

}  // namespace tronkel::art
