// SPDX-License-Identifier: MIT
#include "menus/boton_mill_puntos.h"

#include "core/globals.h"
#include "core/panel.h"
#include "core/save_store.h"
#include "menus/menu_botones.h"
#include "offers/publicidad.h"
#include "platform/ads.h"

namespace tronkel {

namespace {
constexpr int kPremio = 1000;
}

void boton_mill_puntos::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_mill_puntos");
}

bool boton_mill_puntos::blocked() const { return panelDelMenuAbierto(game()); }

void boton_mill_puntos::act() {
  if (game().ads().rewardedReady()) game().ads().showRewarded();
}

void boton_mill_puntos::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  if (!escribirEventoVideo(g, event)) return;
  if (event.type == "watched") {
    // Only a reward of exactly 1 is the granted one.
    if (event.amount == 1) {
      openSaveFile(g);
      double total = quelm_ini_read_real(g, kSection, "puntajetotal", 0.0);
      quelm_ini_write_real(g, kSection, "puntajetotal", total + kPremio);
      quelm_ini_close(g);
      globals(g).dinerototal += kPremio;
      destroy();
    }
    cargarVideoGeneral(g);
  } else if (event.type == "closed") {
    // Reaches the button only when no reward took it away: the video was left early.
    cargarVideoGeneral(g);
    g.goTo("rm_replay");
  }
}

void boton_mill_puntos::onDraw() {
  drawSelf();
  drawCaption(game(), x, y + 62 * yscale, "ftn_online_score", "+1000");
}

}  // namespace tronkel
