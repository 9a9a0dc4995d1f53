// SPDX-License-Identifier: MIT
#include "zorvomode/zorvo_rooms.h"

#include "aftergame/replay.h"
#include "mainmode/efectos.h"
#include "offers/publicidad.h"
#include "zorvomode/instrucciones_zorvo.h"
#include "zorvomode/juego_zorvo.h"
#include "zorvomode/replay_zorvo.h"

namespace tronkel {

namespace {

// The character waits in the middle of its line under the instructions; the finger of the
// instructions walks the picture's arrow.
void placeJuego(tk::Game& g) {
  g.create<fondo_zorvo>(0, 0, 10);
  g.create<control_explosion_particulas>(0, 0, 0);
  g.create<personaje_zorvo>(g.room().width / 2.0, kLineaZorvo, -1);
  g.create<instruciones_zorvo>(840, 470, -2);
  g.create<leer_video_bonificado>(0, 0, 0);
}

// The loss at the top, the mode's best below it, play again and the menu along the bottom.
void placeReplay(tk::Game& g) {
  g.create<fondo_replay_zorvo>(0, 0, 10);
  g.create<control_replay_zorvo>(960, 260, 0);
  g.create<mejor_puntaje_zorvo>(940, 500, 0);
  g.create<volver_jugar_zorvo>(810, 780, 0);
  g.create<cerrar>(1110, 780, 0);
}

}  // namespace

void registerZorvoRooms(tk::Game& g) {
  g.addRoom({"rm_juegoZorvo", placeJuego});
  g.addRoom({"rm_replay_juego_zorvo", placeReplay});
}

}  // namespace tronkel
