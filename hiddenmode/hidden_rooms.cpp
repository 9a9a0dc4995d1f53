// SPDX-License-Identifier: MIT
#include "hiddenmode/hidden_rooms.h"

#include "hiddenmode/perder_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "hiddenmode/tutorial.h"
#include "leaderboard/highscore.h"
#include "mainmode/efectos.h"
#include "offers/publicidad.h"
#include "platform/canvas.h"

namespace tronkel {

void fondo_juego_oculto::onDraw() {
  game().canvas().drawSprite(game().assets().sprite("spr_fondo_juego_oculto"), 0, 0, 0);
}

namespace {

// The character in the middle of the floor; the finger starts its round right of it.
void placeJuegoOculto(tk::Game& g) {
  g.create<fondo_juego_oculto>(0, 0, 10);
  g.create<control_explosion_particulas>(0, 0, 0);
  g.create<personaje_oculto>(960, 540, -1);
  g.create<tutorial>(1320, 540, -3);
  g.create<leer_video_bonificado>(0, 0, 0);
}

// Laid out as the main mode's after-game screen: the table left, the result and the buttons
// right.
void placePerderJuegoOculto(tk::Game& g) {
  g.create<fondo_perder_juego_oculto>(0, 0, 10);
  g.create<highscore_juego_oculto>(500, 530, 0);
  g.create<replay_juego_oculto>(1440, 800, 0);
  g.create<cerrar>(1730, 800, 0);
  g.create<send_juego_oculto>(0, 0, 0);
}

}  // namespace

void registerHiddenModeRooms(tk::Game& g) {
  g.addRoom({"rm_JuegoOculto", placeJuegoOculto});
  g.addRoom({"rm_perder_juego_oculto", placePerderJuegoOculto});
}

}  // namespace tronkel
