// SPDX-License-Identifier: MIT
#include "zorvomode/vida_extra_zorvo.h"

#include "platform/game.h"
#include "zorvomode/juego_zorvo.h"
#include "zorvomode/resultado_zorvo.h"

namespace tronkel {

void boton_vida_extra_zorvo::alVerVideo(int amount) {
  tk::Game& g = game();
  // Without the granted amount the controller stays frozen: nothing would fall any more and the
  // run could never end. It ends here instead, saved as a declined offer is.
  if (amount != 1) return guardar_resultado_zorvo(g);
  // The controller goes on from where it froze: same score, same wave timer and interval.
  g.activateAll<control_juego_zorvo>();
  g.create<personaje_zorvo>(g.room().width / 2.0, kLineaZorvo, -1);
  g.destroyAll<cerrar_dobles_puntos_zorvo>();
}

void boton_vida_extra_zorvo::declinar() { guardar_resultado_zorvo(game()); }

void cerrar_dobles_puntos_zorvo::declinar() { guardar_resultado_zorvo(game()); }

}  // namespace tronkel
