// SPDX-License-Identifier: MIT
#pragma once
// The music's and the effects' volumes, 0 to 100 % in steps of 10 (100 when never set), kept in
// the save file beside the speed setting and handed to the sound backend. The sound switch
// silences everything whatever they are.
#include "platform/game.h"

namespace tronkel {

inline constexpr int kVolumenPaso = 10;
inline constexpr const char* kClaveVolumenMusica = "volumenmusica";
inline constexpr const char* kClaveVolumenEfectos = "volumenefectos";

struct Volumen {
  int musica = 100, efectos = 100;
};

// From the save file, which the caller has open. A value off the steps (a hand-made save) counts
// as the nearest step from 0 to 100.
Volumen leerVolumen(tk::Game& g);
void aplicarVolumen(tk::Game& g, const Volumen& v);
// One step up (+1) or down (-1) of the music or the effects: saved at once and heard at once.
// Returns the volumes now.
Volumen cambiarVolumen(tk::Game& g, bool musica, int pasos);

}  // namespace tronkel
