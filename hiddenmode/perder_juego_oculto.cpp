// SPDX-License-Identifier: MIT
#include "hiddenmode/perder_juego_oculto.h"

#include "core/globals.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

void fondo_perder_juego_oculto::onCreate() {
  sprite = game().assets().sprite("spr_fondo_perder_juego_oculto");
}

void fondo_perder_juego_oculto::onDraw() {
  const Globals& G = globals(game());
  drawSelf();
  dibujarResultado(game(), {N_("MEJORES DEL MODO OCULTO"), G.puntos, G.puntajeMaxTemporadaOculto,
                            G.puntajeoculto});
}

}  // namespace tronkel
