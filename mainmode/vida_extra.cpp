// SPDX-License-Identifier: MIT
#include "mainmode/vida_extra.h"

#include "mainmode/control_juego.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "mainmode/resultado.h"
#include "menus/pausa.h"
#include "platform/game.h"

namespace tronkel {

void boton_vida_extra::alVerVideo(int amount) {
  tk::Game& g = game();
  if (amount == 1) g.destroyAll<enemigoGrande2>();
  g.destroyAll<balapopo>();
  g.destroyAll<cerrar_dobles_puntos>();
  // Frozen in the step that removed the character, the controller never saw the run end.
  g.activateAll<control_juego>();
  g.create<personaje>(400, 540, -1);
  g.create<control_pausa>(1760, 140, -1);
}

void boton_vida_extra::declinar() { guardar_resultado_juego(game()); }

void cerrar_dobles_puntos::declinar() { guardar_resultado_juego(game()); }

}  // namespace tronkel
