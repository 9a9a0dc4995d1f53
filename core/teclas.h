// SPDX-License-Identifier: MIT
#pragma once
// The keys and a game pad in the runs. The directions (arrows, WASD, the pad's cross and left
// stick) drag the point the character follows, as a finger held down and moved; the action
// (Space, Enter, the pad's A) is a touch where a mode uses one. Menus stay for the finger.
#include "platform/game.h"

namespace tronkel {

// Units a frame at a whole tilt: about half the play field a second, the pace of a finger
// sliding across a phone.
inline constexpr double kPasoTeclas = 16;

struct Punto {
  double x = 0, y = 0;
};

// The point (x, y) moved by this frame's directions, kept inside the room.
Punto moverConTeclas(const tk::Game& g, double x, double y);

// A touch of the keys or the pad this frame: the action went down, or, where the directions
// are a finger held down (the main and the Zorvo mode), a direction is held.
bool toqueDeTeclas(const tk::Game& g, bool conDirecciones);

}  // namespace tronkel
