// SPDX-License-Identifier: MIT
#include "hiddenmode/vida_extra_oculto.h"

#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "platform/game.h"

namespace tronkel {

void boton_vida_extra_oculto::alVerVideo(int amount) {
  tk::Game& g = game();
  // Without the granted amount the close button stays up beside the continued run.
  if (amount == 1) g.destroyAll<cerrar_dobles_puntos_oculto>();
  g.destroyAll<enemigo>();
  g.create<personaje_oculto>(960, 540, -1);
  g.activateAll<control_juego_oculto>();
}

void boton_vida_extra_oculto::declinar() { guardar_resultado_juego_oculto(game()); }

void cerrar_dobles_puntos_oculto::declinar() { guardar_resultado_juego_oculto(game()); }

}  // namespace tronkel
