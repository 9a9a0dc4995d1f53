// SPDX-License-Identifier: MIT
#include "aftergame/recompensa_botones.h"

#include "core/globals.h"
#include "core/panel.h"
#include "offers/publicidad.h"
#include "platform/ads.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

void boton_recompensas_caja_azar::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_caja_azar");
}

void boton_recompensas_caja_azar::act() {
  tk::Game& g = game();
  if (g.backends().ads && g.ads().rewardedReady()) g.ads().showRewarded();
}

void boton_recompensas_caja_azar::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  if (!escribirEventoVideo(g, event)) return;
  if (event.type == "watched") {
    // Only a reward of exactly 1 is the granted one.
    if (event.amount == 1) {
      globals(g).CajasAbiertas = 0;
      cargarVideoGeneral(g);
      // Gone before the closed of the same video, which therefore never reaches this box.
      destroy();
    }
  } else if (event.type == "closed") {
    cargarVideoGeneral(g);
    g.goTo("rm_replay");
  }
}

void boton_recompensas_caja_azar::onDraw() {
  drawSelf();
  drawCaption(game(), x + 85 * xscale, y, "ftn_online_score", _("¡2 cajas\nmás!"));
}

void continuar_a_mejoras::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_continuar_a_mejoras");
}

void continuar_a_mejoras::act() { game().goTo("rm_replay"); }

void continuar_a_mejoras::onDraw() {
  drawSelf();
  // Centred between the picture's left end and the arrow's disc.
  drawCaption(game(), x - 76 * xscale, y - 4 * yscale, "ftn_online_score1", _("Continuar"));
}

}  // namespace tronkel
