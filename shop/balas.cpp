// SPDX-License-Identifier: MIT
#include "shop/balas.h"

#include "core/globals.h"
#include "core/save_store.h"
#include "mainmode/personaje.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

// Ties a bullet tile to the save and the globals: ownership goes by numero(), selection by
// indice(), so boton_bala3 reads bala[3] but stores 2 as balaactual.
void BotonBala::onCreate() { sprite = game().assets().sprite("spr_boton_bala"); }

int& BotonBala::poseido() const { return globals(game()).bala[size_t(numero())]; }

bool BotonBala::elegido() const { return globals(game()).balaactual == indice(); }

void BotonBala::seleccionar() {
  quelm_ini_write_real(game(), kSection, "balaactual", double(indice()));
  // elegido reads only this global, so the marker moves without reading the save again.
  globals(game()).balaactual = indice();
}

void BotonBala::dibujarEncima() {
  game().canvas().drawSprite(game().assets().sprite(spriteDeBala(indice())), 0, x, y, kEscalaBala,
                             kEscalaBala);
}

}  // namespace tronkel
